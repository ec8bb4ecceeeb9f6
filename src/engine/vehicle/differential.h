#pragma once
// The rear differential: how far it pulls the two driven wheels' spins together.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct AxleSpins {
  float left = 0.0f;   ///< rad/s
  float right = 0.0f;  ///< rad/s
};

/// Spins after one sub-step of `substep` seconds of the differential's locking, which moves
/// angular momentum from the faster wheel to the slower one: none when open, until they
/// match when locked, and at most (preload + lockRatio × |driveTorque|) × substep when
/// limited-slip. Inertias in kg m², drive torque in N m.
AxleSpins coupleAxle(const DifferentialSettings& differential, float driveTorque, float substep, AxleSpins spins,
                     float leftInertia, float rightInertia);

}  // namespace cd::engine::vehicle
