/*
 * Reduces raw controls to pedal and steering values within fixed ranges, replacing non-finite
 * numbers before clamping because a NaN would pass through comparisons.
 */
#include "engine/vehicle/driver_input.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace cd::engine::vehicle {

namespace {
float number(float v) { return std::isfinite(v) ? v : 0.0f; }
float button(bool down) { return down ? 1.0f : 0.0f; }
}  // namespace

DriverInput mapDrivingControls(const DrivingControls& c) {
  const float vertical = math::clamp(number(c.verticalAxis), -1.0f, 1.0f);
  DriverInput input;
  // One axis serves both pedals: at -0.4 the throttle part is 0 and the brake part 0.4.
  input.throttle = std::max(std::max(vertical, 0.0f), button(c.throttle));
  input.brake = std::max(std::max(-vertical, 0.0f), button(c.brake));
  input.handbrake = button(c.handbrake);
  const float horizontal = math::clamp(number(c.horizontalAxis), -1.0f, 1.0f);
  const float tilt = math::clamp(number(c.tilt), -1.0f, 1.0f);
  // Axis 0.5, tilt 0.3 and the left button sum to -0.2; both buttons together cancel.
  input.steer = math::clamp(horizontal + tilt + button(c.steerRight) - button(c.steerLeft), -1.0f, 1.0f);
  return input;
}

float tiltSteering(float accelerometerX, float sensitivity) {
  // Checked after the product, so an overflow to infinity also counts as 0.
  return math::clamp(number(accelerometerX * sensitivity), -1.0f, 1.0f);
}

DriverInput sanitized(DriverInput input) {
  return {math::clamp01(number(input.throttle)), math::clamp01(number(input.brake)),
          math::clamp01(number(input.handbrake)), math::clamp(number(input.steer), -1.0f, 1.0f)};
}

}  // namespace cd::engine::vehicle
