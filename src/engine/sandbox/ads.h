#pragma once
// A local stand-in for the rewarded-video ad network, with the real network's contract:
// callbacks arrive on a thread of its own after realistic delays (unscaled engine time).
//
// Reproducible all the same: jobs fall due only at the main thread's fixed points
// (beginFrame, and show() for what happens at once); the main thread hands the due jobs
// to the worker and waits until they have run. The worker therefore uses the engine (log
// lines, the event stream, the clock) only while the main thread is blocked on the mutex.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/ads.h"

namespace cd::engine {

class SandboxRewardedAd;

class SandboxAdNetwork : public Subsystem {
 public:
  enum class Mode {
    Ok,        ///< everything works; the video is watched to its reward
    NoFill,    ///< loads fail quickly: no ad to give
    Offline,   ///< loads fail after a network timeout
    Skip,      ///< the player closes the video before the reward
    NoInit,    ///< initialisation completes without a status
    Empty,     ///< the load callback brings neither an ad nor an error
    ShowFail,  ///< showing fails
  };

  /// Becomes the current network and joins the current runtime's frame.
  explicit SandboxAdNetwork(Mode mode);
  /// Leaves the runtime; jobs not yet due are dropped. Must not outlive the runtime.
  ~SandboxAdNetwork() override;
  SandboxAdNetwork(const SandboxAdNetwork&) = delete;
  SandboxAdNetwork& operator=(const SandboxAdNetwork&) = delete;

  /// The network the platform's ad operations reach, or nullptr.
  static SandboxAdNetwork* current();
  Mode mode() const { return mode_; }

  void beginFrame() override;

  void initialize(std::function<void(const InitializationStatus*)> onComplete);
  void setPauseAppWhileAdShown(bool pause);
  void loadRewardedAd(const std::string& unitId, const AdRequest& request,
                      std::function<void(RewardedAd*, const AdError*)> onLoaded);
  /// The player clicks the video on screen, if one is.
  void clickShownAd();

  /// What the full-screen video shows while it plays.
  struct VideoScreen {
    double length;  ///< seconds from opening to the reward (or the close, for a video the player skips)
    double secondsLeft;
    bool closable;  ///< whether the close control shows
  };
  /// The video on screen, or none.
  std::optional<VideoScreen> videoOnScreen();

 private:
  friend class SandboxRewardedAd;
  struct Job {
    double due;
    std::uint64_t order;
    std::function<void()> run;
  };

  bool canShowAd(const SandboxRewardedAd& ad);
  void show(SandboxRewardedAd& ad, std::function<void(const Reward*)> onReward);
  void failToShow(SandboxRewardedAd& ad, const std::string& message);

  void emit(std::string_view call, JsonEvent fields = JsonEvent::object());
  void schedule(double delay, std::function<void()> run);
  /// Runs the jobs on the worker, in order, before returning.
  void runNow(std::vector<std::function<void()>> jobs);
  void workerLoop();
  bool onWorker() const;
  double now() const;

  const Mode mode_;
  const std::uint64_t serial_;
  Runtime* const runtime_;
  SandboxAdNetwork* const previous_;

  std::mutex mutex_;
  std::condition_variable wake_;  // the worker waits for jobs
  std::condition_variable idle_;  // the main thread waits for the worker to finish them
  std::vector<Job> scheduled_;
  std::deque<std::function<void()>> handed_;
  bool working_ = false;
  bool stopping_ = false;
  std::uint64_t nextOrder_ = 0;
  SandboxRewardedAd* onScreen_ = nullptr;  // the ad opened and not yet closed
  double openedAt_ = 0.0;
  std::thread worker_;
};

/// The command line's words for the modes: ok, nofill, offline, skip, noinit, empty, showfail.
std::optional<SandboxAdNetwork::Mode> parseAdsMode(std::string_view word);

}  // namespace cd::engine
