#pragma once
// Frame clock: unscaled and scaled frame time, the global time scale and the physics
// accumulator. Clocks run in double so long sessions and near-zero scales keep precision.

#include <cstdint>

namespace cd::engine {

class Clock {
 public:
  static constexpr float maxFrameTime = 0.333f;
  static constexpr int maxPhysicsSteps = 8;
  static constexpr float minFixedDeltaTime = 0.001f;

  /// Starts the next frame, of `unscaledDelta` seconds (negative counts as 0, above the cap
  /// as the cap). Frame 0 is the set-up before the first frame, at time 0; frames run from 1.
  void beginFrame(float unscaledDelta);

  /// Takes this frame's scaled time into the physics accumulator and returns how many whole
  /// fixed steps to run now (at most maxPhysicsSteps; whole steps beyond that are dropped).
  int takePhysicsSteps();
  /// Empties the physics accumulator: the fixed steps start again from this frame, as they do
  /// at the first one. For what must step alike whatever ran before it (a race from its load).
  void restartPhysicsSteps() { accumulator_ = 0.0; }

  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float frameDeltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  std::int64_t frame() const { return frame_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale > 0.0f ? scale : 0.0f; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > minFixedDeltaTime ? seconds : minFixedDeltaTime; }
  void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }

 private:
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  double accumulator_ = 0.0;
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float timeScale_ = 1.0f;
  float fixedDeltaTime_ = 0.02f;
  std::int64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace cd::engine
