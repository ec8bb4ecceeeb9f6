// The online service under load, on loopback only: uploads a second through one front with
// each upload's latency (p50, p99), and verifiers draining a backlog (runs a second, a second
// per verifier, CPU per run). It starts a private PostgreSQL and Redis (tools/online_db.sh), a
// front and the verifiers itself and stops them all at the end. Every benchmark runs a fixed
// count of uploads or runs, so a run is bounded in count; a drain that takes longer than a
// minute is stopped and reported as an error.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <pqxx/pqxx>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/api_client.h"
#include "online/online_servers.h"
#include "online/service_process.h"
#include "server/base64.h"
#include "server/recording_upload.h"
#include "server/upload_verifier.h"
#include "support/deflated.h"

namespace {

namespace fs = std::filesystem;
using cd::server::test::ApiClient;
using cd::server::test::ServiceProcess;
using cd::server::test::Session;

constexpr std::int64_t raceSeed = 11;  // the recorded race's
constexpr int uploadsPerThread = 300;
constexpr int runsPerVerifier = 12;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

double cpuSecondsOfChildren() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The service the benchmarks load: its databases, one front, and a builds folder that holds
/// this build's game.
class Service {
 public:
  bool start(std::string& error) {
    folder_ = "/tmp/cd-bench-" + std::to_string(getpid());
    work_ = fs::temp_directory_path() / ("citydrift-online-bench-" + std::to_string(getpid()));
    fs::create_directories(work_);
    const std::string start = std::string(CITYDRIFT_ONLINE_DB) + " start " + folder_ + " >/dev/null";
    if (std::system(start.c_str()) != 0) {
      error = "the databases did not start";
      return false;
    }
    const auto servers = cd::server::test::onlineServersIn(folder_, error);
    if (!servers) return false;
    database_ = servers->database;
    redis_ = servers->redis;
    const fs::path build = work_ / "builds" / cd::server::buildFolderName(buildId);
    fs::create_directories(build);
    fs::create_symlink(fs::absolute(CITYDRIFT_BINARY), build / "citydrift");
    front_ = std::make_unique<ServiceProcess>(
        CITYDRIFT_SERVER_BINARY,
        std::vector<std::string>{"--database", database_, "--redis", redis_, "--threads", "16",
                                 "--uploads-per-minute", "100000"},
        work_ / "front.log");
    const std::string line = front_->firstLine();
    const std::string says = "citydrift-server: listening on http://127.0.0.1:";
    if (line.rfind(says, 0) != 0) {
      error = "the front did not start: " + line;
      return false;
    }
    port_ = std::stoi(line.substr(says.size()));
    const std::string recording = readFile(fs::path(CITYDRIFT_BENCH_DATA) / "race.rec");
    upload_ = nlohmann::json{{"build", buildId},
                             {"claim", nlohmann::json::parse(readFile(fs::path(CITYDRIFT_BENCH_DATA) / "race.result"))},
                             {"recording", cd::server::encodeBase64(cd::test::deflated(recording))},
                             {"sha256", cd::server::sha256Hex(recording)}}
                  .dump();
    return true;
  }

  void stop() {
    front_.reset();
    const std::string stop = std::string(CITYDRIFT_ONLINE_DB) + " stop " + folder_ + " >/dev/null";
    if (std::system(stop.c_str()) != 0) std::fprintf(stderr, "online_load_bench: the databases did not stop\n");
    std::error_code ec;
    fs::remove_all(work_, ec);
  }

  int port() const { return port_; }
  const std::string& upload() const { return upload_; }

  /// `count` tickets of a new player's, on the recorded race's seed.
  std::vector<std::string> tickets(Session& session, int count) {
    ApiClient api(port_);
    session = api.newSession();
    std::vector<std::string> runs;
    for (int i = 0; i < count; ++i) {
      runs.push_back(api.post("/v1/tickets", nlohmann::json::object(), session.token).body.value("run", ""));
    }
    sql("UPDATE tickets SET seed = $1 WHERE player = $2", raceSeed, session.player);
    return runs;
  }

  std::int64_t pending() {
    pqxx::nontransaction n(connection());
    return n.exec("SELECT count(*) FROM runs WHERE status = 'pending'")[0][0].as<std::int64_t>();
  }
  std::int64_t accepted() {
    pqxx::nontransaction n(connection());
    return n.exec("SELECT count(*) FROM runs WHERE status = 'accepted'")[0][0].as<std::int64_t>();
  }
  /// Takes what earlier benchmarks left pending out of the queue, so a drain times its own.
  void clearQueue() { sql("UPDATE runs SET status = 'rejected', reason = 'benchmark' WHERE status = 'pending'"); }

  std::unique_ptr<ServiceProcess> verifier(int index) {
    return std::make_unique<ServiceProcess>(
        CITYDRIFT_VERIFIER_BINARY,
        std::vector<std::string>{"--database", database_, "--redis", redis_, "--builds", (work_ / "builds").string()},
        work_ / ("verifier" + std::to_string(index) + ".log"));
  }

 private:
  static inline const std::string buildId = "citydrift " CITYDRIFT_BENCH_VERSION;

  template <typename... Values>
  void sql(const std::string& statement, const Values&... values) {
    pqxx::work w(connection());
    w.exec_params(statement, values...);
    w.commit();
  }
  pqxx::connection& connection() {
    if (!connection_) connection_ = std::make_unique<pqxx::connection>(database_);
    return *connection_;
  }

  std::string folder_;
  fs::path work_;
  std::string database_;
  std::string redis_;
  std::unique_ptr<ServiceProcess> front_;
  std::unique_ptr<pqxx::connection> connection_;
  int port_ = 0;
  std::string upload_;
};

Service service;

struct UploadRound {
  std::mutex mutex;
  std::vector<Session> sessions;
  std::vector<std::vector<std::string>> tickets;
};
UploadRound uploadRound;

/// Each client thread uploads the recorded race on tickets of a player of its own, one after
/// another over a kept-alive connection, as the game's queue sends them.
void BM_Upload(benchmark::State& state) {
  const int thread = state.thread_index();
  if (thread == 0) {
    uploadRound.sessions.assign(static_cast<std::size_t>(state.threads()), {});
    uploadRound.tickets.assign(static_cast<std::size_t>(state.threads()), {});
    for (int t = 0; t < state.threads(); ++t) {
      uploadRound.tickets[static_cast<std::size_t>(t)] =
          service.tickets(uploadRound.sessions[static_cast<std::size_t>(t)], uploadsPerThread);
    }
  }
  // Every thread waits for the tickets at the loop's start.
  std::vector<double> latencies;
  latencies.reserve(uploadsPerThread);
  std::unique_ptr<ApiClient> api;
  std::size_t next = 0;
  int refused = 0;
  for (auto _ : state) {
    if (!api) api = std::make_unique<ApiClient>(service.port());
    const auto& session = uploadRound.sessions[static_cast<std::size_t>(thread)];
    const std::string& run = uploadRound.tickets[static_cast<std::size_t>(thread)][next++];
    const auto begun = std::chrono::steady_clock::now();
    const auto reply = api->putText("/v1/runs/" + run, service.upload(), session.token);
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    if (reply.status != 202) ++refused;
  }
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double share) {
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(share * latencies.size()))];
  };
  state.counters["uploads/s"] = benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
  state.counters["p50_ms"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
  state.counters["p99_ms"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
  state.counters["refused"] = refused;
}
BENCHMARK(BM_Upload)->Iterations(uploadsPerThread)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMillisecond);

/// A backlog of runs queued before any verifier runs, then drained by `range(0)` verifiers.
void BM_VerifierDrain(benchmark::State& state) {
  const int verifiers = static_cast<int>(state.range(0));
  const int backlog = runsPerVerifier * verifiers;
  double cpu = 0.0;
  for (auto _ : state) {
    service.clearQueue();
    Session session;
    const auto tickets = service.tickets(session, backlog);
    ApiClient api(service.port());
    for (const auto& run : tickets) api.putText("/v1/runs/" + run, service.upload(), session.token);
    const std::int64_t acceptedBefore = service.accepted();
    const double cpuBefore = cpuSecondsOfChildren();
    const auto begun = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<ServiceProcess>> workers;
    for (int v = 0; v < verifiers; ++v) workers.push_back(service.verifier(v));
    while (service.pending() > 0 && std::chrono::steady_clock::now() - begun < std::chrono::minutes(1)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    workers.clear();
    cpu += cpuSecondsOfChildren() - cpuBefore;
    state.SetIterationTime(seconds);
    if (service.accepted() - acceptedBefore != backlog) {
      state.SkipWithError("not every run of the backlog was accepted within a minute");
      return;
    }
    state.counters["runs/s"] = backlog / seconds;
    state.counters["runs/s/verifier"] = backlog / seconds / verifiers;
  }
  state.counters["cpu_s/run"] = cpu / (static_cast<double>(backlog) * static_cast<double>(state.iterations()));
  state.counters["backlog"] = backlog;
}
BENCHMARK(BM_VerifierDrain)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string error;
  if (!service.start(error)) {
    std::fprintf(stderr, "online_load_bench: %s\n", error.c_str());
    service.stop();
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  service.stop();
  return 0;
}
