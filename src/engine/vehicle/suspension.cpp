/*
 * Computes wheel loads from compression alone, keeping no state: each wheel's own spring and
 * damper force first, then the bar's transfer across the axle.
 */
#include "engine/vehicle/suspension.h"

#include <algorithm>

namespace cd::engine::vehicle {

float suspensionForce(const SuspensionSettings& s, float compression, float compressionSpeed) {
  if (compression <= 0.0f) return 0.0f;
  // The stop adds to the spring: with 0.20 m travel, 0.25 m compression loads the spring by 0.25
  // and the stop by 0.05.
  const float spring = s.stiffness * compression + s.bumpStopStiffness * std::max(compression - s.travel, 0.0f);
  const float damping = (compressionSpeed > 0.0f ? s.bumpDamping : s.reboundDamping) * compressionSpeed;
  return std::max(spring + damping, 0.0f);
}

AxleLoads axleLoads(const SuspensionSettings& s, const SuspensionState& left, const SuspensionState& right) {
  const float leftCompression = left.grounded ? left.compression : 0.0f;
  const float rightCompression = right.grounded ? right.compression : 0.0f;
  const float bar = s.antiRollStiffness * (leftCompression - rightCompression);
  AxleLoads loads;
  // Clamped again, since the bar can take more than this side carries.
  if (left.grounded) loads.left = std::max(suspensionForce(s, left.compression, left.compressionSpeed) + bar, 0.0f);
  if (right.grounded) {
    loads.right = std::max(suspensionForce(s, right.compression, right.compressionSpeed) - bar, 0.0f);
  }
  return loads;
}

}  // namespace cd::engine::vehicle
