/*
 * Translates each SDL event at once into calls on the input state, which queues or holds what it
 * is given. Events enter through handle, which drops the mouse events SDL makes from a finger,
 * maps keys through the two free functions and hands fingers and controllers to private helpers.
 * Positions become pixels by the sizes last given to setWindowSize, so that call has to come
 * before the first pointer event and after a resize; until then the window counts as 1 by 1.
 * Finger numbers and trigger readings are also kept from one event to the next.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <cmath>

namespace cd::engine {

namespace {

// Maps a raw reading to -1..1 with the dead zone cut out: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and
// full deflection still reaches 1. The triggers go through it too.
float stick(Sint16 value) {
  // -32768 / 32767 falls just below -1, so the low end is clamped; the high end comes out as
  // exactly 1.
  const float v = std::max(-1.0f, static_cast<float>(value) / 32767.0f);
  const float magnitude = std::fabs(v);
  if (magnitude < SdlInput::stickDeadZone) return 0.0f;
  // Rescaled so the stick leaves the dead zone at 0 rather than jumping to 0.2.
  return std::copysign((magnitude - SdlInput::stickDeadZone) / (1.0f - SdlInput::stickDeadZone), v);
}

// Buttons other than these three give nothing, which handle turns into a plain pointer move.
std::optional<int> pointerButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return Input::primaryButton;
    case SDL_BUTTON_RIGHT: return Input::secondaryButton;
    case SDL_BUTTON_MIDDLE: return Input::middleButton;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Key> keyFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) {
    // SDL's letter keycodes run without a gap, so SDLK_c becomes "c". keyFromName takes lower case
    // and knows that P sits apart in the enumeration.
    const char name[2] = {static_cast<char>('a' + (key - SDLK_a)), '\0'};
    return keyFromName(name);
  }
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_F9: return Key::F9;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_SPACE: return Key::Space;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    default: return std::nullopt;
  }
}

std::optional<MenuMove> menuMoveFromSdl(const SDL_Keysym& key) {
  // Alt+Tab and its kin belong to the desktop, not to the menu under them.
  if (key.mod & (KMOD_ALT | KMOD_GUI)) return std::nullopt;
  switch (key.sym) {
    case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? MenuMove::Up : MenuMove::Down;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return MenuMove::Press;
    default: return std::nullopt;
  }
}

// Sizes below 1 are raised to 1: the point sizes are divisors in pixelsFromPoints, and 0 there
// would give infinite or NaN positions.
void SdlInput::setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh) {
  pointsWide_ = static_cast<float>(std::max(1, pointsWide));
  pointsHigh_ = static_cast<float>(std::max(1, pointsHigh));
  pixelsWide_ = static_cast<float>(std::max(1, pixelsWide));
  pixelsHigh_ = static_cast<float>(std::max(1, pixelsHigh));
}

// The game's pixels run from the bottom left; SDL's points from the top left.
Vector2 SdlInput::pixelsFromPoints(float x, float y) const {
  // With 800 by 600 points on 1600 by 1200 pixels, the point (100, 50) becomes (200, 1200 - 100) =
  // (200, 1100).
  return {x * pixelsWide_ / pointsWide_, pixelsHigh_ - y * pixelsHigh_ / pointsHigh_};
}

// SDL gives finger positions as fractions of the window, so the size in points plays no part:
// (0.25, 0.25) on 1600 by 1200 pixels is (400, 900).
Vector2 SdlInput::pixelsFromFinger(float x, float y) const { return {x * pixelsWide_, (1.0f - y) * pixelsHigh_}; }

bool SdlInput::handle(const SDL_Event& event) {
  // SDL copies the first finger as the mouse; the finger itself already reaches the game.
  const bool copiedFinger = (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID) ||
                            ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                             event.button.which == SDL_TOUCH_MOUSEID) ||
                            (event.type == SDL_MOUSEWHEEL && event.wheel.which == SDL_TOUCH_MOUSEID);
  if (copiedFinger) return true;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A key held down keeps sending key-down events; dropping the repeats makes a held Tab step
      // the menu once.
      if (event.key.repeat) return true;
      if (event.type == SDL_KEYDOWN) {
        // Menu moves are tried first, and on presses only. The release of Tab or Return goes on to
        // keyFromSdl, which has no key for either, so nothing is queued.
        if (const auto move = menuMoveFromSdl(event.key.keysym)) {
          input_.menuMove(*move);
          return true;
        }
      }
      if (const auto key = keyFromSdl(event.key.keysym.sym)) {
        if (event.type == SDL_KEYDOWN)
          input_.keyDown(*key);
        else
          input_.keyUp(*key);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      input_.pointerMove(pixelsFromPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = pointerButton(event.button.button);
      const Vector2 at = pixelsFromPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (!button)
        input_.pointerMove(at);
      else if (event.type == SDL_MOUSEBUTTONDOWN)
        input_.pointerDown(at, *button);
      else
        input_.pointerUp(at, *button);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // preciseY keeps the fractions of a notch that smooth wheels report. A flipped wheel has the
      // opposite sign, which is turned back here.
      const float notches = event.wheel.preciseY;
      input_.scroll(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: fingerEvent(event.tfinger); return true;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(event.caxis); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controllerButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN); return true;
    case SDL_SENSORUPDATE: {
      // A reading of (0, 9.80665, 0) becomes (0, -1, 0), the value the input state starts with.
      const float* d = event.sensor.data;
      // SDL reads gravity as pointing away from the ground; the game reads it towards it, in g.
      input_.setAcceleration(Vector3{-d[0], -d[1], -d[2]} * (1.0f / SDL_STANDARD_GRAVITY));
      return true;
    }
    default: return false;
  }
}

void SdlInput::fingerEvent(const SDL_TouchFingerEvent& e) {
  // The id is paired with its device, so equal finger ids on two touch devices stay apart.
  const auto finger = std::make_pair(e.touchId, e.fingerId);
  auto it = fingers_.find(finger);
  if (e.type == SDL_FINGERDOWN) {
    // A finger that comes down again (its lift was lost) keeps its number.
    if (it == fingers_.end()) it = fingers_.emplace(finger, nextFingerId_++).first;
  } else if (it == fingers_.end()) {
    // A motion or lift without a known landing has no number to be reported under, so it is
    // dropped.
    return;
  }
  const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
  input_.touch(it->second, phase, pixelsFromFinger(e.x, e.y));
  // Erased only after its number has been passed on; a later landing takes a fresh one, as
  // nextFingerId_ only counts up.
  if (phase == TouchPhase::Ended) fingers_.erase(it);
}

void SdlInput::controllerAxis(const SDL_ControllerAxisEvent& e) {
  input_.controllerSeen();
  switch (e.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: input_.setAxis("Horizontal", stick(e.value)); return;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: throttle_ = stick(e.value); break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: brake_ = stick(e.value); break;
    default: return;
  }
  // An event carries one trigger, so both readings are kept and combined: throttle 1 with brake
  // 0.5 gives 0.5.
  input_.setAxis("Vertical", throttle_ - brake_);
}

void SdlInput::controllerButton(const SDL_ControllerButtonEvent& e, bool pressed) {
  input_.controllerSeen();
  const auto key = [this, pressed](Key k) {
    if (pressed)
      input_.keyDown(k);
    else
      input_.keyUp(k);
  };
  // A menu move is a single step with no held state, so the button's release sends nothing.
  const auto menu = [this, pressed](MenuMove m) {
    if (pressed) input_.menuMove(m);
  };
  switch (e.button) {
    // The binding is looked up at each event, so the button follows a key the player has rebound.
    case SDL_CONTROLLER_BUTTON_X: return key(input_.boundKey(DrivingAction::Handbrake));
    case SDL_CONTROLLER_BUTTON_Y: return key(input_.boundKey(DrivingAction::Camera));
    case SDL_CONTROLLER_BUTTON_B: return key(Key::Escape);
    // Start sends P itself, whatever key is bound to pause; latchInput marks P as down for such a
    // key as well.
    case SDL_CONTROLLER_BUTTON_START: return key(Key::P);
    case SDL_CONTROLLER_BUTTON_A: return menu(MenuMove::Press);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return menu(MenuMove::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return menu(MenuMove::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return menu(MenuMove::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return menu(MenuMove::Right);
    default: return;
  }
}

}  // namespace cd::engine
