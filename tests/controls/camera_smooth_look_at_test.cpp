/*
 * Steps a camera that turns toward its target and checks both how far it turned and which way it
 * then faces. Each step blends from the current rotation by speed times frame time, toward a point
 * three below the target, so every case has to start from a known rotation. The last test covers
 * the two situations with nothing to look at: an aim point on the camera itself and a target that
 * is gone.
 */
#include "controls/camera_smooth_look_at.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "platform/engine.h"

namespace cd {
namespace {

// A tenth of a second makes a speed of 10 a blend of exactly 1, a whole turn in one frame.
constexpr float frameTime = 0.1f;

/// A camera at (0, 1, 0) facing +z and a target for it to look at.
class CameraSmoothLookAtTest : public ::testing::Test {
 protected:
  CameraSmoothLookAtTest() {
    camera = GameObject::create("Camera");
    camera.setPosition({0.0f, 1.0f, 0.0f});
    look = &camera.addComponent<CameraSmoothLookAt>();
    target = GameObject::create("Target");
    look->targetObj = target;
  }

  engine::Runtime runtime;
  GameObject camera;
  GameObject target;
  CameraSmoothLookAt* look = nullptr;
};

TEST_F(CameraSmoothLookAtTest, ItTurnsBySpeedTimesFrameTimeTowardAPointThreeBelowTheTarget) {
  struct Case {
    const char* what;
    Vector3 target;
    float speed;
    float turned;  // degrees from facing +z after one frame
    Vector3 facing;
  };
  // From height 1, a target at (10, 4, 0) gives the aim point (10, 1, 0), level and 90 degrees
  // round. One at (0, 1, 3) gives (0, -2, 3), three down and three ahead, so 45 degrees. Speed 25
  // blends by 2.5, which counts as 1.
  const Case cases[] = {
      {"3 above its own height: level", {10.0f, 4.0f, 0.0f}, 10.0f, 90.0f, {1.0f, 0.0f, 0.0f}},
      {"at its own height: 3 below", {0.0f, 1.0f, 3.0f}, 10.0f, 45.0f, {0.0f, -0.70710677f, 0.70710677f}},
      {"more than a whole turn a frame lands too", {10.0f, 4.0f, 0.0f}, 25.0f, 90.0f, {1.0f, 0.0f, 0.0f}},
      {"half the way at a half", {10.0f, 4.0f, 0.0f}, 5.0f, 45.0f, {0.70710677f, 0.0f, 0.70710677f}},
  };
  for (const Case& c : cases) {
    camera.setRotation(Quaternion::identity());
    target.setPosition(c.target);
    look->speed = c.speed;
    runtime.step(frameTime);
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), camera.rotation()), c.turned, 0.01f) << c.what;
    // The angle alone would also fit a turn to the wrong side, so the direction is compared as
    // well.
    const Vector3 forward = camera.forward();
    EXPECT_NEAR(forward.x, c.facing.x, 1e-4f) << c.what;
    EXPECT_NEAR(forward.y, c.facing.y, 1e-4f) << c.what;
    EXPECT_NEAR(forward.z, c.facing.z, 1e-4f) << c.what;
  }
}

TEST_F(CameraSmoothLookAtTest, WithoutATargetOrWithTheAimPointOnItselfItKeepsItsRotation) {
  const Quaternion start = Quaternion::euler(10.0f, 30.0f, 0.0f);
  camera.setRotation(start);
  // Three below (0, 4, 0) is the camera's own position, which leaves no direction to turn to.
  target.setPosition({0.0f, 4.0f, 0.0f});
  runtime.step(frameTime);
  EXPECT_EQ(camera.rotation(), start) << "aim point on the camera";

  GameObject::destroy(target);
  runtime.step(frameTime);
  runtime.step(frameTime);
  EXPECT_EQ(camera.rotation(), start) << "target gone";
}

}  // namespace
}  // namespace cd
