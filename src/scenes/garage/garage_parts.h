#pragma once
// The builders of the garage scene's parts: the showroom, the cars, the camera's path and the
// interface, bound to a controller that is created after them.

#include <functional>
#include <memory>
#include <vector>

#include "garage/garage_controller.h"
#include "platform/object.h"

namespace cd {
class CarProperty;
}

namespace cd::scenes::garage {

/// Hands out control handlers for the garage controller before it exists: the scene creates
/// the controller last, so that the cars and the picker start before it.
class LateController {
 public:
  using Operation = void (GarageController::*)();

  std::function<void()> operator()(Operation operation) const;
  /// Every handler handed out calls this controller from now on.
  void set(GarageController& controller) const { *controller_ = controller; }

 private:
  std::shared_ptr<Ref<GarageController>> controller_ = std::make_shared<Ref<GarageController>>();
};

/// The stand's four invisible wheel pivots in the controller's order: front right, front
/// left, rear right, rear left.
struct StandWheels {
  GameObject frontRight, frontLeft, rearRight, rearLeft;
};

/// Floor, walls, lights and the turntable stand with its four wheel pivots; the stand is
/// where the cars go.
GameObject buildShowroom(StandWheels& wheels);

/// The main camera on a closed path round the stand, moved by "CameraPathController".
void buildCameraPath();

/// The six display cars on the stand, all inactive, each with the CarProperty (on an
/// object of its own, active) that the controller lists, and its wheels following the
/// stand's pivots.
std::vector<Ref<CarProperty>> buildCars(GameObject stand, const StandWheels& wheels);

/// What the controller is given of the interface.
struct GarageInterface {
  GameObject freeDialog, shopDialog, congratsRewardDialog, congratsRewardDialog2500;
  Ref<Slider> frontSuspension, rearSuspension;
  Ref<Button> rateMe;
  Ref<Label> totalMoney;  ///< the purse, which the shop's video reward also updates
  GameObject freeButton;  ///< shown by the shop when a video is ready as it opens
};

/// The HUD (purse, price, lock with its buy button, browsing, play, menu, shop, free coins,
/// rate-me, the suspension sliders) and the paint picker.
GarageInterface buildInterface(const LateController& controller);

/// The four dialogs, closed; the shop's holds the video panel that pays into the purse.
void buildDialogs(const LateController& controller, GarageInterface& ui);

}  // namespace cd::scenes::garage
