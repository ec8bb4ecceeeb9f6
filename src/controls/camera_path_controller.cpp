#include "controls/camera_path_controller.h"

#include "platform/input.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace cd {

namespace {

struct PrimaryPointer {
  bool pressed = false;  ///< went down this frame
  bool held = false;     ///< down this frame, including the frame it went down
  Vector2 position;      ///< pixels
};

// The mouse's left button; without it, the first touch stands in, as on a touch screen. A
// press the UI took (a slider, the colour field, a dialog) is none.
PrimaryPointer readPrimaryPointer() {
  if (Input::getMouseButton(0) || Input::getMouseButtonDown(0)) {
    if (UiPresses::pointerTaken()) return {};
    return {Input::getMouseButtonDown(0), Input::getMouseButton(0), Input::mousePosition()};
  }
  if (Input::touchCount() > 0) {
    const Touch touch = Input::getTouch(0);
    if (UiPresses::touchTaken(touch.fingerId)) return {};
    const bool lifted = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    return {touch.phase == TouchPhase::Began, !lifted, touch.position};
  }
  return {};
}

bool insideActiveRectangle(Vector2 p) {
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  return CameraPathController::activeLeft * width < p.x && p.x < CameraPathController::activeRight * width &&
         CameraPathController::activeBottom * height < p.y && p.y < CameraPathController::activeTop * height;
}

}  // namespace

void CameraPathController::start() { isEnabled = true; }

void CameraPathController::update() {
  if (!isEnabled) return;

  const PrimaryPointer pointer = readPrimaryPointer();
  if (pointer.pressed) firstTouchPos = lastTouchPos = pointer.position;
  if (pointer.held && insideActiveRectangle(pointer.position)) {
    firstTouchPos = pointer.position;
    currentSwipeDirection = lastTouchPos - firstTouchPos;
    cameraSpeed = currentSwipeDirection.x;
    // A pointer held still keeps the camera going at the last drag's speed.
    if (cameraSpeed == 0.0f) cameraSpeed = lastCameraSpeed;
    lastCameraSpeed = cameraSpeed;
    lastTouchPos = firstTouchPos;
  }

  // The path holds its position within 0..1, so its ends are hard stops.
  if (cameraPath) {
    cameraPath->setPosition(cameraPath->position() + cameraSpeed * (Time::deltaTime() * positionPerPixelSecond));
  }
  cameraSpeed = cameraSpeed / speedDecay;
}

void CameraPathController::describe(FieldWriter& out) const {
  out.object("cameraPath", cameraPath.gameObject());
  out.boolean("isEnabled", isEnabled);
}

}  // namespace cd
