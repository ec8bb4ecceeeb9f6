/*
 * Checks how raw input becomes what the game reads. Events go into engine::InputState, a runtime
 * step latches them, and the static Input functions then answer for that frame. So a test queues
 * events, calls frame() and only then reads; "down", "up", mouse movement and scroll last for that
 * one frame, while held state stays. Key bindings are the exception: bindKey and boundKey act at
 * once, without a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/recorder.h"
#include "engine/input/state.h"
#include "platform/input.h"
#include "platform/system.h"

namespace cd {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void frame() { runtime.step(1.0f / 60.0f); }

  // Declared before input, so it is built first and destroyed last.
  engine::Runtime runtime;
  engine::InputState input;
};

TEST_F(InputTest, PrimaryAndMiddleButtonsAreHeldApart) {
  struct Step {
    // None runs a frame without an event, to show that the up flag ends by itself while the held
    // button stays held.
    enum { Down, Up, None } change;
    int button;
    bool primaryHeld, primaryDown, primaryUp, middleHeld, middleDown, middleUp;
  };
  // Each row follows from the one before. In the second, the middle button is still held but its
  // down flag has gone, because that press belonged to the previous frame.
  const Step steps[] = {
      {Step::Down, Input::middleButton, false, false, false, true, true, false},
      {Step::Down, Input::primaryButton, true, true, false, true, false, false},
      {Step::Up, Input::middleButton, true, false, false, false, false, true},
      {Step::None, 0, true, false, false, false, false, false},
      {Step::Up, Input::primaryButton, false, false, true, false, false, false},
  };
  int n = 0;
  for (const Step& s : steps) {
    if (s.change == Step::Down) input.pointerDown({10, 10}, s.button);
    if (s.change == Step::Up) input.pointerUp({10, 10}, s.button);
    frame();
    EXPECT_EQ(Input::getMouseButton(Input::primaryButton), s.primaryHeld) << "step " << n;
    EXPECT_EQ(Input::getMouseButtonDown(Input::primaryButton), s.primaryDown) << "step " << n;
    EXPECT_EQ(Input::getMouseButtonUp(Input::primaryButton), s.primaryUp) << "step " << n;
    EXPECT_EQ(Input::getMouseButton(Input::middleButton), s.middleHeld) << "step " << n;
    EXPECT_EQ(Input::getMouseButtonDown(Input::middleButton), s.middleDown) << "step " << n;
    EXPECT_EQ(Input::getMouseButtonUp(Input::middleButton), s.middleUp) << "step " << n;
    EXPECT_FALSE(Input::getMouseButton(Input::secondaryButton)) << "step " << n;
    ++n;
  }
  // A button number outside the known ones must be dropped when pressed, and asking about it, or
  // about a negative number, gives false.
  input.pointerDown({10, 10}, 7);
  frame();
  EXPECT_FALSE(Input::getMouseButton(7));
  EXPECT_FALSE(Input::getMouseButton(-1));
}

TEST_F(InputTest, MouseAxesAreThisFramesMovesOnly) {
  input.pointerDown({500, 300});  // a press elsewhere places the pointer: no movement
  frame();
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::getAxis("Mouse Y"), 0.0f);

  input.pointerMove({520, 295});
  input.pointerMove({530, 290});  // moves within one frame add up
  frame();
  // Movement counts from where the press put the pointer: 530 - 500 = 30 across and 290 - 300 =
  // -10 up, the sum of both moves.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 30.0f / Input::pointerPixelsPerUnit);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -10.0f / Input::pointerPixelsPerUnit);
  EXPECT_EQ(Input::mousePosition(), (Vector2{530, 290}));

  frame();  // held still
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);

  input.pointerMove({545, 290});  // a released pointer moves the axes too
  // The place of the release adds no movement. Only the move counts: 545 - 530 = 15 pixels, which
  // at 10 pixels a unit gives 1.5. Counting the jump to 900 would give far more.
  input.pointerUp({900, 100});
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 1.5f);
  EXPECT_EQ(Input::getAxis("Mouse Y"), 0.0f);
}

TEST_F(InputTest, ScrollWheelCountsTheFramesNotches) {
  input.scroll(1);
  input.scroll(2);
  frame();
  // 1 + 2 notches in one frame add up to 3; the next frame starts again from zero.
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 3 * Input::scrollPerNotch);
  frame();
  EXPECT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
  input.scroll(-1);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), -Input::scrollPerNotch);
}

TEST_F(InputTest, TouchesKeepTheOrderTheyCameDownInAndLiftedOnesShowForOneFrame) {
  // The first finger down has the higher id, so an order sorted by id would fail here.
  input.touch(5, TouchPhase::Began, {100, 100});
  input.touch(2, TouchPhase::Began, {900, 100});
  frame();
  input.touch(5, TouchPhase::Canceled, {100, 100});
  input.touch(9, TouchPhase::Began, {200, 200});
  frame();
  // The canceled finger still holds index 0 for this frame. Once it is gone the others move down
  // by one, so an index does not name a finger from frame to frame; fingerId does.
  ASSERT_EQ(Input::touchCount(), 3);
  EXPECT_EQ(Input::getTouch(0).fingerId, 5);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::getTouch(1).fingerId, 2);
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::getTouch(2).fingerId, 9);
  EXPECT_EQ(Input::getTouch(2).phase, TouchPhase::Began);
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).fingerId, 2);
}

TEST_F(InputTest, AScreenWithoutADensityReportsZero) {
  // A density of zero must come through unchanged, so that readers can tell it is unknown instead
  // of getting a made-up figure.
  runtime.setScreen(1920, 1080, 0.0f);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(Screen::dpi(), 0.0f);
}

TEST_F(InputTest, ATouchIsKnownFromTheFrameThatLatchesTheFirstFingerOrFromAReportedScreen) {
  EXPECT_FALSE(Input::touchKnown());
  input.touch(0, TouchPhase::Began, {10, 10});
  EXPECT_FALSE(Input::touchKnown());  // queued, not yet latched
  frame();
  EXPECT_TRUE(Input::touchKnown());
  input.touch(0, TouchPhase::Ended, {10, 10});
  // The first frame shows the finger as ended, the second has no finger at all.
  frame();
  frame();
  EXPECT_TRUE(Input::touchKnown()) << "a lifted finger leaves the touch known for the launch";

  // The static functions answer from the InputState built last, so this fresh one hides what the
  // fixture's had learned. Reports of a touch screen or a controller count at once, with no frame
  // in between.
  engine::InputState screen;
  EXPECT_FALSE(Input::touchKnown());
  screen.reportTouchScreen();
  EXPECT_TRUE(Input::touchKnown());
  EXPECT_FALSE(Input::controllerKnown());
  screen.controllerSeen();
  EXPECT_TRUE(Input::controllerKnown());
}

TEST_F(InputTest, BindingAKeyRefusesTheGamesOwnKeysAndSwapsWithTheActionThatHeldIt) {
  struct Case {
    DrivingAction action;
    Key key;
    bool bound;
    Key throttle, handbrake, pause;
  };
  // Each case starts from the one before.
  const Case cases[] = {
      {DrivingAction::Throttle, Key::Escape, false, Key::W, Key::Space, Key::P},
      {DrivingAction::Throttle, Key::F9, false, Key::W, Key::Space, Key::P},
      {DrivingAction::Throttle, Key::None, false, Key::W, Key::Space, Key::P},
      {DrivingAction::Throttle, Key::P, false, Key::W, Key::Space, Key::P},
      {DrivingAction::Handbrake, Key::LeftArrow, false, Key::W, Key::Space, Key::P},  // it steers already
      {DrivingAction::Throttle, Key::Space, true, Key::Space, Key::W, Key::P},
      {DrivingAction::Pause, Key::W, true, Key::Space, Key::P, Key::W},
      {DrivingAction::Pause, Key::O, true, Key::Space, Key::P, Key::O},
  };
  for (const Case& c : cases) {
    // Names the key in any failure below, since the cases share the same checks.
    SCOPED_TRACE(std::string(engine::keyName(c.key)));
    EXPECT_EQ(Input::bindKey(c.action, c.key), c.bound);
    EXPECT_EQ(Input::boundKey(DrivingAction::Throttle), c.throttle);
    EXPECT_EQ(Input::boundKey(DrivingAction::Handbrake), c.handbrake);
    EXPECT_EQ(Input::boundKey(DrivingAction::Pause), c.pause);
  }
}

TEST_F(InputTest, TheDrivingAxesFollowTheBoundKeysAndTheArrowsAlways) {
  ASSERT_TRUE(Input::bindKey(DrivingAction::Throttle, Key::I));
  ASSERT_TRUE(Input::bindKey(DrivingAction::Left, Key::J));
  struct Case {
    Key key;
    float vertical, horizontal;
  };
  const Case cases[] = {
      {Key::I, 1.0f, 0.0f},          {Key::W, 0.0f, 0.0f}, {Key::UpArrow, 1.0f, 0.0f}, {Key::J, 0.0f, -1.0f},
      {Key::LeftArrow, 0.0f, -1.0f}, {Key::A, 0.0f, 0.0f}, {Key::S, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::keyName(c.key)));
    input.keyDown(c.key);
    frame();
    EXPECT_EQ(Input::getAxis("Vertical"), c.vertical);
    EXPECT_EQ(Input::getAxis("Horizontal"), c.horizontal);
    // Lets go and runs a frame, so that no key is still held when the next case reads the axes.
    input.keyUp(c.key);
    frame();
  }
}

TEST_F(InputTest, ABoundPauseKeyGoesDownAsPAndPStillPauses) {
  ASSERT_TRUE(Input::bindKey(DrivingAction::Pause, Key::O));
  input.keyDown(Key::O);
  frame();
  // Code that asks for P directly must also notice the bound key, so pressing O reports P as down.
  EXPECT_TRUE(Input::getKeyDown(Key::P));
  EXPECT_TRUE(Input::getActionDown(DrivingAction::Pause));
  frame();
  EXPECT_FALSE(Input::getKeyDown(Key::P)) << "down for one frame only";
  // O is let go and P pressed within one frame; P must still read as a new press and not as the
  // old one going on.
  input.keyUp(Key::O);
  input.keyDown(Key::P);
  frame();
  EXPECT_TRUE(Input::getKeyDown(Key::P));
}

TEST_F(InputTest, ARecordingOpensWithTheTouchScreenAndTheKeysBoundOtherwiseAndHoldsEveryChange) {
  // Bound before the recorder is attached, so it can reach the recording only as part of its
  // opening state.
  ASSERT_TRUE(Input::bindKey(DrivingAction::Camera, Key::V));
  input.reportTouchScreen();
  std::vector<std::string> lines;
  // The callback holds lines by reference, so lines has to be declared first and outlive the
  // recorder.
  engine::InputRecorder recorder{[&](const std::string& l) { lines.push_back(l); }};
  input.setRecorder(&recorder);
  frame();
  ASSERT_TRUE(Input::bindKey(DrivingAction::Throttle, Key::Space));  // swaps with the handbrake
  EXPECT_TRUE(Input::bindKey(DrivingAction::Throttle, Key::Space));  // already so: nothing to write
  EXPECT_FALSE(Input::bindKey(DrivingAction::Throttle, Key::Escape));
  frame();
  // The recorder is local to this test and is gone before the fixture's input is, so it is
  // detached first; input would otherwise be left with a dangling pointer.
  input.setRecorder(nullptr);
  recorder.finish();
  // The second frame's equal length adds no line. The swap writes only the throttle's bind and
  // nothing for the handbrake, and neither the repeated bind nor the refused one leaves a trace.
  // Within the opening state, the second entry is joined to the first with "and".
  EXPECT_EQ(lines,
            (std::vector<std::string>{"dt 0.016666668", "touch-screen", "and bind camera V", "bind throttle Space"}));
}

// Letters stay as they are, while other keys get short capitals: UpArrow becomes UP, and
// LeftControl loses its side and reads CTRL.
TEST(KeyCaption, NamesKeysAsAPlayerReadsThem) {
  const std::pair<Key, const char*> cases[] = {
      {Key::W, "W"}, {Key::Q, "Q"}, {Key::Space, "SPACE"}, {Key::UpArrow, "UP"}, {Key::LeftControl, "CTRL"}};
  for (const auto& [key, caption] : cases) EXPECT_EQ(keyCaption(key), caption);
}

}  // namespace
}  // namespace cd
