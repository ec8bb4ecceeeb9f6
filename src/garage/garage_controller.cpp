/*
 * Awake finds the scene objects by name, and start then loads the cars, shows the selected one and
 * refreshes the labels. The shared state is curCarNo: show changes it, current turns it into a car
 * or null, and updateGUI derives the lock, price, paint panel and play button from it. Purchases
 * and rewards change Globals, save through SaveManager and call updateGUI again. Dialogs pass
 * through openDialog and closeDialog, which also switch the camera path off and on. Leaving the
 * garage names the next scene in Globals before loading the loader.
 */
#include "garage/garage_controller.h"

#include <string>

#include "controls/camera_path_controller.h"
#include "garage/car_property.h"
#include "garage/my_color_picker.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "state/globals.h"
#include "state/save_manager.h"

namespace cd {

namespace {

constexpr float lockedPanelX = 5000.0f;
constexpr float rateMeCongratsDelay = 0.55f;  // s

// An object that isn't in the scene yields an empty Ref, so users of the result test it first.
template <class T>
Ref<T> componentOn(const char* name) {
  GameObject o = GameObject::find(name);
  return o ? o.getComponent<T>() : Ref<T>{};
}

void setText(const Ref<Label>& label, std::string text) {
  if (Label* l = label.get()) l->text = std::move(text);
}

/// Wheel heights of a suspension slider's value 0..1: -0.18 m up to -0.48 m.
void setWheelHeight(GameObject wheel, float value) {
  Vector3 at = wheel.localPosition();
  // A slider at 0.5 gives 0.5 * -0.3 - 0.18 = -0.33 m. Only y is replaced; x and z keep their
  // values.
  at.y = value * -0.3f - 0.18f;
  wheel.setLocalPosition(at);
}

}  // namespace

// These lookups have to precede start, whose updateGUI call already uses the labels, lock, panel
// and play button.
void GarageController::awake() {
  cameraPathController = componentOn<CameraPathController>("CameraPathController");
  carLock = GameObject::find("Car_Lock");
  carMoneyLabel = componentOn<Label>("Label_Car_Money");
  totalMoney = componentOn<Label>("Label_Total_Money");
  playButton = componentOn<Button>("Button_Play");
  multiColorThumb = GameObject::find("ColorPicker_Thumb");
  multiColorPanel = GameObject::find("ColorPicker_Panel");
}

void GarageController::start() {
  if (Ref<AudioSource> music = componentOn<AudioSource>("MenuMusic")) music->volume = 0.6f;
  // Loaded before updateGUI below asks whether the selected car is available.
  SaveManager::LoadCars();
  curCarNo = Globals::selectedCar;
  CarProperty* car = current();
  if (car) car->carObject.setActive(true);
  if (car) {
    if (MyColorPicker* picker = MyColorPicker::Instance()) picker->SetThumbPosition(car->curCustomColorPos);
  }
  updateGUI();
  shopDialog.setActive(false);
  if (Button* rate = rateMeButton.get()) rate->enabled = !Globals::appRated;
}

void GarageController::update() {
  if (!Input::getKeyDown(Key::Escape)) return;
  if (activeDialog) {
    closeDialog(activeDialog);
  } else {
    menuPressed();
  }
}

void GarageController::describe(FieldWriter& out) const {
  out.integer("curCarNo", curCarNo);
  out.object("activeDialog", activeDialog);
}

// Null when the number lies outside the list or its entry is empty, so callers test the result.
// The sign is checked before the cast for the same reason as the upper bound: both guard the
// index.
CarProperty* GarageController::current() const {
  if (curCarNo < 0 || static_cast<std::size_t>(curCarNo) >= carProperties.size()) return nullptr;
  return carProperties[static_cast<std::size_t>(curCarNo)].get();
}

void GarageController::updateGUI() {
  setText(totalMoney, std::to_string(Globals::totalMoney));
  const CarProperty* car = current();
  // No current car counts as locked: the lock shows, the price is blank and play is disabled.
  const bool unlocked = car && car->Available();
  setText(carMoneyLabel, car ? std::to_string(car->carPrice) : std::string{});
  carLock.setActive(!unlocked);
  Vector3 panel = multiColorPanel.localPosition();
  // A locked car's paint panel is moved aside to x 5000 and stays active; unlocking brings it back
  // to 0.
  panel.x = unlocked ? 0.0f : lockedPanelX;
  multiColorPanel.setLocalPosition(panel);
  if (Button* play = playButton.get()) play->enabled = unlocked;
}

void GarageController::show(std::int32_t number) {
  // The old car must be hidden before curCarNo changes, because current finds it through that
  // number.
  if (CarProperty* old = current()) old->carObject.setActive(false);
  curCarNo = number;
  CarProperty* car = current();
  if (car) {
    car->carObject.setActive(true);
    // The thumb follows the newly shown car, so the picker starts from that car's own paint
    // position.
    if (MyColorPicker* picker = MyColorPicker::Instance()) picker->SetThumbPosition(car->curCustomColorPos);
  }
  updateGUI();
}

void GarageController::nextPressed() {
  if (curCarNo == 5) return;
  const auto last = static_cast<std::int32_t>(carProperties.size()) - 1;
  // Stops at the end of the list: with four cars last is 3, so a press at 2 shows 3 and a press at
  // 3 shows 3 again.
  show(curCarNo + 1 < last ? curCarNo + 1 : last);
}

void GarageController::prevPressed() {
  if (curCarNo == 0) return;
  show(curCarNo - 1 > 0 ? curCarNo - 1 : 0);
}

void GarageController::buyCar() {
  CarProperty* car = current();
  // A car list longer than the unlock flags would write past them.
  if (!car || static_cast<std::size_t>(curCarNo) >= Globals::availableCars.size()) return;
  // A purse equal to the price is enough and ends at 0; a smaller one opens the shop and changes
  // nothing.
  if (Globals::totalMoney < car->carPrice) {
    openDialog(shopDialog);
    return;
  }
  Globals::totalMoney -= car->carPrice;
  // The flag is set by list position, whereas CarProperty::Available reads it by carID, so a car's
  // place in the list has to equal its carID.
  Globals::availableCars[static_cast<std::size_t>(curCarNo)] = true;
  // Both saves follow both changes, so the stored unlock and the stored purse reflect the
  // purchase.
  SaveManager::SaveCars();
  SaveManager::SaveMoney();
  updateGUI();
}

void GarageController::playPressed() {
  if (CarProperty* car = current()) {
    // The paint is taken from where the thumb stands now, which covers moves made since the car
    // was shown, and is stored before the scene changes.
    car->curCustomColorPos = multiColorThumb.localPosition();
    SaveManager::saveCarCustomColor(car->carID, car->curCustomColorPos);
  }
  Globals::sceneToLoad = "city";
  Globals::selectedCar = curCarNo;
  SceneManager::loadScene("loader");
}

void GarageController::menuPressed() {
  Globals::sceneToLoad = "menu";
  SceneManager::loadScene("loader");
}

void GarageController::OnMultiColorChange() {
  const MyColorPicker* picker = MyColorPicker::Instance();
  const CarProperty* car = current();
  if (!picker || !car) return;
  const Color paint = picker->Value();
  // The colour goes to the shared material, so everything drawn with that material changes along
  // with this body. Globals::carColor keeps the same paint beyond this scene.
  if (Ref<MeshRenderer> body = car->carMesh.getComponent<MeshRenderer>()) body->setSharedMaterialColor(paint);
  Globals::carColor = paint;
}

void GarageController::OnFrontSliderChanged() {
  // Without a slider the value is 0, which puts both front wheels at -0.18 m.
  const float value = frontSuspensionSlider ? frontSuspensionSlider->value() : 0.0f;
  setWheelHeight(frontRight, value);
  setWheelHeight(frontLeft, value);
}

void GarageController::OnRearSliderChanged() {
  const float value = rearSuspensionSlider ? rearSuspensionSlider->value() : 0.0f;
  setWheelHeight(rearRight, value);
  setWheelHeight(rearLeft, value);
}

void GarageController::openDialog(GameObject dialog) {
  if (activeDialog) activeDialog.setActive(false);
  dialog.setActive(true);
  activeDialog = dialog;
  // The camera path is off while a dialog is open; closeDialog turns it on again.
  if (CameraPathController* path = cameraPathController.get()) path->isEnabled = false;
}

void GarageController::closeDialog(GameObject dialog) {
  dialog.setActive(false);
  activeDialog = {};
  if (CameraPathController* path = cameraPathController.get()) path->isEnabled = true;
}

void GarageController::freePressed() { openDialog(freeDialog); }
void GarageController::closeFreePressed() { closeDialog(freeDialog); }
void GarageController::shopPressed() { openDialog(shopDialog); }
void GarageController::closeShopPressed() { closeDialog(shopDialog); }
void GarageController::videoFinished() { openDialog(congratsRewardDialog); }

void GarageController::closeCongratsPressed() {
  closeDialog(congratsRewardDialog);
  // Opened after the close, which has just re-enabled the camera path, so the path ends up off
  // again with freeDialog recorded as open.
  openDialog(freeDialog);
}

void GarageController::closeCongrats2500Pressed() { closeDialog(congratsRewardDialog2500); }

void GarageController::RateMePressed() {
  if (Button* rate = rateMeButton.get()) rate->enabled = false;
  Globals::appRated = true;
  SaveManager::AddMoney(rateMeReward);
  SaveManager::SaveSettings();
  Globals::goToAppPage();
  startRoutine(waitAndOpenCongrats());
  // Refreshes the purse label after the reward without waiting for the delayed dialog.
  updateGUI();
}

Routine GarageController::waitAndOpenCongrats() {
  co_await WaitSeconds{rateMeCongratsDelay};
  openDialog(congratsRewardDialog2500);
}

}  // namespace cd
