/*
 * Advances wheel spin over one sub-step, first under drive and tyre pull, then under brakes. The
 * drive steps return the new spin with the inertia the wheel showed, and the brake step takes that
 * inertia.
 */
#include "engine/vehicle/wheel_spin.h"

#include <cmath>

namespace cd::engine::vehicle {

SpinStep spinAfterDrive(float spin, float inertia, float radius, float driveTorque, const ContactPatch::Sample& tyre,
                        float substep) {
  // Backward Euler in the tyre's linearised pull: I dw = h (T - r F(w + dw)).
  const float torque = driveTorque - radius * tyre.force.longitudinal;
  // A stiffer tyre counts as extra inertia: 1 + 0.01 * 0.3 * 0.3 * 1000 gives 1.9, so the spin
  // changes by about half as much.
  const float shown = inertia + substep * radius * radius * tyre.surfaceSpeedStiffness;
  return {spin + substep * torque / shown, shown};
}

AxleStep spinAfterAxleDrive(AxleSpins spins, float wheelInertia, float radius, float axleTorque, float engineInertia,
                            const ContactPatch::Sample& leftTyre, const ContactPatch::Sample& rightTyre,
                            float substep) {
  const float h = substep;
  const float left = wheelInertia + h * radius * radius * leftTyre.surfaceSpeedStiffness;
  const float right = wheelInertia + h * radius * radius * rightTyre.surfaceSpeedStiffness;
  const float leftTorque = 0.5f * axleTorque - radius * leftTyre.force.longitudinal;
  const float rightTorque = 0.5f * axleTorque - radius * rightTyre.force.longitudinal;
  // The inertia matrix [[left + s, s], [s, right + s]], s a quarter of the engine's.
  const float shared = 0.25f * engineInertia;
  // This is (left + s)(right + s) - s * s multiplied out; the s * s terms cancel, so no large
  // squares are subtracted.
  const float det = left * right + shared * (left + right);
  return {{spins.left + h * ((right + shared) * leftTorque - shared * rightTorque) / det, left},
          {spins.right + h * ((left + shared) * rightTorque - shared * leftTorque) / det, right}};
}

float spinAfterBrake(float spin, float inertia, float brakeTorque, float substep) {
  const float slowing = brakeTorque * substep / inertia;
  // With slowing at 2, a spin of 1.5 stops at 0 instead of reversing to -0.5.
  if (std::fabs(spin) <= slowing) return 0.0f;
  return spin > 0.0f ? spin - slowing : spin + slowing;
}

}  // namespace cd::engine::vehicle
