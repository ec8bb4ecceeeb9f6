#include "engine/vehicle/friction_curve.h"

#include <cmath>

namespace cd::engine::vehicle {

namespace {
// The rise 1.5 x - 0.5 x^3 meets the peak with zero slope; its slope at zero, the tyre's
// stiffness, is 1.5 peak / peakSlip.
constexpr float riseSlope = 1.5f;
}  // namespace

float FrictionCurve::atNormalized(float x) const {
  x = std::fabs(x);
  if (x <= 1.0f) return peak * x * (riseSlope - 0.5f * x * x);
  const float end = normalizedSlideSlip();
  if (x >= end) return peak * plateau;
  const float u = (x - 1.0f) / (end - 1.0f);
  return peak * (1.0f - (1.0f - plateau) * u * u * (3.0f - 2.0f * u));
}

float FrictionCurve::slopeAtNormalized(float x) const {
  x = std::fabs(x);
  if (x <= 1.0f) return peak * riseSlope * (1.0f - x * x);
  const float end = normalizedSlideSlip();
  if (x >= end) return 0.0f;
  const float u = (x - 1.0f) / (end - 1.0f);
  return -peak * (1.0f - plateau) * 6.0f * u * (1.0f - u) / (end - 1.0f);
}

FrictionCurve::Point FrictionCurve::pointAtNormalized(float x) const {
  x = std::fabs(x);
  if (x <= 1.0f) return {peak * x * (riseSlope - 0.5f * x * x), peak * riseSlope * (1.0f - x * x)};
  const float end = normalizedSlideSlip();
  if (x >= end) return {peak * plateau, 0.0f};
  const float u = (x - 1.0f) / (end - 1.0f);
  return {peak * (1.0f - (1.0f - plateau) * u * u * (3.0f - 2.0f * u)),
          -peak * (1.0f - plateau) * 6.0f * u * (1.0f - u) / (end - 1.0f)};
}

float FrictionCurve::at(float slip) const {
  const float force = atNormalized(slip / peakSlip);
  return slip < 0.0f ? -force : force;
}

}  // namespace cd::engine::vehicle
