/*
 * Gives the chase camera its car once at start, then swaps the two cameras whenever the camera
 * action or the button calls cameraPressed(). The flag chaseInUse_ alone decides which way a swap
 * goes, so the scene has to begin with the follow camera in use.
 */
#include "controls/race_camera_switch.h"

#include "controls/camera_smooth_look_at.h"
#include "controls/my_smooth_follow.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "race/game_manager.h"

namespace cd {

void RaceCameraSwitch::start() {
  GameObject manager = GameObject::find("GameManager");
  const GameManager* race = manager ? manager.getComponent<GameManager>().get() : nullptr;
  if (!race || !race->ourCar) {
    Log::warning("no player's car under \"GameManager\": the chase camera follows nothing");
    return;
  }
  // Each component is looked up by itself: if one is missing, the other still gets the car.
  if (Ref<MySmoothFollow> follow = chaseCamera.getComponent<MySmoothFollow>()) follow->setTarget(race->ourCar);
  if (Ref<CameraSmoothLookAt> look = chaseCamera.getComponent<CameraSmoothLookAt>()) look->targetObj = race->ourCar;
}

void RaceCameraSwitch::update() {
  if (Input::getActionDown(DrivingAction::Camera)) cameraPressed();
}

void RaceCameraSwitch::cameraPressed() {
  chaseInUse_ = !chaseInUse_;
  if (chaseInUse_) {
    use(chaseCamera, followCamera);
  } else {
    use(followCamera, chaseCamera);
  }
}

void RaceCameraSwitch::use(GameObject inUse, GameObject unused) {
  // The old camera gives up its enabled flag and tag before the new one takes them, so the two
  // never hold either at the same time.
  if (Ref<Camera> camera = unused.getComponent<Camera>()) camera->enabled = false;
  unused.setTag(untagged);
  inUse.setTag(Camera::mainTag);
  if (Ref<Camera> camera = inUse.getComponent<Camera>()) camera->enabled = true;
}

void RaceCameraSwitch::describe(FieldWriter& out) const {
  out.object("followCamera", followCamera);
  out.object("chaseCamera", chaseCamera);
  out.boolean("chaseInUse", chaseInUse_);
}

}  // namespace cd
