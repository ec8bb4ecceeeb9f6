/*
 * Works off the queue of uploaded races: step takes a job from the store, has it replayed and
 * commits the verdict, and the bests it changed are then raised in the boards' index. The database
 * is the record and the index follows it, with sweep catching up on bests not yet marked as
 * indexed. Either connection is dropped on an error and opened again by the next call that needs
 * it. A verdict that could not be committed waits in unsaved_ and goes before any new job.
 */
#include "server/verifier_worker.h"

#include <algorithm>
#include <thread>

#include "server/index_repair.h"
#include "server/recording_upload.h"

namespace cd::server {

namespace {

constexpr std::chrono::milliseconds firstBackOff{250};
constexpr std::chrono::milliseconds longestBackOff{5000};
// Bests raised a sweep: a backlog is worked off over a few sweeps, never in one long one.
constexpr int sweepBatch = 500;

/// Sleeps `pause`, waking early when `stop` is set.
void pauseUnless(const std::atomic<bool>& stop, std::chrono::milliseconds pause) {
  // Sleeping in slices of at most 50 ms bounds how long a stop request goes unnoticed.
  const auto until = std::chrono::steady_clock::now() + pause;
  while (!stop && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(50)));
  }
}

}  // namespace

VerifierWorker::VerifierWorker(VerifierConfig config, std::function<void(const std::string&)> log)
    : config_(std::move(config)), log_(std::move(log)) {}

VerifierWorker::~VerifierWorker() = default;

void VerifierWorker::storeDown(const std::string& error) {
  // An empty store_ is what makes connectStore connect afresh. The warned flag limits the log to
  // one warning an outage, until a connection succeeds.
  store_.reset();
  if (!storeWarned_) log_("warning: the database does not answer (" + error + "); waiting for it");
  storeWarned_ = true;
}

void VerifierWorker::indexDown(const std::string& error) {
  index_.reset();
  if (!indexWarned_) log_("warning: the boards' index does not answer (" + error + "); waiting for it");
  indexWarned_ = true;
}

bool VerifierWorker::connectStore() {
  if (store_) return true;
  std::string error;
  store_ = RunStore::connect(config_.database, error);
  // A store whose schema cannot be set up counts as down, so the code after connectStore can rely
  // on the tables.
  if (store_ && !store_->migrate(error)) store_.reset();
  if (!store_) {
    storeDown(error);
    return false;
  }
  if (storeWarned_) log_("the database answers again");
  storeWarned_ = false;
  return true;
}

bool VerifierWorker::connectIndex() {
  if (index_) return true;
  std::string error;
  index_ = BoardIndex::connect(config_.redis, error);
  if (!index_) {
    indexDown(error);
    return false;
  }
  if (indexWarned_) log_("the boards' index answers again");
  indexWarned_ = false;
  return true;
}

VerifierWorker::Step VerifierWorker::step() {
  if (!connectStore()) return Step::Down;
  // The held verdict goes first: it needs no second replay, and its lease is running out.
  if (unsaved_) return commit(*unsaved_);
  std::string error;
  std::optional<Job> job = store_->takeJob(config_.leaseSeconds, error);
  if (!job) {
    // No job and no error means an empty queue; the error text alone tells this from a failed
    // query.
    if (error.empty()) return Step::Idle;
    storeDown(error);
    return Step::Down;
  }
  Unsaved judged{std::move(*job),
                 RunStatus::Rejected,
                 {},
                 std::chrono::steady_clock::now() + std::chrono::seconds(config_.leaseSeconds)};
  UploadProblem problem = UploadProblem::None;
  const std::optional<std::string> recording = inflateRecording(judged.job.compressed, problem);
  if (!recording) {
    // Only the reason is set, since a verdict's kind starts as Rejected.
    judged.verdict.reason = "the recording is not a whole compressed stream";
  } else {
    judged.verdict =
        verifyUpload(config_.builds, judged.job.build, *recording, judged.job.claim, judged.job.seed, config_.limits);
  }
  // An unknown build keeps the status Rejected, with the verdict's reason saying why.
  if (judged.verdict.kind == Verdict::Kind::Accepted) judged.status = RunStatus::Accepted;
  return commit(judged);
}

VerifierWorker::Step VerifierWorker::commit(Unsaved& judged) {
  std::string error;
  std::vector<Best> changed;
  if (!store_->commitVerdict(judged.job, judged.status, judged.verdict.result, judged.verdict.reason,
                             judged.verdict.ghost, changed, error)) {
    // After the lease another worker may take the run, so the verdict is given up. The log line
    // comes before the reset because judged may be *unsaved_ itself.
    if (std::chrono::steady_clock::now() >= judged.leaseEnds) {
      log_("run " + judged.job.runId + ": its verdict was not committed within its lease; it is judged again");
      unsaved_.reset();
    } else if (!unsaved_) {
      // Only a fresh verdict is moved in; one being retried is in unsaved_ already.
      unsaved_ = std::move(judged);
    }
    storeDown(error);
    return Step::Down;
  }
  // Moved out before the reset, which would destroy judged when it refers to unsaved_.
  const Unsaved done = std::move(judged);
  unsaved_.reset();
  log_("run " + done.job.runId + ": " + runStatusName(done.status) +
       (done.verdict.reason.empty() ? "" : ": " + done.verdict.reason));
  // The verdict is committed by now, so a failing index does not undo it: the bests stay unmarked
  // for a later sweep.
  if (!changed.empty() && connectIndex()) raiseAndMark(changed);
  return Step::Judged;
}

void VerifierWorker::raiseAndMark(const std::vector<Best>& bests) {
  std::string error;
  // Raising comes before marking. The other way round, a failed raise would leave bests marked as
  // indexed that the index lacks, and no sweep would look for them.
  if (!index_->raise(bests, error)) {
    indexDown(error);
    return;
  }
  // Unmarked, they are raised again by a sweep: raising never lowers, so twice does no harm.
  if (!store_->markIndexed(bests, error)) storeDown(error);
}

bool VerifierWorker::sweep() {
  if (!connectStore() || !connectIndex()) return false;
  std::string error;
  // An index that is not built is filled from the database first; the unmarked bests are handled
  // after that.
  if (!index_->built()) {
    if (!rebuildIndex(*store_, *index_, error)) {
      indexDown(error);
      return false;
    }
    log_("the boards' index was rebuilt from the database");
  }
  const std::vector<Best> missing = store_->unindexedBests(sweepBatch, error);
  if (!error.empty()) {
    storeDown(error);
    return false;
  }
  if (!missing.empty()) raiseAndMark(missing);
  // raiseAndMark reports a failure only by dropping a connection, so both are tested again here.
  return store_ && index_;
}

void VerifierWorker::run(const std::atomic<bool>& stop) {
  using Clock = std::chrono::steady_clock;
  auto lastWork = Clock::now();
  // Due at once, so the first pass sweeps before it takes a job.
  auto nextSweep = Clock::now();
  std::chrono::milliseconds backOff = firstBackOff;
  while (!stop) {
    if (Clock::now() >= nextSweep) {
      sweep();
      nextSweep = Clock::now() + config_.sweepEvery;
    }
    const Step done = step();
    if (done == Step::Judged) {
      lastWork = Clock::now();
      backOff = firstBackOff;
      // No pause after a judged run: the next job is tried straight away.
      continue;
    }
    // Only a judged run moves lastWork, so time spent waiting for the database counts as idle too.
    if (config_.idleExitSeconds && Clock::now() - lastWork >= std::chrono::seconds(*config_.idleExitSeconds)) {
      log_("idle for " + std::to_string(*config_.idleExitSeconds) + " s; stopping");
      return;
    }
    if (done == Step::Down) {
      pauseUnless(stop, backOff);
      // Failures in a row wait 250, 500, 1000, 2000, 4000 and then 5000 ms each time; an idle or
      // judged step starts over at 250.
      backOff = std::min(backOff * 2, longestBackOff);
    } else {
      backOff = firstBackOff;
      pauseUnless(stop, config_.idlePause);
    }
  }
}

}  // namespace cd::server
