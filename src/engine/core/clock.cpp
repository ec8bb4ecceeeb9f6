#include "engine/core/clock.h"

#include <cmath>

namespace cd::engine {

void Clock::beginFrame(float unscaledDelta) {
  if (!(unscaledDelta > 0.0f)) unscaledDelta = 0.0f;  // also catches NaN
  if (unscaledDelta > maxFrameTime) unscaledDelta = maxFrameTime;
  ++frame_;
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;
}

int Clock::takePhysicsSteps() {
  accumulator_ += deltaTime_;
  const double step = fixedDeltaTime_;
  int steps = 0;
  while (accumulator_ >= step && steps < maxPhysicsSteps) {
    accumulator_ -= step;
    ++steps;
  }
  // A stall never spirals: whole steps beyond the cap are dropped, the fraction is kept.
  if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
  return steps;
}

}  // namespace cd::engine
