#pragma once
// A ray-cast wheel's suspension: spring, damper and bump stop, and the anti-roll bar
// across an axle.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct SuspensionState {
  bool grounded = false;
  float compression = 0.0f;       ///< m from full droop
  float compressionSpeed = 0.0f;  ///< m/s, positive while compressing
};

/// Force (N) pushing wheel and body apart: the spring, the bump or rebound damper and, past
/// the travel, the bump stop. Never negative: a ray-cast wheel cannot pull the car down.
float suspensionForce(const SuspensionSettings& suspension, float compression, float compressionSpeed);

struct AxleLoads {
  float left = 0.0f;   ///< N
  float right = 0.0f;  ///< N
};

/// Both wheels of an axle with the anti-roll bar, which adds to the more compressed side
/// what it takes from the other. A wheel off the ground carries nothing; its droop still
/// twists the bar against the wheel that is down.
AxleLoads axleLoads(const SuspensionSettings& suspension, const SuspensionState& left, const SuspensionState& right);

}  // namespace cd::engine::vehicle
