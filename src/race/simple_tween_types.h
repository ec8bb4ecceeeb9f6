#pragma once
// The tweens of the value types that can be animated.

#include <cstdint>
#include <utility>

#include "platform/math.h"
#include "race/simple_tween.h"

namespace cd::SimpleTween {

/// start·(1 − e) + end·e, component by component and unclamped.
float blend(float start, float end, float eased);
Vector2 blend(Vector2 start, Vector2 end, float eased);
Vector3 blend(Vector3 start, Vector3 end, float eased);
Color blend(Color start, Color end, float eased);
/// The same blend in float, truncated toward zero (and held inside the int32 range).
std::int32_t blend(std::int32_t start, std::int32_t end, float eased);

/// A tween of one value type. Construction sets the start value at once.
template <class T>
class TypedTween final : public Tween {
 public:
  TypedTween(SimpleTween::Setter<T> valueSetter, T start, T end, float requestedDuration)
      : Tween(requestedDuration), setter(std::move(valueSetter)), startVal(start), endVal(end) {
    apply(startVal);
  }

  void SetValue(float eased) override { apply(blend(startVal, endVal, eased)); }

  SimpleTween::Setter<T> setter;
  T startVal;
  T endVal;

 private:
  // An empty setter would throw from std::function.
  void apply(T value) {
    if (setter) setter(value);
  }
};

using TweenFloat = TypedTween<float>;
using TweenInt = TypedTween<std::int32_t>;
using TweenVector2 = TypedTween<Vector2>;
using TweenVector3 = TypedTween<Vector3>;
using TweenColor = TypedTween<Color>;

}  // namespace cd::SimpleTween
