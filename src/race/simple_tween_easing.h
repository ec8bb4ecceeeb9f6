#pragma once
// The easing curves a tween can follow from its start value to its end value.

#include <cstdint>

namespace cd::SimpleTween {

enum class Easing : std::int32_t {
  EaseLinear = 0,
  EaseIn = 1,
  EaseOut = 2,
  EaseInOut = 3,
  EaseInBack = 4,
  EaseOutBack = 5,
  EaseKick = 6,
};

/// Eased progress for progress t in [0, 1]. The back curves leave [0, 1] and EaseKick
/// rises to 1 and falls back to 0; values outside the enumeration ease linearly.
float CalcEase(Easing ease, float t);

}  // namespace cd::SimpleTween
