/*
 * Builds one setup from the control mode and sensitivity in Globals at start and hands it, with
 * the five buttons, to the player's car. After that only the buttons' visibility is kept up, once
 * a frame. Globals is read just that once, so a later change there reaches neither the car nor the
 * buttons.
 */
#include "controls/driving_options.h"

#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "race/game_manager.h"
#include "state/globals.h"

namespace cd {

DrivingSetup DrivingOptions::setupFor(ControlMode mode, float sensitivity) {
  // An infinite value counts as neutral too, not as the nearer end. Dividing by 0.5 below maps
  // 0..1 to a gain of 0..2: 0.75 gives 1.5.
  const float held = std::isfinite(sensitivity) ? math::clamp01(sensitivity) : neutralSensitivity;
  DrivingSetup setup;
  setup.tiltSensitivity = held / neutralSensitivity;
  if (mode == ControlMode::TILT) {
    setup.steeringSource = SteeringSource::Tilt;
    setup.steeringButtonsShown = false;
  }
  return setup;
}

void DrivingOptions::start() {
  setup_ = setupFor(Globals::controlMode, Globals::sensitivity);
  // Comes before the search for the car, so the buttons are right even when the early return is
  // taken.
  showButtons();
  GameObject manager = GameObject::find("GameManager");
  const GameManager* race = manager ? manager.getComponent<GameManager>().get() : nullptr;
  VehicleController* car = race ? race->ourCar.getComponent<VehicleController>().get() : nullptr;
  if (!car) {
    Log::warning("no player's car under \"GameManager\": the driving options reach no car");
    return;
  }
  apply(*car, setup_);
}

void DrivingOptions::update() { showButtons(); }

void DrivingOptions::apply(VehicleController& car, const DrivingSetup& setup) const {
  car.steeringSource = setup.steeringSource;
  car.tiltSensitivity = setup.tiltSensitivity;
  car.steerLeftButton = steerLeftButton;
  car.steerRightButton = steerRightButton;
  car.throttleButton = throttleButton;
  car.brakeButton = brakeButton;
  car.handbrakeButton = handbrakeButton;
}

void DrivingOptions::showButtons() const {
  const bool touch = Input::touchKnown();
  const auto show = [](const Ref<DrivingButton>& button, bool shown) {
    GameObject object = button.gameObject();
    // Runs every frame, so setActive is called only on a change.
    if (object && object.activeSelf() != shown) object.setActive(shown);
  };
  show(steerLeftButton, touch && setup_.steeringButtonsShown);
  show(steerRightButton, touch && setup_.steeringButtonsShown);
  show(throttleButton, touch);
  show(brakeButton, touch);
  show(handbrakeButton, touch);
}

}  // namespace cd
