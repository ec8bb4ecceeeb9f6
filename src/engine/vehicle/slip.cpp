/*
 * Slip ratios from speeds, with a floor under the divisor so a standing wheel never divides by
 * zero.
 */
#include "engine/vehicle/slip.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

namespace {
constexpr float floorSpeed = 1.0f;  // m/s
}  // namespace

float sidewaysSlip(float forwardSpeed, float lateralSpeed) {
  const float speed = std::sqrt(forwardSpeed * forwardSpeed + lateralSpeed * lateralSpeed);
  return std::fabs(lateralSpeed) / std::max(speed, floorSpeed);
}

float forwardSlip(float forwardSpeed, float surfaceSpeed) {
  // At 10 m/s, a tread at 12 gives 0.2.
  return std::fabs(surfaceSpeed - forwardSpeed) / std::max(std::fabs(forwardSpeed), floorSpeed);
}

}  // namespace cd::engine::vehicle
