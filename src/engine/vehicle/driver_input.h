#pragma once
// What the driver asks of the car, and how keys, axes, buttons and tilt map onto it.

namespace cd::engine::vehicle {

struct DriverInput {
  float throttle = 0.0f;   ///< 0..1
  float brake = 0.0f;      ///< 0..1; at a standstill, held, it means reverse
  float handbrake = 0.0f;  ///< 0..1
  float steer = 0.0f;      ///< -1..1, positive right
};

/// The raw controls of one frame: axes in -1..1 (vertical up = throttle, down = brake;
/// horizontal right = steer right), the tilt's steering and buttons, from keys or on-screen pedals.
struct DrivingControls {
  float verticalAxis = 0.0f;
  float horizontalAxis = 0.0f;
  float tilt = 0.0f;  ///< -1..1, as tiltSteering gives it; 0 when steering by the controls
  bool throttle = false;
  bool brake = false;
  bool handbrake = false;
  bool steerLeft = false;
  bool steerRight = false;
};

/// Pedals take the stronger of axis and button; steer is axis plus tilt plus buttons, clamped.
/// Values that are not numbers count as 0.
DriverInput mapDrivingControls(const DrivingControls& controls);

/// Tilt steering: the accelerometer's x (in g) times `sensitivity`, clamped to -1..1.
float tiltSteering(float accelerometerX, float sensitivity);

/// `input` with every value in its range; values that are not numbers become 0.
DriverInput sanitized(DriverInput input);

}  // namespace cd::engine::vehicle
