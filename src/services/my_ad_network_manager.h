#pragma once
// The wrapper around the ad network: starts it, keeps one rewarded video loaded, shows it,
// reloads it after a show or a failed load, and raises videoCompleted once per earned
// reward. The network calls back on threads of its own, so its callbacks only set the
// flags below; Update(), run every frame on the main thread, does the real work.

#include <atomic>
#include <string>

#include "platform/ads.h"
#include "platform/engine.h"

namespace cd {

class MyAdNetworkManager {
 public:
  /// Raised on the main thread once per earned reward.
  static inline Event<> videoCompleted;
  /// The ad of the last successful load; the network owns it.
  static inline std::atomic<RewardedAd*> rewardedAd{nullptr};
  static inline std::string REWARDED_ID;
  /// Takes the network's test ad unit instead of the production one; nothing sets it.
  static inline bool enableTestAds = false;
  /// The behaviour the reload waits run on.
  static inline Ref<Behaviour> mono;

  static inline std::atomic<bool> execHandleInitCompleteAction{false};
  static inline std::atomic<bool> execHandleRewardBasedVideoRewarded{false};
  static inline std::atomic<bool> execHandleRewardBasedVideoFailedToLoad{false};
  static inline std::atomic<bool> execHandleRewardBasedVideoClosed{false};

  /// Starts the network; host runs the reload waits.
  static void init(Behaviour& host);
  /// The pump: turns the flags into main-thread work, once a frame.
  static void Update();
  static bool isVideoAvailable();
  /// Shows the loaded video; does nothing when none is available.
  static void displayVideo();
  static void GiveReward();

 private:
  static void CreateAndLoadRewardedAd();
  static AdRequest CreateAdRequest();
  static Routine WaitAndRequestVideo();

  // Network callbacks, on the network's threads.
  static void HandleInitCompleteAction(const InitializationStatus* status);
  static void HandleRewardedAdLoaded(RewardedAd* ad, const AdError* error);
  static void HandleRewardBasedVideoRewarded(const Reward* reward);
  static void HandleRewardedAdOpening();
  static void HandleRewardBasedVideoClosed();
  static void HandleRewardedAdImpression();
  static void HandleRewardedAdClicked();
  static void HandleRewardedAdFailedToShow(const AdError& error);
  static void HandleRewardedAdPaid(const AdValue& value);
};

}  // namespace cd
