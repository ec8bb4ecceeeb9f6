#pragma once
// The engine's clocks. Game code reads time only from here, never from the OS clock.

#include <cstdint>

namespace cd {

/// Times are in seconds. A frame's unscaled time is capped at 0.333 s; scaled time is
/// unscaled time multiplied by the global time scale. Values read during a frame describe
/// that frame: time() already includes the frame's own deltaTime().
class Time {
 public:
  /// Scaled time of this frame; inside a physics step, the fixed step instead.
  static float deltaTime();
  /// Unscaled time of this frame, whatever the time scale.
  static float unscaledDeltaTime();
  /// Scaled seconds since launch.
  static double time();
  /// Unscaled seconds since launch.
  static double unscaledTime();
  /// Global time scale, default 1. Negative values are taken as 0; near-zero values
  /// (1e-8) nearly freeze scaled time but never stop the frame loop.
  static float timeScale();
  static void setTimeScale(float scale);
  /// Length of one physics step in scaled seconds, default 0.02; values below 0.001 are raised to it.
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  /// Number of the current frame: 0 while the first scene is set up, then 1, 2, ... for each
  /// frame run; between frames, the frame last run.
  static std::int64_t frameCount();
};

}  // namespace cd
