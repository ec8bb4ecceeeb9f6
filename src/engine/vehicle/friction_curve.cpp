/*
 * Slope and signed lookup of the curve; the slope must stay the derivative of the inline force
 * formulas.
 */
#include "engine/vehicle/friction_curve.h"

#include <cmath>

namespace cd::engine::vehicle {

float FrictionCurve::slopeAtNormalized(float x) const {
  x = std::fabs(x);
  if (x <= 1.0f) return peak * frictionRiseSlope * (1.0f - x * x);
  const float end = normalizedSlideSlip();
  if (x >= end) return 0.0f;
  const float u = (x - 1.0f) / (end - 1.0f);
  // Zero at u = 0 and u = 1, so it joins both neighbours smoothly.
  return -peak * (1.0f - plateau) * 6.0f * u * (1.0f - u) / (end - 1.0f);
}

float FrictionCurve::at(float slip) const {
  const float force = atNormalized(slip / peakSlip);
  return slip < 0.0f ? -force : force;
}

}  // namespace cd::engine::vehicle
