#pragma once
// Steering: the driver's input rate-limited toward its target (back to centre faster than
// away from it), and a lock that falls with speed, except toward the front axle's direction
// of travel, so counter-steer through a slide is there at any speed.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

/// Lock (degrees) at `speed` m/s: lockAtRest at rest, falling steeply at first and then
/// ever slower to lockAtSpeed at lockSpeed, and no lower.
float speedLock(const SteeringSettings& steering, float speed);

/// The wheels' angle (degrees) for the smoothed `input` (-1..1): the lock toward its side,
/// and for what the input leaves free, selfAlign's share of the travel angle (within
/// counterSteerLock) while the front slides out, the travel pointing against `yawRate`
/// (rad/s, positive right). In a plain turn the travel points into it and nothing trails,
/// or the free wheels would tighten the turn that turned them.
float wheelAngle(const SteeringSettings& steering, float input, float speed, float travelAngle, float yawRate);

/// Lock (degrees) for steering to the side of `direction`'s sign at `speed` m/s with the
/// front axle travelling at `travelAngle` (degrees from the heading, positive right): the
/// speed's lock, and toward the travel the travel angle and the margin, up to
/// counterSteerLock.
float steeringLock(const SteeringSettings& steering, float speed, float travelAngle, float direction);

/// The smoothed input after `dt` seconds of moving from `current` toward `target` (-1..1).
float smoothSteering(const SteeringSettings& steering, float current, float target, float dt);

class Steering {
 public:
  explicit Steering(const SteeringSettings& settings) : settings_(settings) {}

  /// Takes the driver's steer (-1..1, positive right) over `dt` seconds at `speed` m/s;
  /// `travelAngle` is where the front axle moves relative to the car's heading (degrees,
  /// positive right, 0 when not moving forward) and `yawRate` the body's (rad/s, positive
  /// right). Returns the wheels' angle in degrees.
  float update(float dt, float target, float speed, float travelAngle, float yawRate);

  float input() const { return input_; }
  float angle() const { return angle_; }

 private:
  SteeringSettings settings_;
  float input_ = 0.0f;
  float angle_ = 0.0f;
};

}  // namespace cd::engine::vehicle
