#pragma once
// A value animation in progress: duration, delay, progress, easing and completion.

#include <functional>

#include "race/simple_tween_easing.h"

namespace cd::SimpleTween {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;
using Callback = std::function<void()>;

/// Base of the typed tweens. The settings return the tween so they can be chained
/// right after SimpleTweener::AddTween.
class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  float duration = 1.0f;
  float delay = 0.0f;
  float t = 0.0f;
  Easing ease = Easing::EaseOut;
  SimpleTween::Callback callback;
  bool useRealTime = false;

  /// Sets the tweened value for eased progress e (not clamped: the back curves overshoot).
  virtual void SetValue(float eased) = 0;

  Tween& Delay(float seconds);
  Tween& Ease(Easing easing);
  Tween& UseRealTime(bool realTime);
  Tween& OnCompleted(SimpleTween::Callback onCompleted);
  bool IsComplete() const { return t >= 1.0f; }
  const SimpleTween::Callback& Callback() const { return callback; }
  float CalcEase(float progress) const;

  /// One frame: waits out the delay (a frame that ends it is spent waiting), otherwise
  /// moves t on by the game or real frame time and sets the eased value.
  void advance(float gameDelta, float realDelta);

 protected:
  /// Durations below 0.01 s (and NaN) become 0.01 s, so progress never divides by zero.
  explicit Tween(float requestedDuration);
};

}  // namespace cd::SimpleTween
