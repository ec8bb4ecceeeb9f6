#pragma once
// What the rest of the game uses of rewarded video: is one available, show it, and an
// event raised (on the main thread) when one has been watched to its reward.

#include "platform/engine.h"

namespace cd {

class MyVideoAdManager {
 public:
  /// Subscribers are paid; each subscribes while its scene object is enabled.
  static inline Event<> videoCompleted;

  /// Connects the facade to the wrapper; once per launch (a second call pays twice).
  static void Init();
  static bool IsVideoAvailable();
  static void DisplayVideo();
  static void OnVideoCompleted();
  static bool HasWatchedCompletely();
  static void ClearAllEvents();
};

}  // namespace cd
