/*
 * Evens out two wheel spins by an equal and opposite exchange of angular momentum, so their total
 * is kept.
 */
#include "engine/vehicle/differential.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

AxleSpins coupleAxle(const DifferentialSettings& differential, float driveTorque, float substep, AxleSpins spins,
                     float leftInertia, float rightInertia) {
  if (differential.type == DifferentialType::Open) return spins;
  // The angular momentum that makes both spins equal.
  float impulse = (spins.left - spins.right) * leftInertia * rightInertia / (leftInertia + rightInertia);
  if (differential.type == DifferentialType::LimitedSlip) {
    const float limit = (differential.preload + differential.lockRatio * std::fabs(driveTorque)) * substep;
    // Limited on both sides because the impulse is negative when the right wheel is faster.
    impulse = std::clamp(impulse, -limit, limit);
  }
  // Spins 12 and 8 with inertias of 1 give impulse 2, so both become 10.
  return {spins.left - impulse / leftInertia, spins.right + impulse / rightInertia};
}

}  // namespace cd::engine::vehicle
