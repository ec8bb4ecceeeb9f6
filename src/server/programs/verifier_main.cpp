// citydrift-verifier: replays the online service's uploaded races (README "The online service").

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "server/program_flags.h"
#include "server/programs/stop_signals.h"
#include "server/verifier_worker.h"

namespace {

constexpr const char* usage =
    "usage: citydrift-verifier --builds DIR [--database CONNINFO] [--redis SOCKET] [--lease S]\n"
    "                          [--idle-exit S] [--cpu-seconds S] [--wall-seconds S] [--memory-mib N]\n"
    "  --builds DIR          the accepted builds: DIR/BUILD/citydrift replays build BUILD's races\n"
    "  --database CONNINFO   PostgreSQL, a libpq connection string (default $CITYDRIFT_DATABASE)\n"
    "  --redis SOCKET        Redis's unix socket (default $CITYDRIFT_REDIS)\n"
    "  --lease S             how long a run taken is held before another verifier may take it (default 300)\n"
    "  --idle-exit S         stop after S seconds without work (default: never)\n"
    "  --cpu-seconds S       a replay's CPU time (default 60)\n"
    "  --wall-seconds S      a replay's time before it is stopped (default 120; less than --lease)\n"
    "  --memory-mib N        a replay's address space (default 2048; 0: no limit, for a build whose\n"
    "                        sanitizer reserves its shadow memory as address space)\n";

int badCommandLine(const std::string& error) {
  std::fprintf(stderr, "citydrift-verifier: %s\n", error.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cd::server;
  // Blocks the signals before the worker or the waiting thread exists, so that each thread started
  // later inherits the mask.
  StopSignals signals;
  std::string error;
  const auto flags = parseFlags(
      std::vector<std::string>(argv + 1, argv + argc),
      {"database", "redis", "builds", "lease", "idle-exit", "cpu-seconds", "wall-seconds", "memory-mib"}, error);
  if (!flags) return badCommandLine(error);
  if (flags->help) {
    std::fputs(usage, stdout);
    return 0;
  }
  VerifierConfig config;
  // Each value is read only after the one before it succeeded, so `error` keeps the first failure
  // and a filled `memory` means all eight are there.
  const auto database = textFlag(*flags, "database", "CITYDRIFT_DATABASE", error);
  const auto redis = database ? textFlag(*flags, "redis", "CITYDRIFT_REDIS", error) : std::nullopt;
  // No environment variable stands in for this one: the folder has to be given as a flag.
  const auto builds = redis ? textFlag(*flags, "builds", nullptr, error) : std::nullopt;
  const auto lease = builds ? wholeFlag(*flags, "lease", 300, 1, 86400, error) : std::nullopt;
  const auto idleExit = lease ? wholeFlag(*flags, "idle-exit", 0, 0, 86400 * 365, error) : std::nullopt;
  const auto cpu = idleExit ? wholeFlag(*flags, "cpu-seconds", 60, 1, 3600, error) : std::nullopt;
  const auto wall = cpu ? wholeFlag(*flags, "wall-seconds", 120, 1, 3600, error) : std::nullopt;
  const auto memory = wall ? wholeFlag(*flags, "memory-mib", 2048, 0, 1 << 20, error) : std::nullopt;
  if (!memory) return badCommandLine(error);
  // wholeFlag() checks one unbroken range, 0 to 1048576, so the gap from 1 to 63 is refused here.
  if (*memory > 0 && *memory < 64) return badCommandLine("--memory-mib needs 0 (no limit) or at least 64");
  // With an error code, is_directory() answers false for a path it cannot examine instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(*builds, ec)) return badCommandLine("--builds: no such folder");
  // A replay as long as the lease could still be running when another verifier may take the same
  // run. Equal values are refused too: 300 against 300 fails, 299 against 300 passes.
  if (*wall >= *lease) return badCommandLine("--lease must be longer than a replay may last (--wall-seconds)");
  config.database = *database;
  config.redis = *redis;
  config.builds = *builds;
  config.leaseSeconds = *lease;
  // The fallback 0 looks the same as a given 0, so the flag's presence decides; without it the
  // config keeps its own default.
  if (flags->values.count("idle-exit")) config.idleExitSeconds = *idleExit;
  config.limits.cpuSeconds = static_cast<int>(*cpu);
  config.limits.wallSeconds = static_cast<int>(*wall);
  // Widened before the shift from MiB to bytes, because 2048 << 20 is 2147483648, one more than a
  // 32-bit int holds. 0 stays 0, which means no limit.
  config.limits.memoryBytes = static_cast<std::uint64_t>(*memory) << 20;

  // Shared with the waiting thread, hence atomic. It is declared ahead of the worker and outlives
  // the thread, which finished() joins.
  std::atomic<bool> stop{false};
  // Set up before the worker is built, so a signal during its construction is already in the flag
  // when run() begins.
  signals.onStop([&stop] { stop = true; });
  VerifierWorker worker(
      config, [](const std::string& line) { std::fprintf(stderr, "citydrift-verifier: %s\n", line.c_str()); });
  worker.run(stop);
  // Needed also when run() ends without a signal: the waiting thread would otherwise stay in
  // sigwait().
  signals.finished();
  return 0;
}
