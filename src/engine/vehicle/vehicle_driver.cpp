/*
 * Gathers axes, held buttons and device tilt into one DrivingCommand. Pointer events set and clear
 * each DrivingButton's flag; readDriver() polls those flags along with Input, and
 * mapDrivingControls() merges the result.
 */
#include "engine/vehicle/driver_input.h"
#include "platform/input.h"
#include "platform/vehicle.h"

namespace cd {

void DrivingButton::onPointerDown(const PointerEvent& /*event*/) { held_ = true; }
void DrivingButton::onPointerUp(const PointerEvent& /*event*/) { held_ = false; }
// Without this, a button disabled while pressed could miss its pointer-up and stay held.
void DrivingButton::onDisable() { held_ = false; }

DrivingCommand VehicleController::readDriver() const {
  const auto held = [](const Ref<DrivingButton>& button) {
    const DrivingButton* b = button.get();
    return b && b->held();
  };
  engine::vehicle::DrivingControls controls;
  controls.verticalAxis = Input::getAxis("Vertical");
  controls.throttle = held(throttleButton);
  controls.brake = held(brakeButton);
  controls.handbrake = Input::getAction(DrivingAction::Handbrake) || held(handbrakeButton);
  // The keys steer in either mode: a tilting player can still correct with them.
  controls.horizontalAxis = Input::getAxis("Horizontal");
  // Only the chosen source is filled in: the steering buttons or the tilt. The other keeps its
  // DrivingControls default.
  if (steeringSource == SteeringSource::Controls) {
    controls.steerLeft = held(steerLeftButton);
    controls.steerRight = held(steerRightButton);
  } else {
    controls.tilt = engine::vehicle::tiltSteering(Input::acceleration().x, tiltSensitivity);
  }
  const engine::vehicle::DriverInput input = engine::vehicle::mapDrivingControls(controls);
  return {input.throttle, input.brake, input.handbrake, input.steer};
}

}  // namespace cd
