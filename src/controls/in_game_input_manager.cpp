/*
 * Each frame reads the touches into a joystick displacement and a fire flag, then turns that
 * displacement, or the accelerometer in TILT, into horizontalTilt and verticalTilt. Touches are
 * read in both modes; the mode matters only for the outputs and the knob. awake() has to run
 * first, as the side test and the scaling need the screen size.
 */
#include "controls/in_game_input_manager.h"

#include "platform/input.h"
#include "platform/system.h"
#include "platform/time.h"
#include "state/globals.h"

namespace cd {

bool InGameInputManager::IsPositionInJoystickSide(Vector2 position) const {
  return position.x <= joystickSideFraction * screenWidth;
}

void InGameInputManager::awake() {
  screenWidth = static_cast<float>(Screen::width());
  screenHeight = static_cast<float>(Screen::height());
  // Inches become a fraction of the height: 400 dpi on a screen 1000 pixels high gives 400 * 0.3 /
  // 1000 = 0.12. A density of 0 or less keeps the default radius.
  if (Screen::dpi() > 0.0f) joystickSize = Screen::dpi() * joystickInches / screenHeight;
}

void InGameInputManager::update() {
  bool joystickSeen = false;
  bool fireSeen = false;
  readTouches(joystickSeen, fireSeen);

  if (!joystickSeen) {
    screenJoystickTouched = false;
    // A frame of 0.02 s takes 0.14 of the remaining displacement off. The clamp keeps a frame
    // longer than 1/7 s from carrying the stick past its centre.
    const float t = math::clamp(Time::deltaTime() * returnDamping, 0.0f, 1.0f);
    verticalAxis = verticalAxis + (0.0f - verticalAxis) * t;
    horizontalAxis = horizontalAxis + (0.0f - horizontalAxis) * t;
  }
  if (!fireSeen) screenFireTouched = false;

  // In TILT these x and y stand, so the knob sits on the start point; in TOUCH the two updates
  // below overwrite them.
  screenJoystickLimitedPoint = {screenJoystickStartPoint.x, screenJoystickStartPoint.y, -1.0f};
  updateHorizontal();
  updateVertical();
}

// Touches are not told apart by finger: every moved one on the joystick side counts
// against the start point of the touch that holds the joystick.
void InGameInputManager::readTouches(bool& joystickSeen, bool& fireSeen) {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch touch = Input::getTouch(i);
    // A lifted finger holds nothing, on either side.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
    if (!IsPositionInJoystickSide(touch.position)) {
      screenFireTouched = true;
      fireSeen = true;
      continue;
    }
    switch (touch.phase) {
      case TouchPhase::Began:
        // A finger that comes down while the flag is still set neither moves the start point nor
        // counts as seen.
        if (screenJoystickTouched) break;
        screenJoystickTouched = true;
        joystickSeen = true;
        screenJoystickStartPoint = {touch.position.x, touch.position.y, 0.0f};
        break;
      case TouchPhase::Moved:
        xDiff = touch.position.x - screenJoystickStartPoint.x;
        yDiff = touch.position.y - screenJoystickStartPoint.y;
        // Both axes are divided by the height, so equal drags in pixels count the same sideways
        // and upward whatever the screen's shape.
        horizontalAxis = xDiff / screenHeight;
        verticalAxis = yDiff / screenHeight;
        screenJoystickTouched = true;
        joystickSeen = true;
        break;
      case TouchPhase::Stationary:
        // A still finger keeps the last displacement: counting it as seen is what holds off the
        // easing in update().
        screenJoystickTouched = true;
        joystickSeen = true;
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: break;
    }
  }
}

void InGameInputManager::updateHorizontal() {
  switch (Globals::controlMode) {
    case ControlMode::TOUCH: {
      // With a radius of 0.1 and a height of 1000, a drag of 50 pixels gives 0.5; one of 300 stops
      // the knob at 100 pixels and gives 1.
      const float h = math::clamp(horizontalAxis, -joystickSize, joystickSize);
      screenJoystickLimitedPoint.x = screenJoystickStartPoint.x + h * screenHeight;
      horizontalTilt = h * (1.0f / joystickSize);
      break;
    }
    case ControlMode::TILT:
      // 0.5 g gives 1.6, and the limit is reached at 1 g.
      horizontalTilt = math::clamp(tiltGain * Input::acceleration().x, -tiltLimit, tiltLimit) * tiltScale;
      break;
  }
}

void InGameInputManager::updateVertical() {
  switch (Globals::controlMode) {
    case ControlMode::TOUCH: {
      const float v = math::clamp(verticalAxis, -joystickSize, joystickSize);
      screenJoystickLimitedPoint.y = screenJoystickStartPoint.y + v * screenHeight;
      verticalTilt = v * (1.0f / joystickSize);
      break;
    }
    case ControlMode::TILT:
      // Measured from the resting value, so the limits are reached at a y of 0.53 and of -1.47.
      verticalTilt =
          math::clamp(tiltGain * (Input::acceleration().y - restingAccelerationY), -tiltLimit, tiltLimit) * tiltScale;
      break;
  }
}

void InGameInputManager::describe(FieldWriter& out) const {
  out.number("horizontalTilt", horizontalTilt);
  out.number("verticalTilt", verticalTilt);
  out.boolean("screenJoystickTouched", screenJoystickTouched);
  out.boolean("screenFireTouched", screenFireTouched);
  out.vector("screenJoystickStartPoint", screenJoystickStartPoint);
  out.vector("screenJoystickLimitedPoint", screenJoystickLimitedPoint);
}

}  // namespace cd
