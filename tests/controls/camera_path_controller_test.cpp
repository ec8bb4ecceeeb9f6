/*
 * Drives a camera path controller with made-up pointer and touch input, one fixed frame at a time,
 * and compares its speed and the path position with worked-out values. A helper such as press
 * queues one event and then steps the runtime, so the controller has answered by the time it
 * returns. In a frame the position moves by the speed first and the speed is divided by 1.05
 * afterwards, which is why the expected speeds carry that division and the expected steps do not.
 * Dragging left gives a positive speed and lowers the position.
 */
#include "controls/camera_path_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "platform/engine.h"
#include "platform/path.h"

namespace cd {
namespace {

constexpr float frameTime = 1.0f / 60.0f;

/// A 1000x500 screen, a square ring of a camera path and the controller driving it from the
/// middle of the path. The active rectangle is x 180..820, y 100..400.
class CameraPathControllerTest : public ::testing::Test {
 protected:
  // Nothing is stepped here, so the controller's start step runs in the first frame of each test.
  CameraPathControllerTest() {
    runtime.setScreen(1000, 500, 96.0f);
    GameObject rig = GameObject::create("Garage Camera");
    path = &rig.addComponent<CameraPath>();
    path->setPoints({{10, 2, 0}, {0, 2, 10}, {-10, 2, 0}, {0, 2, -10}});
    GameObject object = GameObject::create("CameraPathController");
    controller = &object.addComponent<CameraPathController>();
    controller->cameraPath = path;
    path->setPosition(0.5f);
  }

  void frame() { runtime.step(frameTime); }
  void press(Vector2 at) {
    input.pointerDown(at);
    frame();
  }
  void move(Vector2 to) {
    input.pointerMove(to);
    frame();
  }
  void release(Vector2 at) {
    input.pointerUp(at);
    frame();
  }
  /// The position moved in one frame at a speed (before that frame's decay).
  static float stepAt(float speed) { return speed * (frameTime * -0.02f); }

  engine::Runtime runtime;
  engine::InputState input;
  CameraPath* path = nullptr;
  CameraPathController* controller = nullptr;
};

TEST_F(CameraPathControllerTest, ASwipeGivesItsPixelsAsSpeedWhichDiesAwayAfterRelease) {
  struct Case {
    const char* what;
    Vector2 to;
    float speed;
  };
  const Case cases[] = {
      {"left moves toward the start", {480, 250}, 20.0f},
      {"right moves toward the end", {530, 250}, -30.0f},
      {"straight up keeps the last drag's", {500, 300}, -30.0f},
  };
  for (const Case& c : cases) {
    path->setPosition(0.5f);
    press({500, 250});
    // Read after the press, whose own frame already moved the path at the last drag's speed.
    const float before = path->position();
    move(c.to);
    EXPECT_FLOAT_EQ(controller->speed(), c.speed / 1.05f) << c.what;
    EXPECT_NEAR(path->position() - before, stepAt(c.speed), 1e-6f) << c.what;

    release(c.to);
    float speed = controller->speed();
    int halvedAfter = 0;
    for (int i = 1; i <= 40 && halvedAfter == 0; ++i) {
      frame();
      EXPECT_FLOAT_EQ(controller->speed(), speed / 1.05f) << c.what << " frame " << i;
      speed = controller->speed();
      // The frame of the release decayed the speed too, hence i + 1. From 20 / 1.05 = 19.05 the
      // half is 9.52: 14 decays leave 9.62 and the 15th leaves 9.16.
      if (std::fabs(speed) <= std::fabs(c.speed / 1.05f) / 2.0f) halvedAfter = i + 1;
    }
    EXPECT_EQ(halvedAfter, 15) << c.what << ": 1.05 to the 14.2 is 2";
    for (int i = 0; i < 400; ++i) frame();  // let it settle before the next case
  }
}

TEST_F(CameraPathControllerTest, PressHeldStillKeepsGoingAtTheLastDragsSpeed) {
  press({500, 250});  // the first press: 10 pixels a frame, 0.2 of the path a second
  // The press stepped one frame, so this makes 60, a full second: 10 * 0.02 = 0.2 of the path.
  for (int i = 0; i < 59; ++i) frame();
  EXPECT_NEAR(path->position(), 0.5f - 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(controller->speed(), 10.0f / 1.05f);

  move({475, 250});  // a drag of 25 pixels, then held still again
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FLOAT_EQ(controller->speed(), 25.0f / 1.05f);
  const float held = path->position();
  frame();
  EXPECT_NEAR(path->position() - held, stepAt(25.0f), 1e-6f);
}

TEST_F(CameraPathControllerTest, OnlyPointsStrictlyInsideTheActiveRectangleSetTheSpeed) {
  struct Case {
    const char* what;
    Vector2 at;
    bool counts;
  };
  const Case cases[] = {
      {"left edge", {180, 250}, false},
      {"right edge", {820, 250}, false},
      {"bottom edge", {500, 100}, false},
      {"top edge", {500, 400}, false},
      {"corner", {100, 450}, false},
      {"just inside the left", {181, 250}, true},
      {"just inside the top", {500, 399}, true},
  };
  for (const Case& c : cases) {
    // Without this wait, leftover speed would move the path during a press that should not count.
    for (int i = 0; i < 600; ++i) frame();  // the last case's speed has died away
    const float before = path->position();
    press(c.at);
    // The sign matters: if the jump from the press at x 181 to the one at x 500 were taken as a
    // drag, the speed would be negative and the last case would fail.
    EXPECT_EQ(controller->speed() > 1.0f, c.counts) << c.what;
    if (!c.counts) {
      EXPECT_NEAR(path->position(), before, 1e-6f) << c.what;
    }
    release(c.at);
  }
}

TEST_F(CameraPathControllerTest, TheEndsOfThePathAreHardStops) {
  struct Case {
    const char* what;
    float from;
    float dragX;
    float end;
  };
  // A 200 pixel drag moves 200 / 60 * 0.02 = 0.067 in one frame, far more than the 0.0005 left, so
  // the position must stop at the end and not wrap round the ring.
  const Case cases[] = {{"past the start", 0.0005f, -200.0f, 0.0f}, {"past the end", 0.9995f, 200.0f, 1.0f}};
  for (const Case& c : cases) {
    path->setPosition(c.from);
    press({500, 250});
    // Set again because the press frame moves the path: in the second case it still uses the first
    // drag's 200 and would pull the position back to about 0.933.
    path->setPosition(c.from);
    move({500 + c.dragX, 250});
    EXPECT_FLOAT_EQ(path->position(), c.end) << c.what << ", in the same frame";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(path->position(), c.end) << c.what;
    release({500 + c.dragX, 250});
    for (int i = 0; i < 600; ++i) frame();
  }
}

TEST_F(CameraPathControllerTest, WhileDisabledNothingMovesAndTheSpeedWaits) {
  controller->isEnabled = false;
  frame();
  EXPECT_TRUE(controller->isEnabled) << "the start step enables it whatever the scene had";

  press({500, 250});
  move({460, 250});
  const float speed = controller->speed();
  // This holds only because the start step has already run; before the first frame it would be
  // undone.
  controller->isEnabled = false;
  const float before = path->position();
  move({300, 250});
  move({700, 250});
  release({700, 250});
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_FLOAT_EQ(path->position(), before);
  EXPECT_FLOAT_EQ(controller->speed(), speed);

  controller->isEnabled = true;
  // The pointer is up by now, so the drags made while disabled must not count: the step comes from
  // the 40 / 1.05 = 38.1 kept from before.
  frame();
  EXPECT_NEAR(path->position() - before, stepAt(speed), 1e-6f) << "resumes with the speed it had";
}

TEST_F(CameraPathControllerTest, TheFirstTouchDrivesItAsThePointerDoes) {
  input.touch(3, TouchPhase::Began, {500, 250});
  frame();
  input.touch(3, TouchPhase::Moved, {470, 250});
  input.touch(4, TouchPhase::Began, {300, 300});  // a second finger plays no part
  frame();
  EXPECT_FLOAT_EQ(controller->speed(), 30.0f / 1.05f);
  // Finger 4 is still down inside the active rectangle, so the decay checked below also shows that
  // it does not take over from the first.
  input.touch(3, TouchPhase::Ended, {470, 250});
  frame();
  EXPECT_FLOAT_EQ(controller->speed(), 30.0f / 1.05f / 1.05f) << "a lifted finger no longer sets the speed";
}

}  // namespace
}  // namespace cd
