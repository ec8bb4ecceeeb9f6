#pragma once
// The tyre's friction curve: force over slip as a fraction of the grip available, rising
// almost linearly to a peak, then falling smoothly to the sliding plateau a drift lives on.

#include <cmath>

namespace cd::engine::vehicle {

// The rise 1.5 x - 0.5 x^3 meets the peak with zero slope; its slope at zero, the tyre's
// stiffness, is 1.5 peak / peakSlip.
inline constexpr float frictionRiseSlope = 1.5f;

struct FrictionCurve {
  float peakSlip = 0.1f;   ///< slip at the peak (slip ratio, or the sine of the slip angle)
  float peak = 1.0f;       ///< force at the peak over friction coefficient × load
  float slideSlip = 0.4f;  ///< slip from which on the force stays on the plateau
  float plateau = 0.8f;    ///< sliding force as a fraction of the peak force

  /// Force fraction at the normalised slip x = |slip| / peakSlip (so the peak is at 1).
  /// Inline, with pointAtNormalized: the tyre asks for them in every wheel sub-step.
  float atNormalized(float x) const {
    x = std::fabs(x);
    if (x <= 1.0f) return peak * x * (frictionRiseSlope - 0.5f * x * x);
    const float end = normalizedSlideSlip();
    if (x >= end) return peak * plateau;
    const float u = (x - 1.0f) / (end - 1.0f);
    return peak * (1.0f - (1.0f - plateau) * u * u * (3.0f - 2.0f * u));
  }
  /// Its derivative over the normalised slip.
  float slopeAtNormalized(float normalizedSlip) const;
  struct Point {
    float value;
    float slope;
  };
  /// Both of the above, sharing the work.
  Point pointAtNormalized(float x) const {
    x = std::fabs(x);
    if (x <= 1.0f) return {peak * x * (frictionRiseSlope - 0.5f * x * x), peak * frictionRiseSlope * (1.0f - x * x)};
    const float end = normalizedSlideSlip();
    if (x >= end) return {peak * plateau, 0.0f};
    const float u = (x - 1.0f) / (end - 1.0f);
    return {peak * (1.0f - (1.0f - plateau) * u * u * (3.0f - 2.0f * u)),
            -peak * (1.0f - plateau) * 6.0f * u * (1.0f - u) / (end - 1.0f)};
  }
  /// Signed force fraction at a signed slip.
  float at(float slip) const;
  /// Where the plateau starts, in normalised slip.
  float normalizedSlideSlip() const { return slideSlip / peakSlip; }
};

}  // namespace cd::engine::vehicle
