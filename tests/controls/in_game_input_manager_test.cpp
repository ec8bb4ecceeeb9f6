/*
 * Feeds touches and accelerometer readings to the input reader and checks the axes, flags and
 * joystick points it works out in each frame. A touch is queued first and takes effect when the
 * runtime steps, so a press and the drag after it need a frame each. The axes are the finger's
 * offset from the start point divided by the radius, and they ease back to zero once no finger
 * holds the joystick. The control mode is a global, so the tests save it and put it back.
 */
#include "controls/in_game_input_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "platform/engine.h"
#include "state/globals.h"

namespace cd {
namespace {

constexpr float frameTime = 1.0f / 60.0f;

/// A 1000x500 screen that reports no density, so the joystick's radius is 0.1 x 500 = 50
/// pixels; the joystick side is x <= 500. Touch steering unless a test says otherwise.
class InGameInputManagerTest : public ::testing::Test {
 protected:
  // The mode is saved in the initializer list, before the body overwrites it.
  InGameInputManagerTest() : savedMode(Globals::controlMode) {
    Globals::controlMode = ControlMode::TOUCH;
    runtime.setScreen(1000, 500, 0.0f);
    reader = &GameObject::create("InGameInputManager").addComponent<InGameInputManager>();
  }
  ~InGameInputManagerTest() override { Globals::controlMode = savedMode; }

  void frame(float dt = frameTime) { runtime.step(dt); }
  void touch(int finger, TouchPhase phase, Vector2 at) { input.touch(finger, phase, at); }
  /// A finger down at from and dragged to to, a frame each.
  void drag(Vector2 from, Vector2 to) {
    // The first frame fixes the start point and the second measures from it.
    touch(0, TouchPhase::Began, from);
    frame();
    touch(0, TouchPhase::Moved, to);
    frame();
  }

  ControlMode savedMode;
  engine::Runtime runtime;
  engine::InputState input;
  InGameInputManager* reader = nullptr;
};

TEST(InGameInputManagerScreen, TheJoystickIsAThirdOfAnInchOrATenthOfTheHeightWithoutADensity) {
  struct Case {
    float dpi;
    float dragPixels;
    float horizontal;
  };
  const Case cases[] = {
      {0.0f, 25.0f, 0.5f},  // 0.1 x 500 = 50 pixels
      {0.0f, 50.0f, 1.0f},
      {100.0f, 15.0f, 0.5f},  // 0.3 x 100 = 30 pixels
      {100.0f, 30.0f, 1.0f},
  };
  // No fixture restores the mode here, so it is done by hand. The checks in the loop are EXPECT,
  // which carry on after a failure, so the restore is still reached.
  const ControlMode saved = Globals::controlMode;
  Globals::controlMode = ControlMode::TOUCH;
  for (const Case& c : cases) {
    // A new runtime for each case, with the density set before the reader is created.
    engine::Runtime runtime;
    engine::InputState input;
    runtime.setScreen(1000, 500, c.dpi);
    auto& reader = GameObject::create("InGameInputManager").addComponent<InGameInputManager>();
    input.touch(0, TouchPhase::Began, {200, 200});
    runtime.step(frameTime);
    input.touch(0, TouchPhase::Moved, {200 + c.dragPixels, 200});
    runtime.step(frameTime);
    EXPECT_FLOAT_EQ(reader.horizontalTilt, c.horizontal) << "dpi " << c.dpi << ", " << c.dragPixels << " px";
  }
  Globals::controlMode = saved;
}

TEST_F(InGameInputManagerTest, OnlyXDecidesTheSideAndTheMiddleLineBelongsToTheJoystick) {
  struct Case {
    Vector2 at;
    bool joystick;
  };
  const Case cases[] = {
      {{0, 0}, true}, {{500, 250}, true}, {{500, 499}, true}, {{500.5f, 250}, false}, {{1000, 0}, false},
  };
  int finger = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(reader->IsPositionInJoystickSide(c.at), c.joystick) << c.at.x << ", " << c.at.y;
    touch(finger, TouchPhase::Began, c.at);
    frame();
    EXPECT_EQ(reader->screenJoystickTouched, c.joystick) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(reader->screenFireTouched, !c.joystick) << c.at.x << ", " << c.at.y;
    // The increment comes after use, so this lifts the finger the case put down and the next case
    // gets a new number.
    touch(finger++, TouchPhase::Ended, c.at);
    frame();
  }
}

TEST_F(InGameInputManagerTest, ASecondFingerKeepsTheStartPointButMovesTheAxesFromIt) {
  touch(1, TouchPhase::Began, {100, 100});
  frame();
  // Also on the joystick side, so it is a second joystick finger and not a fire touch.
  touch(2, TouchPhase::Began, {300, 200});
  frame();
  EXPECT_EQ(reader->screenJoystickStartPoint, (Vector3{100, 100, 0}));
  EXPECT_TRUE(reader->screenJoystickTouched);

  touch(2, TouchPhase::Moved, {120, 110});  // finger 1 stays where it came down
  frame();
  EXPECT_EQ(reader->screenJoystickStartPoint, (Vector3{100, 100, 0}));
  // Measured from finger 1's start point: (120 - 100) / 50 = 0.4 and (110 - 100) / 50 = 0.2.
  // Finger 1 itself has not moved and would give 0.
  EXPECT_FLOAT_EQ(reader->horizontalTilt, 0.4f);  // 20 pixels of the 50
  EXPECT_FLOAT_EQ(reader->verticalTilt, 0.2f);
}

TEST_F(InGameInputManagerTest, AReleasedJoystickEasesBackAtSevenPerSecondAndSnapsAtASeventhOfASecond) {
  struct Case {
    float dt;
    float kept;  ///< share of each axis left after one frame
  };
  // The share kept is 1 - 7 x dt, held at 0: a frame of 0.25 seconds would give -0.75 and swing
  // the axis to the other side.
  const Case cases[] = {
      {1.0f / 60.0f, 1.0f - 7.0f / 60.0f},
      {1.0f / 30.0f, 1.0f - 7.0f / 30.0f},
      {1.0f / 7.0f, 0.0f},
      {0.25f, 0.0f},
  };
  for (const Case& c : cases) {
    drag({200, 200}, {220, 190});
    ASSERT_FLOAT_EQ(reader->horizontalTilt, 0.4f);
    touch(0, TouchPhase::Ended, {220, 190});
    // The frame that sees the finger lift already eases, so there is no frame of delay.
    frame(c.dt);
    EXPECT_FALSE(reader->screenJoystickTouched);
    EXPECT_NEAR(reader->horizontalTilt, 0.4f * c.kept, 1e-6f) << "dt " << c.dt;
    EXPECT_NEAR(reader->verticalTilt, -0.2f * c.kept, 1e-6f) << "dt " << c.dt;
    frame(c.dt);  // no touches at all: still easing
    // Each frame scales what is left, not the first value: at 60 frames a second 0.4 goes to about
    // 0.353 and then 0.312.
    EXPECT_NEAR(reader->horizontalTilt, 0.4f * c.kept * c.kept, 1e-6f) << "dt " << c.dt;
    // A one-second frame is past the snapping point, so the axes are zero before the next case.
    frame(1.0f);
  }
}

TEST_F(InGameInputManagerTest, ALongDragGivesExactlyOneAndTheKnobStopsAtTheRadius) {
  struct Case {
    Vector2 to;
    float horizontal, vertical;
    Vector2 knob;
  };
  // A drag to (170, 100) is -30 and -100 pixels, so the axes are -0.6 and -2, the latter held at
  // -1. The knob stops at (170, 150), about 58 pixels from the start: the limit is a square, not a
  // circle.
  const Case cases[] = {
      {{280, 200}, 1.0f, 0.0f, {250, 200}}, {{0, 200}, -1.0f, 0.0f, {150, 200}},
      {{200, 460}, 0.0f, 1.0f, {200, 250}}, {{170, 100}, -0.6f, -1.0f, {170, 150}},  // each axis is clamped on its own
      {{225, 210}, 0.5f, 0.2f, {225, 210}},
  };
  for (const Case& c : cases) {
    drag({200, 200}, c.to);
    EXPECT_FLOAT_EQ(reader->horizontalTilt, c.horizontal) << c.to.x << ", " << c.to.y;
    EXPECT_FLOAT_EQ(reader->verticalTilt, c.vertical) << c.to.x << ", " << c.to.y;
    EXPECT_FLOAT_EQ(reader->screenJoystickLimitedPoint.x, c.knob.x) << c.to.x << ", " << c.to.y;
    EXPECT_FLOAT_EQ(reader->screenJoystickLimitedPoint.y, c.knob.y) << c.to.x << ", " << c.to.y;
    EXPECT_EQ(reader->screenJoystickLimitedPoint.z, -1.0f);
    EXPECT_EQ(reader->screenJoystickStartPoint, (Vector3{200, 200, 0}));
    touch(0, TouchPhase::Ended, c.to);
    frame(1.0f);
  }
}

TEST_F(InGameInputManagerTest, TiltReadsTheAccelerometerAndLeavesTheKnobAtTheStartPoint) {
  Globals::controlMode = ControlMode::TILT;
  struct Case {
    Vector3 g;
    float horizontal, vertical;
  };
  // Horizontal is 3.2 times x and vertical 3.2 times y + 0.47, each held within 3.2 either way: y
  // of -0.22 gives 0.25 x 3.2 = 0.8. The last case changes z and nothing follows from it.
  const Case cases[] = {
      {{1.0f, -0.47f, 0}, 3.2f, 0.0f}, {{2.5f, 1.0f, 0}, 3.2f, 3.2f},        {{-1.0f, -1.47f, 0}, -3.2f, -3.2f},
      {{0.5f, -0.22f, 0}, 1.6f, 0.8f}, {{0.0f, -0.47f, -0.88f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    input.setAcceleration(c.g);
    frame();
    EXPECT_FLOAT_EQ(reader->horizontalTilt, c.horizontal) << c.g.x << ", " << c.g.y;
    EXPECT_NEAR(reader->verticalTilt, c.vertical, 1e-6f) << c.g.x << ", " << c.g.y;
  }
  drag({200, 200}, {280, 260});  // still tracked, but only as flags and the start point
  EXPECT_TRUE(reader->screenJoystickTouched);
  EXPECT_EQ(reader->screenJoystickLimitedPoint, (Vector3{200, 200, -1}));
  // In touch mode 80 pixels would give 1. Here the axis still comes from the last acceleration
  // set, whose x is 0.
  EXPECT_FLOAT_EQ(reader->horizontalTilt, 0.0f);
}

TEST_F(InGameInputManagerTest, EndedAndCancelledTouchesHoldNothingOnEitherSide) {
  struct Case {
    TouchPhase lift;
    Vector2 at;
  };
  const Case cases[] = {
      {TouchPhase::Ended, {200, 200}},
      {TouchPhase::Canceled, {200, 200}},
      {TouchPhase::Ended, {800, 200}},
      {TouchPhase::Canceled, {800, 200}},
  };
  for (const Case& c : cases) {
    touch(0, TouchPhase::Began, c.at);
    frame();
    // Makes sure the touch registered first, as otherwise the checks below would pass without a
    // release having done anything.
    ASSERT_TRUE(reader->screenJoystickTouched || reader->screenFireTouched);
    touch(0, c.lift, c.at);
    frame();
    EXPECT_FALSE(reader->screenJoystickTouched) << c.at.x;
    EXPECT_FALSE(reader->screenFireTouched) << c.at.x;
  }
}

TEST_F(InGameInputManagerTest, FireTouchesAloneLetTheJoystickEaseBack) {
  drag({200, 200}, {220, 200});
  // The lift and the fire press arrive in the same frame, so the joystick eases in that frame and
  // again in the next, hence kept twice.
  touch(0, TouchPhase::Ended, {220, 200});
  touch(1, TouchPhase::Began, {800, 100});
  frame();
  touch(1, TouchPhase::Moved, {820, 120});
  frame();
  EXPECT_TRUE(reader->screenFireTouched);
  EXPECT_FALSE(reader->screenJoystickTouched);
  const float kept = 1.0f - 7.0f / 60.0f;
  EXPECT_NEAR(reader->horizontalTilt, 0.4f * kept * kept, 1e-6f);
}

TEST_F(InGameInputManagerTest, ANewFingerInTheFrameTheHolderLiftsWaitsAFrameAndKeepsTheOldStart) {
  drag({100, 100}, {120, 100});
  touch(0, TouchPhase::Ended, {120, 100});
  // Queued together with the lift above, so one frame sees the old finger leave and the new one
  // arrive.
  touch(1, TouchPhase::Began, {300, 300});
  frame();
  EXPECT_FALSE(reader->screenJoystickTouched);
  EXPECT_EQ(reader->screenJoystickStartPoint, (Vector3{100, 100, 0}));

  frame();  // finger 1 is held still
  EXPECT_TRUE(reader->screenJoystickTouched);
  EXPECT_EQ(reader->screenJoystickStartPoint, (Vector3{100, 100, 0}));

  touch(1, TouchPhase::Moved, {110, 80});
  frame();
  // From the old start at (100, 100) the offset is 10 and -20 pixels, giving 0.2 and -0.4.
  // Measured from (300, 300), both axes would be at -1.
  EXPECT_FLOAT_EQ(reader->horizontalTilt, 0.2f);
  EXPECT_FLOAT_EQ(reader->verticalTilt, -0.4f);
}

}  // namespace
}  // namespace cd
