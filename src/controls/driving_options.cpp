/*
 * Carries the chosen control mode and sensitivity into the player's car once, at start. setupFor
 * turns the two globals into a setup without touching the scene; start looks the car up through
 * the game manager, and apply writes the setup and the buttons to it. The manager must already
 * hold its car by then.
 */
#include "controls/driving_options.h"

#include <cmath>

#include "platform/log.h"
#include "race/game_manager.h"
#include "state/globals.h"

namespace cd {

DrivingSetup DrivingOptions::setupFor(ControlMode mode, float sensitivity) {
  // Infinity also counts as neutral here, not as the nearer end.
  const float held = std::isfinite(sensitivity) ? math::clamp01(sensitivity) : neutralSensitivity;
  DrivingSetup setup;
  // 0.5 gives 1, 0.8 gives 1.6 and the top of the slider gives 2.
  setup.tiltSensitivity = held / neutralSensitivity;
  if (mode == ControlMode::TILT) {
    setup.steeringSource = SteeringSource::Tilt;
    setup.steeringButtonsShown = false;
  }
  return setup;
}

void DrivingOptions::start() {
  const DrivingSetup setup = setupFor(Globals::controlMode, Globals::sensitivity);
  GameObject manager = GameObject::find("GameManager");
  const GameManager* race = manager ? manager.getComponent<GameManager>().get() : nullptr;
  VehicleController* car = race ? race->ourCar.getComponent<VehicleController>().get() : nullptr;
  // Null when the manager, its component or the car is absent; the steering buttons still follow
  // the mode.
  if (!car) {
    Log::warning("no player's car under \"GameManager\": the driving options reach no car");
    showSteeringButtons(setup.steeringButtonsShown);
    return;
  }
  apply(*car, setup);
}

void DrivingOptions::apply(VehicleController& car, const DrivingSetup& setup) const {
  car.steeringSource = setup.steeringSource;
  car.tiltSensitivity = setup.tiltSensitivity;
  car.steerLeftButton = steerLeftButton;
  car.steerRightButton = steerRightButton;
  car.throttleButton = throttleButton;
  car.brakeButton = brakeButton;
  car.handbrakeButton = handbrakeButton;
  showSteeringButtons(setup.steeringButtonsShown);
}

void DrivingOptions::showSteeringButtons(bool shown) const {
  steerLeftButton.gameObject().setActive(shown);
  steerRightButton.gameObject().setActive(shown);
}

}  // namespace cd
