#pragma once
// The engine's torque over rpm and throttle.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

/// Torque (N m) at full throttle: idle torque at and below idle, rising to the peak with
/// zero slope there, falling to the redline torque; none above the redline (the limiter).
float fullThrottleTorque(const EngineSettings& engine, float rpm);

/// Torque at a throttle of 0..1: that share of full torque, less engine braking (growing
/// with rpm) for the closed share.
float engineTorque(const EngineSettings& engine, float rpm, float throttle);

}  // namespace cd::engine::vehicle
