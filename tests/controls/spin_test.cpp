/*
 * Checks two spinning components against rotations worked out by hand, stepping a bare runtime
 * with no fixture. One component turns a fixed angle per frame about the world's vertical, the
 * other a fixed angle per scaled second about its own z axis. The first test varies frame rate and
 * time scale to tell these apart, and the second sets the speeds.
 */
#include <gtest/gtest.h>

#include "controls/rotate.h"
#include "controls/rotate_ray.h"
#include "engine/core/runtime.h"
#include "platform/engine.h"

namespace cd {
namespace {

// Compares what the rotations do to three axes instead of their components, because a quaternion
// and its negation are the same rotation.
void expectSameRotation(Quaternion actual, Quaternion expected, const char* what) {
  for (Vector3 v : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    EXPECT_NEAR(Vector3::distance(actual * v, expected * v), 0.0f, 1e-4f) << what;
  }
}

// Both spinners start tilted under a turned parent, so a turn about the wrong axis (world
// for own, or the other way round) shows, and each runs one unscaled second.
TEST(SpinTest, RotateTurnsPerFrameAboutTheWorldVerticalAndRotateRayPerScaledSecondAboutItsOwnZ) {
  struct Case {
    const char* what;
    int framesPerSecond;
    float timeScale;
    float rotateDegrees;
    float rayDegrees;
  };
  const Case cases[] = {
      {"30 frames a second", 30, 1.0f, 60.0f, -10.0f},
      {"120 frames a second", 120, 1.0f, 240.0f, -10.0f},
      {"half the time scale slows only the ray", 60, 0.5f, 120.0f, -5.0f},
      {"a nearly frozen world stops only the ray", 60, 1e-6f, 120.0f, 0.0f},
  };
  // The default turns are 2 degrees a frame and -10 degrees a scaled second: 30 frames give 60 and
  // -10, and 60 frames at half scale give 120 and -5.
  for (const Case& c : cases) {
    engine::Runtime runtime;
    Time::setTimeScale(c.timeScale);
    const Quaternion parentTurn = Quaternion::euler(0.0f, 40.0f, 0.0f);
    const Quaternion tilt = Quaternion::euler(30.0f, 0.0f, 20.0f);
    GameObject parent = GameObject::create("Stand");
    parent.setRotation(parentTurn);
    GameObject spun = GameObject::create("Spun");
    spun.setParent(parent, false);
    spun.setLocalRotation(tilt);
    spun.addComponent<Rotate>();
    GameObject ray = GameObject::create("Ray");
    ray.setParent(parent, false);
    ray.setLocalRotation(tilt);
    ray.addComponent<RotateRay>();

    for (int i = 0; i < c.framesPerSecond; ++i) runtime.step(1.0f / static_cast<float>(c.framesPerSecond));

    // A turn about a world axis multiplies from the left, before the parent's.
    expectSameRotation(spun.rotation(), Quaternion::angleAxis(c.rotateDegrees, Vector3::up()) * parentTurn * tilt,
                       c.what);
    // A turn about the object's own axis multiplies from the right, after the tilt.
    expectSameRotation(ray.rotation(), parentTurn * tilt * Quaternion::angleAxis(c.rayDegrees, Vector3::forward()),
                       c.what);
  }
}

TEST(SpinTest, TheSceneSetsTheSpeedAndANegativeOneTurnsTheOtherWay) {
  engine::Runtime runtime;
  GameObject spun = GameObject::create("Spun");
  spun.addComponent<Rotate>().speed = -0.5f;
  GameObject ray = GameObject::create("Ray");
  ray.addComponent<RotateRay>().speed = -3.0f;

  // Fifty steps of 0.02 make one second. At -0.5 a frame the first reaches -25 degrees; the ray
  // turns against the sign of its speed, so -3 gives +15.
  for (int i = 0; i < 50; ++i) runtime.step(0.02f);

  expectSameRotation(spun.rotation(), Quaternion::angleAxis(-25.0f, Vector3::up()), "rotate");
  expectSameRotation(ray.rotation(), Quaternion::angleAxis(15.0f, Vector3::forward()), "ray");
}

}  // namespace
}  // namespace cd
