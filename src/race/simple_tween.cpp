/*
 * Keeps a tween's settings and timing: advance() runs the delay down, then moves t from 0 to 1 and
 * hands the eased value to the typed SetValue().
 */
#include "race/simple_tween.h"

#include <utility>

#include "platform/math.h"

namespace cd::SimpleTween {

namespace {
constexpr float minDuration = 0.01f;
}

Tween::Tween(float requestedDuration) : duration(requestedDuration > minDuration ? requestedDuration : minDuration) {}

Tween& Tween::Delay(float seconds) {
  delay = seconds;
  return *this;
}

Tween& Tween::Ease(Easing easing) {
  ease = easing;
  return *this;
}

Tween& Tween::UseRealTime(bool realTime) {
  useRealTime = realTime;
  return *this;
}

Tween& Tween::OnCompleted(SimpleTween::Callback onCompleted) {
  callback = std::move(onCompleted);
  return *this;
}

float Tween::CalcEase(float progress) const { return SimpleTween::CalcEase(ease, progress); }

void Tween::advance(float gameDelta, float realDelta) {
  const float dt = useRealTime ? realDelta : gameDelta;
  if (delay > 0.0f) {
    delay -= dt;
    return;
  }
  // A 0.1 s frame of a 0.5 s tween adds 0.2. The clamp makes the last step land exactly on 1,
  // which IsComplete() tests.
  t = math::clamp01(t + dt / duration);
  SetValue(CalcEase(t));
}

}  // namespace cd::SimpleTween
