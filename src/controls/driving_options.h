#pragma once
// The player's car in the race reads its driver as the options say: on-screen steering
// buttons for TOUCH, the accelerometer for TILT; the pedals and the keys work in both.
// The on-screen buttons show only where a touch is known: a desktop player drives by keys.

#include "platform/behaviour.h"
#include "platform/vehicle.h"
#include "state/control_mode.h"

namespace cd {

/// How the car reads its driver for one choice of control mode and sensitivity.
struct DrivingSetup {
  SteeringSource steeringSource = SteeringSource::Controls;
  float tiltSensitivity = 1.0f;
  bool steeringButtonsShown = true;
};

/// Set up by the race scene with its on-screen driving buttons. At start it hands them to the
/// car that "GameManager" created and sets the steering from Globals.
class DrivingOptions : public Behaviour {
 public:
  /// The slider's value that gives the vehicle package's own tilt gain, 1.
  static constexpr float neutralSensitivity = 0.5f;

  /// A sensitivity outside the slider's 0..1 is held at the nearer end; one that is not a
  /// number counts as neutral.
  static DrivingSetup setupFor(ControlMode mode, float sensitivity);

  Ref<DrivingButton> steerLeftButton;
  Ref<DrivingButton> steerRightButton;
  Ref<DrivingButton> throttleButton;
  Ref<DrivingButton> brakeButton;
  Ref<DrivingButton> handbrakeButton;

  void start() override;
  /// A first touch in the middle of a race brings the buttons in at once.
  void update() override;

 private:
  /// The buttons and the setup go to car.
  void apply(VehicleController& car, const DrivingSetup& setup) const;
  void showButtons() const;

  DrivingSetup setup_;
};

}  // namespace cd
