#pragma once
// A verifier: takes pending runs from the store under a lease, replays each with its own
// build (upload_verifier.h), commits the verdict with the ghost of an accepted run, then
// raises the boards' index by the bests it changed. Every few seconds it also raises the
// bests that never reached the index (a verifier that died between its verdict and the index,
// or an index that was down) and rebuilds an index that lost its data. A database or Redis
// that goes away is waited for with growing pauses, with one warning line an outage; a verdict
// that could not be committed is committed once the database is back, while the run's lease
// lasts (after it, the run is taken again, here or by another verifier).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/board_index.h"
#include "server/run_store.h"
#include "server/upload_verifier.h"

namespace cd::server {

struct VerifierConfig {
  std::string database;                         ///< libpq connection string
  std::string redis;                            ///< Redis's unix socket
  std::filesystem::path builds;                 ///< one subfolder a build, holding its citydrift
  std::int64_t leaseSeconds = 300;              ///< longer than a replay may last (limits.wallSeconds)
  std::optional<std::int64_t> idleExitSeconds;  ///< stop after this long without work; never when unset
  ReplayLimits limits;
  std::chrono::milliseconds idlePause{200};    ///< between looks at an empty queue
  std::chrono::milliseconds sweepEvery{3000};  ///< between sweeps of the index
};

class VerifierWorker {
 public:
  /// `log` takes each line the worker says (warnings, verdicts); standard error in the program.
  VerifierWorker(VerifierConfig config, std::function<void(const std::string&)> log);
  ~VerifierWorker();
  VerifierWorker(const VerifierWorker&) = delete;
  VerifierWorker& operator=(const VerifierWorker&) = delete;

  /// Works until `stop` is set (a run under way is finished first) or it has been idle for
  /// idleExitSeconds.
  void run(const std::atomic<bool>& stop);

  /// What one look at the queue came to.
  enum class Step { Judged, Idle, Down };
  /// Takes one pending run and judges it, if there is one.
  Step step();
  /// Raises what the index lacks, rebuilding it first when it lost its data; false when a
  /// server did not answer.
  bool sweep();

 private:
  /// A verdict reached and not yet committed.
  struct Unsaved {
    Job job;
    RunStatus status = RunStatus::Rejected;
    Verdict verdict;
    std::chrono::steady_clock::time_point leaseEnds;
  };

  bool connectStore();
  bool connectIndex();
  Step commit(Unsaved& unsaved);
  void raiseAndMark(const std::vector<Best>& bests);
  void storeDown(const std::string& error);
  void indexDown(const std::string& error);

  VerifierConfig config_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<RunStore> store_;
  std::unique_ptr<BoardIndex> index_;
  std::optional<Unsaved> unsaved_;
  bool storeWarned_ = false;
  bool indexWarned_ = false;
};

}  // namespace cd::server
