#include "controls/my_smooth_follow.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "platform/engine.h"

namespace cd {
namespace {

constexpr float frameTime = 0.1f;

/// Where a follow camera with the default distance of 10 stands behind a target at the origin
/// for a yaw and a height.
Vector3 behindTheOrigin(float yaw, float height) {
  Vector3 at = Quaternion::euler(0.0f, yaw, 0.0f) * Vector3{0.0f, 0.0f, -10.0f};
  at.y = height;
  return at;
}

void expectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// A target at the origin and a camera that follows it with the default distance and height.
class MySmoothFollowTest : public ::testing::Test {
 protected:
  MySmoothFollowTest() {
    target = GameObject::create("Target");
    camera = GameObject::create("Camera");
    follow = &camera.addComponent<MySmoothFollow>();
    follow->setTarget(target);
  }

  void frame() { runtime.step(frameTime); }

  engine::Runtime runtime;
  GameObject target;
  GameObject camera;
  MySmoothFollow* follow = nullptr;
};

TEST_F(MySmoothFollowTest, TheYawAndHeightBlendsByDampingTimesFrameTimeAlongTheShorterArc) {
  struct Case {
    const char* what;
    float cameraYaw;
    float targetYaw;  // the camera wants this + 45
    float rotationDamping;
    float heightDamping;  // the camera starts at height 1 and wants 5
    float yaw;
    float height;
  };
  const Case cases[] = {
      {"no damping keeps its yaw and height", 20.0f, 90.0f, 0.0f, 0.0f, 20.0f, 1.0f},
      {"damping times frame time of 1 lands", 20.0f, 90.0f, 10.0f, 10.0f, 135.0f, 5.0f},
      {"and of more than 1 lands too", 20.0f, 90.0f, 35.0f, 50.0f, 135.0f, 5.0f},
      {"a half blend goes half way", 20.0f, 90.0f, 5.0f, 5.0f, 77.5f, 3.0f},
      {"10 to 350 turns back through 0", 10.0f, 305.0f, 5.0f, 0.0f, 0.0f, 1.0f},
      {"350 to 10 turns on through 0", 350.0f, 325.0f, 5.0f, 0.0f, 360.0f, 1.0f},
  };
  for (const Case& c : cases) {
    target.setRotation(Quaternion::euler(0.0f, c.targetYaw, 0.0f));
    camera.setPosition({3.0f, 1.0f, 3.0f});
    camera.setRotation(Quaternion::euler(0.0f, c.cameraYaw, 0.0f));
    follow->setRotationDamping(c.rotationDamping);
    follow->setHeightDamping(c.heightDamping);
    frame();
    expectNear(camera.position(), behindTheOrigin(c.yaw, c.height), c.what);
    // It only moves: turning is a companion's job.
    EXPECT_NEAR(camera.rotation().eulerAngles().y, c.cameraYaw, 1e-3f) << c.what;
  }
}

TEST_F(MySmoothFollowTest, ItStaysBehindAMovingTargetAndWhereItWasOnceTheTargetIsGone) {
  follow->setHeightDamping(10.0f);
  target.setPosition({4.0f, 2.0f, -6.0f});
  frame();
  expectNear(camera.position(), Vector3{4.0f, 7.0f, -16.0f}, "behind the moved target");

  GameObject::destroy(target);
  frame();
  const Vector3 left = camera.position();
  frame();
  expectNear(camera.position(), left, "the target gone");
  expectNear(left, Vector3{4.0f, 7.0f, -16.0f}, "where it was");
}

}  // namespace
}  // namespace cd
