/*
 * Shapes full-throttle torque as two parabolas meeting at the peak, then blends it with engine
 * braking by throttle.
 */
#include "engine/vehicle/engine_curve.h"

#include <algorithm>

#include "platform/math.h"

namespace cd::engine::vehicle {

float fullThrottleTorque(const EngineSettings& e, float rpm) {
  if (rpm > e.redlineRpm) return 0.0f;
  if (rpm <= e.idleRpm) return e.idleTorque;
  if (rpm <= e.peakRpm) {
    const float rest = 1.0f - (rpm - e.idleRpm) / (e.peakRpm - e.idleRpm);
    // Halfway from idle to peak, rest is 0.5, so a quarter of the torque difference is still
    // missing.
    return e.peakTorque - (e.peakTorque - e.idleTorque) * rest * rest;
  }
  const float past = (rpm - e.peakRpm) / (e.redlineRpm - e.peakRpm);
  return e.peakTorque - (e.peakTorque - e.redlineTorque) * past * past;
}

float engineTorque(const EngineSettings& e, float rpm, float throttle) {
  throttle = math::clamp01(throttle);
  // Negative rpm counts as 0, so braking never turns into drive.
  const float braking = e.brakingTorque * std::max(rpm, 0.0f) / e.redlineRpm;
  return throttle * fullThrottleTorque(e, rpm) - (1.0f - throttle) * braking;
}

}  // namespace cd::engine::vehicle
