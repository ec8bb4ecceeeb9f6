/*
 * Plays a rewarded-video ad network locally, with its outcome chosen by a mode. Requests become
 * timed jobs in a list; each frame the due ones move to a queue that a worker thread empties while
 * the caller waits. Showing or clicking an ad skips the timed list and goes straight to that
 * queue. One mutex guards both lists and the ad on screen, and it is released before a callback
 * runs, so callbacks can call back in.
 */
#include "engine/sandbox/ads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>
#include <utility>

#include "engine/core/clock.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

// Seconds from the request. The reward delay is also when a watched video closes; the skip delay
// is when a skipped one does.
constexpr double initDelay = 0.2;
constexpr double loadDelay = 0.5;
constexpr double offlineLoadDelay = 2.0;
constexpr double impressionDelay = 0.1;
constexpr double rewardDelay = 5.0;
constexpr double skipDelay = 2.0;

// Callbacks receive this object's address, so it lives at namespace scope and not inside a job.
const Reward sandboxReward{"reward", 1.0};
// "XXX" is the currency code for "no currency": the sandbox earns nothing real.
const AdValue sandboxRevenue{"XXX", 1000};

std::atomic<SandboxAdNetwork*> currentNetwork{nullptr};
std::atomic<std::uint64_t> nextSerial{1};
// Set by each worker to its own network and null on other threads, so onWorker() needs no lock.
thread_local const SandboxAdNetwork* workerOf = nullptr;

}  // namespace

/// An ad answers only to the network that loaded it; once that one is gone it is inert.
class SandboxRewardedAd final : public RewardedAd {
 public:
  explicit SandboxRewardedAd(std::uint64_t network) : network_(network) {}

  bool canShowAd() const override {
    SandboxAdNetwork* n = network();
    return n != nullptr && n->canShowAd(*this);
  }
  void show(std::function<void(const Reward*)> onReward) override {
    if (SandboxAdNetwork* n = network()) n->show(*this, std::move(onReward));
  }

  bool shown() const { return shown_.load(); }
  void markShown() { shown_.store(true); }

 private:
  // Compares serials, not addresses, because a new network may be allocated where a destroyed one
  // stood. An ad loaded by network 1 gets nullptr while network 2 is current, so it can't be shown
  // and show() does nothing.
  SandboxAdNetwork* network() const {
    SandboxAdNetwork* n = SandboxAdNetwork::current();
    return n != nullptr && n->serial_ == network_ ? n : nullptr;
  }

  const std::uint64_t network_;
  std::atomic<bool> shown_{false};
};

namespace {

/// Ads live for the whole process: the game keeps plain pointers to them.
SandboxRewardedAd* keepForProcess(std::uint64_t network) {
  // Workers of different networks may add ads, hence a lock of its own. The unique_ptr keeps each
  // ad's address fixed while the deque grows.
  static std::mutex mutex;
  static std::deque<std::unique_ptr<SandboxRewardedAd>> ads;
  std::lock_guard lock(mutex);
  ads.push_back(std::make_unique<SandboxRewardedAd>(network));
  return ads.back().get();
}

}  // namespace

// The thread starts in the initialiser list, so worker_ has to stay the last member: the mutex,
// conditions and queues it uses at once must already exist.
SandboxAdNetwork::SandboxAdNetwork(Mode mode)
    : mode_(mode),
      serial_(nextSerial.fetch_add(1)),
      runtime_(Runtime::current()),
      previous_(currentNetwork.exchange(this)),
      worker_([this] { workerLoop(); }) {
  if (runtime_ != nullptr) runtime_->addSubsystem(this);
}

// Leaving the runtime comes first, then the previous network becomes current again if this one
// still was. The flag is set under the mutex so the worker can't miss it between testing its
// condition and going to sleep. The join must end before the members are destroyed.
SandboxAdNetwork::~SandboxAdNetwork() {
  if (runtime_ != nullptr) runtime_->removeSubsystem(this);
  SandboxAdNetwork* self = this;
  currentNetwork.compare_exchange_strong(self, previous_);
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

SandboxAdNetwork* SandboxAdNetwork::current() { return currentNetwork.load(); }

// Due jobs are taken out under the lock and run after it is released, since runNow() takes the
// same mutex. They go by due time, then by scheduling order: with equal times, a reward scheduled
// before a close is delivered first.
void SandboxAdNetwork::beginFrame() {
  // Repeated in case a callback scheduled something that is already due.
  for (;;) {
    std::vector<std::function<void()>> due;
    {
      std::lock_guard lock(mutex_);
      const double t = now();
      const auto firstDue =
          std::stable_partition(scheduled_.begin(), scheduled_.end(), [t](const Job& job) { return job.due > t; });
      std::vector<Job> ready(std::make_move_iterator(firstDue), std::make_move_iterator(scheduled_.end()));
      scheduled_.erase(firstDue, scheduled_.end());
      std::sort(ready.begin(), ready.end(),
                [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
      for (Job& job : ready) due.push_back(std::move(job.run));
    }
    if (due.empty()) return;
    runNow(std::move(due));
  }
}

void SandboxAdNetwork::initialize(std::function<void(const InitializationStatus*)> onComplete) {
  emit("initialize");
  // Capturing this is sound because waiting jobs are dropped together with the network. The status
  // lives only for the duration of the callback.
  schedule(initDelay, [this, onComplete = std::move(onComplete)] {
    const bool withStatus = mode_ != Mode::NoInit;
    emit("onInitialized", {{"status", withStatus ? "given" : "none"}});
    if (!onComplete) return;
    const InitializationStatus status;
    onComplete(withStatus ? &status : nullptr);
  });
}

void SandboxAdNetwork::setPauseAppWhileAdShown(bool pause) { emit("setPauseAppWhileAdShown", {{"pause", pause}}); }

// The outcome is fixed by the mode, but the callback waits for a later beginFrame(). The error
// object is local to the job, so its pointer is valid only during the callback. Skip, NoInit and
// ShowFail load an ad just as Ok does; they differ elsewhere.
void SandboxAdNetwork::loadRewardedAd(const std::string& unitId, const AdRequest& /*request*/,
                                      std::function<void(RewardedAd*, const AdError*)> onLoaded) {
  emit("loadRewardedAd", {{"unit", unitId.empty() ? "none" : "given"}, {"request", "empty"}});
  auto fail = [this, onLoaded](const std::string& message) {
    emit("onLoaded", {{"ad", "none"}, {"error", message}});
    const AdError error(message);
    if (onLoaded) onLoaded(nullptr, &error);
  };
  switch (mode_) {
    case Mode::NoFill: schedule(loadDelay, [fail] { fail("No fill."); }); return;
    case Mode::Offline: schedule(offlineLoadDelay, [fail] { fail("Network is unreachable."); }); return;
    case Mode::Empty:
      schedule(loadDelay, [this, onLoaded] {
        emit("onLoaded", {{"ad", "none"}, {"error", nullptr}});
        if (onLoaded) onLoaded(nullptr, nullptr);
      });
      return;
    case Mode::Ok:
    case Mode::Skip:
    case Mode::NoInit:
    case Mode::ShowFail:
      schedule(loadDelay, [this, onLoaded] {
        SandboxRewardedAd* ad = keepForProcess(serial_);
        emit("onLoaded", {{"ad", "given"}, {"error", nullptr}});
        if (onLoaded) onLoaded(ad, nullptr);
      });
      return;
  }
}

// The pointer is copied under the lock and used after its release; the ad can't vanish in between,
// as ads are kept for the process.
void SandboxAdNetwork::clickShownAd() {
  SandboxRewardedAd* ad = nullptr;
  {
    std::lock_guard lock(mutex_);
    ad = onScreen_;
  }
  if (ad == nullptr) return;
  runNow({[this, ad] {
    emit("onClicked");
    if (ad->onClicked) ad->onClicked();
  }});
}

std::optional<SandboxAdNetwork::VideoScreen> SandboxAdNetwork::videoOnScreen() {
  std::lock_guard lock(mutex_);
  if (onScreen_ == nullptr) return std::nullopt;
  // A video the player will skip offers its close control from the start; a watched one at its end.
  const bool skipping = mode_ == Mode::Skip;
  // Opened at 20 and asked at 23, a watched video has 20 + 5 - 23 = 2 seconds left and no close
  // control. A skipped one asked at 21 has 1 second left and can be closed.
  const double length = skipping ? skipDelay : rewardDelay;
  const double left = std::max(0.0, openedAt_ + length - now());
  return VideoScreen{length, left, skipping || left <= 0.0};
}

// Looks only at whether the ad was used, not at the mode, so it stays true under ShowFail.
bool SandboxAdNetwork::canShowAd(const SandboxRewardedAd& ad) {
  const bool result = !ad.shown();
  emit("canShowAd", {{"result", result}});
  return result;
}

// An ad is used up here, before anything is reported. Shown at 10, it reports impression and
// payment at 10.1, then reward and close at 15; a skipped one closes at 12 without a reward.
// Called from the main thread, it returns after onOpened has run; called from a callback, it
// returns before.
void SandboxAdNetwork::show(SandboxRewardedAd& ad, std::function<void(const Reward*)> onReward) {
  emit("show");
  if (ad.shown()) {
    failToShow(ad, "The ad has already been shown.");
    return;
  }
  if (mode_ == Mode::ShowFail) {
    // The video never reached the screen, so the ad stays unused.
    failToShow(ad, "Ad failed to show.");
    return;
  }
  ad.markShown();

  schedule(impressionDelay, [this, &ad] {
    emit("onImpression");
    if (ad.onImpression) ad.onImpression();
  });
  schedule(impressionDelay, [this, &ad] {
    emit("onPaid", {{"currency", sandboxRevenue.currencyCode}, {"value", sandboxRevenue.value}});
    if (ad.onPaid) ad.onPaid(sandboxRevenue);
  });
  if (mode_ != Mode::Skip) {
    schedule(rewardDelay, [this, onReward = std::move(onReward)] {
      emit("onReward", {{"type", sandboxReward.type}, {"amount", sandboxReward.amount}});
      if (onReward) onReward(&sandboxReward);
    });
  }
  schedule(mode_ == Mode::Skip ? skipDelay : rewardDelay, [this, &ad] {
    {
      std::lock_guard lock(mutex_);
      // Clears the screen only for its own ad, so that a later ad opened meanwhile stays up.
      if (onScreen_ == &ad) onScreen_ = nullptr;
    }
    emit("onClosed");
    if (ad.onClosed) ad.onClosed();
  });

  runNow({[this, &ad] {
    {
      std::lock_guard lock(mutex_);
      onScreen_ = &ad;
      openedAt_ = now();
    }
    if (runtime_ != nullptr) runtime_->emit({{"event", "screen"}, {"screen", "ad"}});
    emit("onOpened");
    if (ad.onOpened) ad.onOpened();
  }});
}

void SandboxAdNetwork::failToShow(SandboxRewardedAd& ad, const std::string& message) {
  // The message is captured by value: when called on the worker, the job runs after this method
  // has returned.
  runNow({[this, &ad, message] {
    emit("onShowFailed", {{"error", message}});
    if (ad.onFailedToShow) ad.onFailedToShow(AdError(message));
  }});
}

void SandboxAdNetwork::emit(std::string_view call, JsonEvent fields) {
  if (runtime_ != nullptr) runtime_->emitSdk("ads", call, std::move(fields));
}

// Jobs wait for beginFrame() even when the delay is tiny. The order number is taken under the
// lock, as both threads may schedule.
void SandboxAdNetwork::schedule(double delay, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  scheduled_.push_back({now() + delay, nextOrder_++, std::move(run)});
}

// The caller must not hold the mutex. The main thread waits until the queue is empty and no job is
// running, which includes jobs that callbacks add meanwhile.
void SandboxAdNetwork::runNow(std::vector<std::function<void()>> jobs) {
  std::unique_lock lock(mutex_);
  for (auto& job : jobs) handed_.push_back(std::move(job));
  // A callback calling back in: the worker runs these right after the current job.
  if (onWorker()) return;
  wake_.notify_one();
  idle_.wait(lock, [this] { return handed_.empty() && !working_; });
}

void SandboxAdNetwork::workerLoop() {
  workerOf = this;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !handed_.empty(); });
    // Reached with an empty queue only when stopping, so jobs already handed over still run before
    // the thread ends.
    if (handed_.empty()) return;
    while (!handed_.empty()) {
      std::function<void()> job = std::move(handed_.front());
      handed_.pop_front();
      // The running job has left the queue, so this flag is what keeps the main thread waiting for
      // it.
      working_ = true;
      lock.unlock();
      // An exception leaving the thread's function would end the process.
      try {
        job();
      } catch (...) {
        Log::error("an ad network callback ended with an exception");
      }
      lock.lock();
      working_ = false;
    }
    idle_.notify_all();
  }
}

bool SandboxAdNetwork::onWorker() const { return workerOf == this; }

// Without a runtime time stands at 0, so a job with a positive delay never falls due.
double SandboxAdNetwork::now() const { return runtime_ != nullptr ? runtime_->clock().unscaledTime() : 0.0; }

std::optional<SandboxAdNetwork::Mode> parseAdsMode(std::string_view word) {
  using Mode = SandboxAdNetwork::Mode;
  static constexpr std::array<std::pair<std::string_view, Mode>, 7> words{{
      {"ok", Mode::Ok},
      {"nofill", Mode::NoFill},
      {"offline", Mode::Offline},
      {"skip", Mode::Skip},
      {"noinit", Mode::NoInit},
      {"empty", Mode::Empty},
      {"showfail", Mode::ShowFail},
  }};
  // Matches whole words, case included: "ok" is found, "OK" and an empty word are not.
  for (const auto& [name, mode] : words) {
    if (name == word) return mode;
  }
  return std::nullopt;
}

}  // namespace cd::engine

namespace cd {

void AdNetwork::initialize(std::function<void(const InitializationStatus*)> onComplete) {
  if (auto* network = engine::SandboxAdNetwork::current()) network->initialize(std::move(onComplete));
}

void AdNetwork::setPauseAppWhileAdShown(bool pause) {
  if (auto* network = engine::SandboxAdNetwork::current()) network->setPauseAppWhileAdShown(pause);
}

void AdNetwork::loadRewardedAd(const std::string& unitId, const AdRequest& request,
                               std::function<void(RewardedAd* ad, const AdError* error)> onLoaded) {
  if (auto* network = engine::SandboxAdNetwork::current())
    network->loadRewardedAd(unitId, request, std::move(onLoaded));
}

}  // namespace cd
