#include "engine/vehicle/wheel_spin.h"

#include <cmath>

namespace cd::engine::vehicle {

SpinStep spinAfterDrive(float spin, float inertia, float radius, float driveTorque, const ContactPatch::Sample& tyre,
                        float substep) {
  // Backward Euler in the tyre's linearised pull: I dw = h (T - r F(w + dw)).
  const float torque = driveTorque - radius * tyre.force.longitudinal;
  const float shown = inertia + substep * radius * radius * tyre.surfaceSpeedStiffness;
  return {spin + substep * torque / shown, shown};
}

float spinAfterBrake(float spin, float inertia, float brakeTorque, float substep) {
  const float slowing = brakeTorque * substep / inertia;
  if (std::fabs(spin) <= slowing) return 0.0f;
  return spin > 0.0f ? spin - slowing : spin + slowing;
}

}  // namespace cd::engine::vehicle
