/*
 * Assembles the garage in order of dependency: showroom, camera path, cars, interface, dialogs and
 * last the controller, which is given what they made. The controls exist before their controller,
 * so their handlers look it up through a shared slot that set() fills.
 */
#include "garage/garage_controller.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/scene_builders.h"

namespace cd::scenes {

std::function<void()> garage::LateController::operator()(Operation operation) const {
  // The lambda copies the shared pointer, not the handle inside it, so a handler made before set()
  // still finds the controller afterwards. Until then the slot is empty and a press does nothing.
  return [controller = controller_, operation] {
    if (GarageController* c = controller->get()) (c->*operation)();
  };
}

void buildGarage() {
  garage::StandWheels wheels;
  GameObject stand = garage::buildShowroom(wheels);
  garage::buildCameraPath();
  // The cars' properties and the paint picker start before the controller, which is created
  // after them: its start shows the stored paint through the picker.
  std::vector<Ref<CarProperty>> cars = garage::buildCars(stand, wheels);
  const garage::LateController late;
  garage::GarageInterface ui = garage::buildInterface(late);
  garage::buildDialogs(late, ui);

  GarageController& controller = GameObject::create("GarageController").addComponent<GarageController>();
  late.set(controller);
  // buildCars added these in order of car number, so entry i has carID i.
  controller.carProperties = std::move(cars);
  controller.freeDialog = ui.freeDialog;
  controller.shopDialog = ui.shopDialog;
  controller.congratsRewardDialog = ui.congratsRewardDialog;
  controller.congratsRewardDialog2500 = ui.congratsRewardDialog2500;
  controller.frontRight = wheels.frontRight;
  controller.frontLeft = wheels.frontLeft;
  controller.rearRight = wheels.rearRight;
  controller.rearLeft = wheels.rearLeft;
  controller.frontSuspensionSlider = ui.frontSuspension;
  controller.rearSuspensionSlider = ui.rearSuspension;
  controller.rateMeButton = ui.rateMe;
}

}  // namespace cd::scenes
