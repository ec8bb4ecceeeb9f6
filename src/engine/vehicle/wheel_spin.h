#pragma once
// A wheel's spin over one sub-step. The tyre is stiff against the wheel's small inertia, so
// the tyre's pull is taken implicitly; brakes act as friction on the spin.

#include "engine/vehicle/contact_patch.h"
#include "engine/vehicle/differential.h"

namespace cd::engine::vehicle {

struct SpinStep {
  float spin = 0.0f;     ///< rad/s, positive rolling forward
  float inertia = 0.0f;  ///< kg m² the wheel shows over the sub-step: its own and the tyre's stiffness
};

/// Spin after `substep` seconds of `driveTorque` (N m) and the tyre's pull as sampled at
/// the current spin, for a wheel of `inertia` kg m² and `radius` m.
SpinStep spinAfterDrive(float spin, float inertia, float radius, float driveTorque, const ContactPatch::Sample& tyre,
                        float substep);

struct AxleStep {
  SpinStep left;
  SpinStep right;
};

/// The two driven wheels over one sub-step, each as spinAfterDrive with half the axle's
/// drive torque, joined by the engine's inertia at the axle (kg m²): the wheels feel it
/// turning together, not turning one against the other. The inertias given are the wheels'
/// own with their tyres; the engine's is in neither.
AxleStep spinAfterAxleDrive(AxleSpins spins, float wheelInertia, float radius, float axleTorque, float engineInertia,
                            const ContactPatch::Sample& leftTyre, const ContactPatch::Sample& rightTyre, float substep);

/// Spin after `substep` seconds of `brakeTorque` (N m, not negative) on a wheel showing
/// `inertia` (the one spinAfterDrive gives, so the brake meets the tyre as the drive does):
/// it slows the wheel toward standstill, never through it, so a wheel it holds stays held.
float spinAfterBrake(float spin, float inertia, float brakeTorque, float substep);

}  // namespace cd::engine::vehicle
