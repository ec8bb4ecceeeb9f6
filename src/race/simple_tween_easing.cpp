/*
 * Computes each easing curve as a polynomial in t, without clamping its input or result.
 */
#include "race/simple_tween_easing.h"

namespace cd::SimpleTween {

float CalcEase(Easing ease, float t) {
  switch (ease) {
    case Easing::EaseIn: return t * t * t;
    case Easing::EaseOut: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Easing::EaseInOut: return 3.0f * t * t - 2.0f * t * t * t;
    // Negative until t passes 1.7 / 2.7: t = 0.5 gives -0.0875.
    case Easing::EaseInBack: return t * t * (2.7f * t - 1.7f);
    case Easing::EaseOutBack: {
      const float u = t - 1.0f;
      return u * u * (2.7f * u + 1.7f) + 1.0f;
    }
    case Easing::EaseKick: {
      if (t < 0.3f) {
        const float u = 1.0f - t / 0.3f;
        return 1.0f - u * u * u;
      }
      // The fall rescales the remaining 0.7 to [0, 1]: t = 0.65 gives s = 0.5 and a result of 0.5.
      const float s = (t - 0.3f) / 0.7f;
      return 1.0f - (3.0f * s * s - 2.0f * s * s * s);
    }
    case Easing::EaseLinear: break;
  }
  return t;
}

}  // namespace cd::SimpleTween
