#pragma once
// A wheel's spin over one sub-step. The tyre is stiff against the wheel's small inertia, so
// the tyre's pull is taken implicitly; brakes act as friction on the spin.

#include "engine/vehicle/contact_patch.h"

namespace cd::engine::vehicle {

/// Spin (rad/s, positive rolling forward) after `substep` seconds of `driveTorque` (N m) and
/// the tyre's pull as sampled at the current spin, for a wheel of `inertia` kg m² and
/// `radius` m.
float spinAfterDrive(float spin, float inertia, float radius, float driveTorque, const ContactPatch::Sample& tyre,
                     float substep);

/// Spin after `substep` seconds of `brakeTorque` (N m, not negative): it slows the wheel
/// toward standstill, never through it, so a wheel it holds stays held.
float spinAfterBrake(float spin, float inertia, float brakeTorque, float substep);

}  // namespace cd::engine::vehicle
