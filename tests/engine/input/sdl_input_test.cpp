/*
 * Checks the step from SDL events to game input. Hand-built events go to SdlInput::handle, which
 * passes them on to an InputState; frame() latches them, and the static Input functions or
 * menuMoves() show the outcome. The value handle returns says whether an event counted as input,
 * even when the game has no use for it. Positions arrive in window points or fractions from the
 * top left and are read back in pixels from the bottom left.
 */
#include "engine/input/sdl_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "platform/input.h"

namespace cd {
namespace {

/// A window of 640x360 points drawn at 1280x720 pixels, as on a high-density screen.
class SdlInputTest : public ::testing::Test {
 protected:
  // Two pixels to a point in each direction, so a test that forgot the scaling would be off by a
  // factor of two.
  SdlInputTest() { sdl.setWindowSize(640, 360, 1280, 720); }

  void frame() { runtime.step(1.0f / 60.0f); }

  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event mouseButton(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // x and y are fractions of the window, from 0 to 1 with y growing downwards, as SDL reports
  // fingers.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event axis(Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    return e;
  }
  static SDL_Event pad(Uint32 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
  }

  engine::Runtime runtime;
  // Must stand before sdl, which is built from it and is therefore destroyed first.
  engine::InputState input;
  engine::SdlInput sdl{input};
};

TEST_F(SdlInputTest, KeysMapToTheGamesKeys) {
  struct Case {
    SDL_Keycode sym;
    Key key;
  };
  // Two SDL keys may share one game key: the back button of a phone, SDLK_AC_BACK, acts as Escape.
  const Case cases[] = {{SDLK_a, Key::A},         {SDLK_p, Key::P},           {SDLK_q, Key::Q},
                        {SDLK_z, Key::Z},         {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape},
                        {SDLK_F9, Key::F9},       {SDLK_LALT, Key::LeftAlt},  {SDLK_LCTRL, Key::LeftControl},
                        {SDLK_SPACE, Key::Space}, {SDLK_UP, Key::UpArrow},    {SDLK_RIGHT, Key::RightArrow}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine::keyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);
  }
  EXPECT_EQ(engine::keyFromSdl(SDLK_F1), std::nullopt);
  // Return has no game key, yet it still works in menus: that goes by a separate route, tested
  // below.
  EXPECT_EQ(engine::keyFromSdl(SDLK_RETURN), std::nullopt);
}

TEST_F(SdlInputTest, TabAndReturnMoveTheMenuFocusAndTheArrowsStillDrive) {
  using engine::MenuMove;
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    std::vector<MenuMove> moves;
  };
  // Either Shift turns Tab round, and Num Lock or Ctrl makes no difference. Alt or the system key
  // held down suppresses the move, as such combinations usually belong to the desktop. The Up and
  // Down arrows make no menu move here, because they are driving keys.
  const Case cases[] = {
      {SDLK_TAB, KMOD_NONE, {MenuMove::Down}},
      {SDLK_TAB, KMOD_LSHIFT, {MenuMove::Up}},
      {SDLK_TAB, KMOD_RSHIFT | KMOD_NUM, {MenuMove::Up}},
      {SDLK_TAB, KMOD_LCTRL, {MenuMove::Down}},
      {SDLK_RETURN, KMOD_NONE, {MenuMove::Press}},
      {SDLK_KP_ENTER, KMOD_NONE, {MenuMove::Press}},
      {SDLK_TAB, KMOD_LALT, {}},
      {SDLK_RETURN, KMOD_RGUI, {}},
      {SDLK_DOWN, KMOD_NONE, {}},
      {SDLK_UP, KMOD_NONE, {}},
  };
  for (const Case& c : cases) {
    SDL_Event down = key(SDL_KEYDOWN, c.sym);
    down.key.keysym.mod = c.mod;
    SDL_Event up = key(SDL_KEYUP, c.sym);
    up.key.keysym.mod = c.mod;
    EXPECT_TRUE(sdl.handle(down));
    // A repeat is still reported as input but adds no second move, so each case expects one move
    // at most.
    EXPECT_TRUE(sdl.handle(key(SDL_KEYDOWN, c.sym, 1)));  // a held key moves once
    EXPECT_TRUE(sdl.handle(up));
    frame();
    EXPECT_EQ(input.menuMoves(), c.moves) << SDL_GetKeyName(c.sym) << " with " << c.mod;
  }
  sdl.handle(key(SDL_KEYDOWN, SDLK_DOWN));
  frame();
  EXPECT_EQ(Input::getAxis("Vertical"), -1.0f);
}

TEST_F(SdlInputTest, KeyPressesAreLatchedAndRepeatsIgnored) {
  EXPECT_TRUE(sdl.handle(key(SDL_KEYDOWN, SDLK_w)));
  frame();
  EXPECT_TRUE(Input::getKeyDown(Key::W));
  EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);

  // A held key's repeats after its release must not press it again.
  sdl.handle(key(SDL_KEYUP, SDLK_w));
  // The release and the late repeat fall in the same frame. If the repeat counted as a press, the
  // key would be held again with no release to follow.
  sdl.handle(key(SDL_KEYDOWN, SDLK_w, 1));
  frame();
  EXPECT_TRUE(Input::getKeyUp(Key::W));
  EXPECT_FALSE(Input::getKey(Key::W));

  EXPECT_TRUE(sdl.handle(key(SDL_KEYDOWN, SDLK_F1)));  // input, though not the game's
  frame();
  // A key without a game meaning must be dropped, not stored under Key::None.
  EXPECT_FALSE(Input::getKey(Key::None));
}

TEST_F(SdlInputTest, MouseIsThePrimaryPointerInPixelsFromTheBottomLeft) {
  sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  frame();
  EXPECT_TRUE(Input::getMouseButtonDown(Input::primaryButton));
  // Points double to pixels and the height is turned over: x = 10 * 2 = 20, y = 720 - 20 * 2 =
  // 680.
  EXPECT_EQ(Input::mousePosition(), (Vector2{20, 680}));

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The new place is (30, 700) in pixels, so against (20, 680) the pointer went 10 right and 20
  // up. The press before it matters, as it sets the place that the movement is measured from.
  motion.motion.x = 15;
  motion.motion.y = 10;
  sdl.handle(motion);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 10.0f / Input::pointerPixelsPerUnit);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), 20.0f / Input::pointerPixelsPerUnit);  // up is positive
  EXPECT_TRUE(Input::getMouseButton(Input::primaryButton));

  struct Case {
    Uint8 sdlButton;
    int button;
  };
  // Each button gets a frame between press and release, so that the down and up flags can be seen
  // one at a time.
  for (const Case c : {Case{SDL_BUTTON_RIGHT, Input::secondaryButton}, Case{SDL_BUTTON_MIDDLE, Input::middleButton}}) {
    sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, c.sdlButton, 0, 0));
    frame();
    EXPECT_TRUE(Input::getMouseButtonDown(c.button)) << int{c.sdlButton};
    sdl.handle(mouseButton(SDL_MOUSEBUTTONUP, c.sdlButton, 0, 0));
    frame();
    EXPECT_TRUE(Input::getMouseButtonUp(c.button)) << int{c.sdlButton};
  }

  // A side button presses nothing but still places the pointer.
  sdl.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 320, 180));
  frame();
  // The middle of the window: 320 * 2 = 640 and 720 - 180 * 2 = 360.
  EXPECT_EQ(Input::mousePosition(), (Vector2{640, 360}));
  EXPECT_FALSE(Input::getMouseButtonDown(Input::primaryButton));
}

TEST_F(SdlInputTest, WheelTurnsTheScrollAxisWhicheverWayTheSystemReports) {
  struct Case {
    float notches;
    Uint32 direction;
    float axis;
  };
  // With the flipped direction SDL gives the opposite sign, so the value is turned back and +1
  // reads as one notch down. Half a notch must survive, which is why the events carry preciseY.
  const Case cases[] = {{1.0f, SDL_MOUSEWHEEL_NORMAL, Input::scrollPerNotch},
                        {-2.0f, SDL_MOUSEWHEEL_NORMAL, -2 * Input::scrollPerNotch},
                        {1.0f, SDL_MOUSEWHEEL_FLIPPED, -Input::scrollPerNotch},
                        {0.5f, SDL_MOUSEWHEEL_NORMAL, 0.5f * Input::scrollPerNotch}};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = c.notches;
    e.wheel.direction = c.direction;
    sdl.handle(e);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), c.axis) << c.notches;
  }
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithPhasesInTheOrderTheyCameDown) {
  // The first finger to come down has the higher SDL id, so the order cannot come from sorting
  // ids.
  sdl.handle(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
  sdl.handle(finger(SDL_FINGERDOWN, 12, 0.75f, 0.0f));
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  const Touch first = Input::getTouch(0);
  const Touch second = Input::getTouch(1);
  EXPECT_EQ(first.phase, TouchPhase::Began);
  // A quarter of 1280 is 320 and half of 720 is 360. The second finger's y of 0 is the top edge,
  // which reads as 720.
  EXPECT_EQ(first.position, (Vector2{320, 360}));
  EXPECT_EQ(second.position, (Vector2{960, 720}));
  EXPECT_NE(first.fingerId, second.fingerId);

  sdl.handle(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  // From 0.25 to 0.5 of the width is a quarter of 1280 pixels.
  EXPECT_EQ(Input::getTouch(0).deltaPosition, (Vector2{320, 0}));
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);

  sdl.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  // Lifting a finger that never came down must not make a touch, so the count below stays at 2.
  sdl.handle(finger(SDL_FINGERUP, 99, 0.1f, 0.1f));  // never came down
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).fingerId, second.fingerId);

  // A finger that comes down later has a number of its own, not the lifted one's.
  sdl.handle(finger(SDL_FINGERDOWN, 77, 0.1f, 0.1f));
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_NE(Input::getTouch(1).fingerId, first.fingerId);
  EXPECT_NE(Input::getTouch(1).fingerId, second.fingerId);
}

TEST_F(SdlInputTest, TheMouseSdlMakesOfAFingerLeavesThePointerAlone) {
  SDL_Event press = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20);
  // SDL marks mouse events that it makes from touches with this id. Taking them as well as the
  // finger itself would turn one finger into both a touch and a mouse press.
  press.button.which = SDL_TOUCH_MOUSEID;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.which = SDL_TOUCH_MOUSEID;
  motion.motion.x = 30;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.which = SDL_TOUCH_MOUSEID;
  wheel.wheel.preciseY = 1.0f;
  // These events still count as input and are swallowed; they just have no effect.
  for (const SDL_Event& e : {press, motion, wheel}) EXPECT_TRUE(sdl.handle(e));
  sdl.handle(finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f));
  frame();
  EXPECT_FALSE(Input::getMouseButton(Input::primaryButton));
  // The pointer stays where it began, so neither the made-up press nor the finger itself placed
  // it.
  EXPECT_EQ(Input::mousePosition(), (Vector2{0, 0}));
  EXPECT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(SdlInputTest, ControllerSticksAndTriggersDriveTheDrivingAxes) {
  struct Case {
    Uint8 axis;
    Sint16 value;
    const char* name;
    float expected;
  };
  // 19660 is 0.6 of full travel yet reads as 0.5, so the travel beyond the dead zone is stretched
  // to fill the whole range: with a linear stretch from 0.2, (0.6 - 0.2) / 0.8 = 0.5. Without
  // that, the axis would jump at the edge of the zone.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
      {SDL_CONTROLLER_AXIS_LEFTX, 19660, "Horizontal", 0.5f},
      {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Vertical", 1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, "Vertical", 0.0f},  // both triggers: they cancel
      {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, "Vertical", -1.0f},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "Vertical", 0.0f},
      {SDL_CONTROLLER_AXIS_RIGHTY, 32767, "Vertical", 0.0f},  // not the game's
  };
  // Axis values stay as last reported, so the order of the cases matters. The right trigger gives
  // 1, adding the left brings it to 0, letting go of the right leaves -1, and letting go of the
  // left returns it to 0.
  for (const Case& c : cases) {
    EXPECT_TRUE(sdl.handle(axis(c.axis, c.value)));
    frame();
    EXPECT_NEAR(Input::getAxis(c.name), c.expected, 1e-3f) << int{c.axis} << " at " << c.value;
  }
  // A stick in its dead zone lets the keys steer.
  sdl.handle(key(SDL_KEYDOWN, SDLK_LEFT));
  frame();
  EXPECT_EQ(Input::getAxis("Horizontal"), -1.0f);
}

TEST_F(SdlInputTest, ControllerButtonsAreKeysAndMenuMoves) {
  struct Case {
    Uint8 button;
    Key key;
  };
  // These are the keys under the default bindings, on which the X and Y buttons depend.
  for (const Case c : {Case{SDL_CONTROLLER_BUTTON_X, Key::Space}, Case{SDL_CONTROLLER_BUTTON_Y, Key::C},
                       Case{SDL_CONTROLLER_BUTTON_B, Key::Escape}, Case{SDL_CONTROLLER_BUTTON_START, Key::P}}) {
    sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, c.button));
    frame();
    EXPECT_TRUE(Input::getKeyDown(c.key)) << int{c.button};
    sdl.handle(pad(SDL_CONTROLLERBUTTONUP, c.button));
    frame();
    EXPECT_TRUE(Input::getKeyUp(c.key)) << int{c.button};
  }

  for (Uint8 b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_UP,
                  SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_A}) {
    // Ten events reach a single frame. The moves must come out in the order of the presses, with
    // nothing added by the releases.
    sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, b));
    sdl.handle(pad(SDL_CONTROLLERBUTTONUP, b));  // only the press moves
  }
  frame();
  using engine::MenuMove;
  EXPECT_EQ(input.menuMoves(),
            (std::vector<MenuMove>{MenuMove::Down, MenuMove::Right, MenuMove::Up, MenuMove::Left, MenuMove::Press}));
  // Menu moves last for one frame; a list that kept them would move the focus again.
  frame();
  EXPECT_TRUE(input.menuMoves().empty());
}

TEST_F(SdlInputTest, TheControllersHandbrakeAndCameraFollowTheBoundKeysAndAnyUseMakesItKnown) {
  EXPECT_FALSE(Input::controllerKnown());
  ASSERT_TRUE(Input::bindKey(DrivingAction::Handbrake, Key::H));
  ASSERT_TRUE(Input::bindKey(DrivingAction::Camera, Key::V));
  // The X and Y buttons stand for the handbrake and camera actions and not for fixed keys, so
  // after rebinding X no longer presses Space.
  sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X));
  sdl.handle(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y));
  frame();
  EXPECT_TRUE(Input::getAction(DrivingAction::Handbrake));
  EXPECT_TRUE(Input::getActionDown(DrivingAction::Camera));
  EXPECT_FALSE(Input::getKey(Key::Space));
  EXPECT_TRUE(Input::controllerKnown());

  // The newest InputState answers for the static functions, so the controller is unknown again
  // until this second one hears from it.
  engine::InputState other;
  engine::SdlInput stick(other);
  EXPECT_FALSE(Input::controllerKnown());
  stick.handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 0));  // a stick at rest is a controller all the same
  EXPECT_TRUE(Input::controllerKnown());
}

TEST_F(SdlInputTest, AccelerometerReadsInGTowardsTheGround) {
  SDL_Event e{};
  e.type = SDL_SENSORUPDATE;
  e.sensor.data[0] = 0.0f;
  // SDL reports metres per second squared and gives plus one gravity on y for a device held
  // upright at rest. The game wants units of g pointing at the ground, so the value is divided by
  // gravity and its sign is turned, giving -1.
  e.sensor.data[1] = SDL_STANDARD_GRAVITY;  // held upright
  e.sensor.data[2] = 0.0f;
  sdl.handle(e);
  frame();
  EXPECT_NEAR(Input::acceleration().y, -1.0f, 1e-6f);
  EXPECT_EQ(Input::acceleration().x, 0.0f);
}

TEST_F(SdlInputTest, OtherEventsAreNotInput) {
  // Quitting and window changes are for the caller to deal with, which false tells it. Plugging in
  // a controller is not input either; using one is.
  for (Uint32 type : {Uint32{SDL_QUIT}, Uint32{SDL_WINDOWEVENT}, Uint32{SDL_CONTROLLERDEVICEADDED}}) {
    SDL_Event e{};
    e.type = type;
    EXPECT_FALSE(sdl.handle(e)) << type;
  }
}

}  // namespace
}  // namespace cd
