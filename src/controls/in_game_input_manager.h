#pragma once
// The in-race input reader: a floating joystick on the left half of the screen and fire
// touches on the right, or the accelerometer, turned into two control values a frame.

#include "platform/behaviour.h"
#include "platform/math.h"

namespace cd {

/// A behaviour of the city scene. Screen points are pixels from the bottom-left corner.
/// The outputs are polled; the car itself drives from the vehicle package's own controls.
class InGameInputManager : public Behaviour {
 public:
  /// The joystick radius a screen with a known density gets, in inches.
  static constexpr float joystickInches = 0.3f;
  /// Touches at or left of this fraction of the screen width work the joystick.
  static constexpr float joystickSideFraction = 0.5f;
  /// Tilt gain on the acceleration in g, and the bound on the result before the scale.
  static constexpr float tiltGain = 3.0f;
  static constexpr float tiltLimit = 3.0f;
  /// 16/15: full tilt reads 3.2.
  static constexpr float tiltScale = 1.0666667f;
  /// The acceleration y at which the device rests: a vertical value of 0 there.
  static constexpr float restingAccelerationY = -0.47f;

  /// TOUCH: -1..1; TILT: -3.2..3.2.
  float horizontalTilt = 0.0f;
  float verticalTilt = 0.0f;
  /// True while a touch holds the joystick side.
  bool screenJoystickTouched = false;
  /// True in a frame in which a touch is on the fire side.
  bool screenFireTouched = false;
  /// Where the touch now holding the joystick came down; z is 0.
  Vector3 screenJoystickStartPoint;
  /// The knob: the start point moved by the clamped displacement; z is -1 once a frame ran.
  Vector3 screenJoystickLimitedPoint;

 private:
  /// Joystick radius as a fraction of the screen height.
  float joystickSize = 0.1f;
  /// Joystick displacement over the screen height, unclamped.
  float verticalAxis = 0.0f;
  float horizontalAxis = 0.0f;
  /// Per second: how fast a released joystick eases back to its centre.
  float returnDamping = 7.0f;
  /// Taken at creation; a later change of size or orientation is not followed.
  float screenWidth = 0.0f;
  float screenHeight = 0.0f;
  /// The last joystick displacement, pixels.
  float xDiff = 0.0f;
  float yDiff = 0.0f;

 public:
  bool IsPositionInJoystickSide(Vector2 position) const;

  void awake() override;
  void update() override;
  void describe(FieldWriter& out) const override;

 private:
  void readTouches(bool& joystickSeen, bool& fireSeen);
  void updateHorizontal();
  void updateVertical();
};

}  // namespace cd
