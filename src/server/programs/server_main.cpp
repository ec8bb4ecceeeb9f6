// citydrift-server: the online service's HTTP/JSON front (README "The online service").

#include <cstdio>
#include <string>
#include <vector>

#include "server/http_front.h"
#include "server/program_flags.h"
#include "server/programs/stop_signals.h"

namespace {

constexpr const char* usage =
    "usage: citydrift-server [--listen HOST:PORT] [--database CONNINFO] [--redis SOCKET]\n"
    "                        [--ticket-seconds N] [--uploads-per-minute N] [--threads N]\n"
    "  --listen HOST:PORT        where to serve (default 127.0.0.1:0: a free loopback port)\n"
    "  --database CONNINFO       PostgreSQL, a libpq connection string (default $CITYDRIFT_DATABASE)\n"
    "  --redis SOCKET            Redis's unix socket (default $CITYDRIFT_REDIS)\n"
    "  --ticket-seconds N        how long a run ticket lasts (default 86400)\n"
    "  --uploads-per-minute N    uploads a player may send in a minute (default 10)\n"
    "  --threads N               requests served at once (default 8)\n";

// Status 2 marks a command line that cannot be used; a failure after that point gives 1.
int badCommandLine(const std::string& error) {
  std::fprintf(stderr, "citydrift-server: %s\n", error.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace cd::server;
  // Must come before anything that may start a thread: a new thread inherits the signal mask, and
  // one started earlier could still be ended by SIGTERM.
  StopSignals signals;
  std::string error;
  const auto flags =
      parseFlags(std::vector<std::string>(argv + 1, argv + argc),
                 {"listen", "database", "redis", "ticket-seconds", "uploads-per-minute", "threads"}, error);
  if (!flags) return badCommandLine(error);
  // Answered before the other flags are looked at, so --help works without a database or Redis
  // named.
  if (flags->help) {
    std::fputs(usage, stdout);
    return 0;
  }
  // From here each value is read only if the one before it was good. The first failure leaves the
  // rest empty and its message in `error`: without a database, `redis` to `threads` are all empty,
  // so testing `threads` alone covers them all.
  const auto listen = parseListen(flags->values.count("listen") ? flags->values.at("listen") : "127.0.0.1:0", error);
  const auto database = listen ? textFlag(*flags, "database", "CITYDRIFT_DATABASE", error) : std::nullopt;
  const auto redis = database ? textFlag(*flags, "redis", "CITYDRIFT_REDIS", error) : std::nullopt;
  const auto ticketSeconds = redis ? wholeFlag(*flags, "ticket-seconds", 86400, 1, 365 * 86400, error) : std::nullopt;
  const auto perMinute = ticketSeconds ? wholeFlag(*flags, "uploads-per-minute", 10, 1, 100000, error) : std::nullopt;
  const auto threads = perMinute ? wholeFlag(*flags, "threads", 8, 1, 256, error) : std::nullopt;
  if (!threads) return badCommandLine(error);

  // The ranges checked above, up to 100000 and 256, let both casts to int keep their value.
  HttpFront front({*database, *redis, *ticketSeconds, static_cast<int>(*perMinute), static_cast<int>(*threads)});
  const auto port = front.bind(listen->host, listen->port, error);
  if (!port) {
    std::fprintf(stderr, "citydrift-server: %s\n", error.c_str());
    return 1;
  }
  // Prints the port that bind() gave back, since the one asked for may be 0.
  std::printf("citydrift-server: listening on http://%s:%d\n", listen->host.c_str(), *port);
  // Standard output to a pipe is buffered, and serve() comes next; without the flush a program
  // waiting for this line might not see it.
  std::fflush(stdout);
  signals.onStop([&front] { front.stop(); });
  const bool served = front.serve();
  // Joins the waiting thread, whose callback refers to `front`, before `front` is destroyed.
  signals.finished();
  // A false result from serve() counts as a failure only when no signal asked for the stop.
  if (!served && !signals.requested()) {
    std::fprintf(stderr, "citydrift-server: stopped serving\n");
    return 1;
  }
  std::fprintf(stderr, "citydrift-server: stopped\n");
  return 0;
}
