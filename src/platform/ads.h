#pragma once
// The rewarded-video ad network, as the game sees it.
//
// Every callback and ad event may arrive on a thread of the network's own, never the
// main thread: handlers should only record what happened (atomics) and leave the real
// work to the main thread. Without a running network every call does nothing: no
// callback follows and nothing is logged.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace cd {

/// Handed to the initialisation callback when the network has started.
struct InitializationStatus {};

/// What an ad request asks for; a default-constructed one is an empty request.
struct AdRequest {};

/// Why a load or a show failed.
class AdError {
 public:
  explicit AdError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

/// The reward the network grants for a video watched to its end.
struct Reward {
  std::string type;
  double amount = 0.0;
};

/// Revenue reported for an ad: an ISO 4217 currency code and an integer amount in the
/// network's own unit.
struct AdValue {
  std::string currencyCode;
  std::int64_t value = 0;
};

/// A loaded rewarded video. The network owns it for the whole process; the game may keep
/// the pointer and never releases it.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;

  /// True while the ad may be shown now; false once it has been shown.
  virtual bool canShowAd() const = 0;
  /// Shows the video full screen; onReward is called (with a reward) once the player has
  /// earned it.
  virtual void show(std::function<void(const Reward*)> onReward) = 0;

  // Ad events, called on the network's thread; set them before the ad is shown.
  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void()> onImpression;
  std::function<void()> onClicked;
  std::function<void(const AdValue&)> onPaid;
};

class AdNetwork {
 public:
  /// Starts the network; onComplete receives a status, or nullptr when it started without one.
  static void initialize(std::function<void(const InitializationStatus*)> onComplete);
  /// Whether the app pauses while a full-screen ad is displayed (where the platform allows it).
  static void setPauseAppWhileAdShown(bool pause);
  /// Loads a rewarded video for the ad unit; onLoaded receives the ad or an error (or,
  /// from a misbehaving network, neither).
  static void loadRewardedAd(const std::string& unitId, const AdRequest& request,
                             std::function<void(RewardedAd* ad, const AdError* error)> onLoaded);
};

}  // namespace cd
