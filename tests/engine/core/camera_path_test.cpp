/*
 * Checks a closed camera path by sampling it: that it passes its points in order, moves evenly,
 * and turns the camera to its target. The fixture puts the path on the camera itself; one test
 * puts it on another object and hands it the camera. Setting points or a position moves the camera
 * at once, while a moving target is followed when frames run. The last tests cover bad input and
 * the absence of allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "platform/path.h"
#include "support/allocation_count.h"

namespace cd {
namespace {

// Compares by distance, so the tolerance is one radius for the whole point and not a limit per
// axis.
void expectNear(Vector3 got, Vector3 want, float tolerance, const std::string& what) {
  EXPECT_LT(Vector3::distance(got, want), tolerance)
      << what << ": got (" << got.x << ", " << got.y << ", " << got.z << ")";
}

struct Shape {
  const char* name;
  std::vector<Vector3> points;
};

// A square ring, an uneven loop with a short and a long side, a triangle and a there-and-back.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      {"square", {{10, 2, 0}, {0, 2, 10}, {-10, 2, 0}, {0, 2, -10}}},
      {"uneven", {{0, 1, 0}, {1, 1, 0}, {12, 3, 4}, {6, 1, 14}, {-8, 2, 6}}},
      {"triangle", {{0, 0, 0}, {5, 0, 0}, {0, 0, 5}}},
      {"two points", {{-3, 1, 0}, {3, 1, 0}}},
  };
  return all;
}

class CameraPathTest : public test::EngineTest {
 protected:
  // The path is created on the camera object, so the camera member has to be declared before the
  // reference.
  CameraPathTest() : camera(GameObject::create("Camera")), path(camera.addComponent<CameraPath>()) {}

  GameObject camera;
  CameraPath& path;
};

TEST_F(CameraPathTest, ClosedCurveVisitsEveryPointInOrderAndEndsWhereItStarts) {
  constexpr int steps = 4000;
  for (const Shape& shape : shapes()) {
    path.setPoints(shape.points);
    expectNear(path.pointAt(0.0f), shape.points[0], 1e-4f, std::string(shape.name) + " at 0");
    expectNear(path.pointAt(1.0f), shape.points[0], 1e-3f, std::string(shape.name) + " at 1");
    // The tolerance is the distance between two samples. A curve through the point has a sample
    // within about half of that.
    const float tolerance = path.length() / steps;
    // Starts below 0 so that the first comparison passes; after that each point's nearest position
    // must lie beyond the one before.
    float lastMet = -1.0f;
    for (std::size_t i = 1; i < shape.points.size(); ++i) {
      float nearest = std::numeric_limits<float>::max();
      float where = 0.0f;
      for (int s = 0; s <= steps; ++s) {
        const float position = static_cast<float>(s) / steps;
        const float d = Vector3::distance(path.pointAt(position), shape.points[i]);
        // Strictly less keeps the first of equally near samples.
        if (d < nearest) {
          nearest = d;
          where = position;
        }
      }
      EXPECT_LT(nearest, tolerance) << shape.name << " point " << i;
      EXPECT_GT(where, lastMet) << shape.name << " point " << i << " out of order";
      lastMet = where;
    }
  }
}

TEST_F(CameraPathTest, EqualStepsOfPositionAreEqualDistances) {
  constexpr int steps = 200;
  constexpr int fine = 20;  // chords per step, to measure along the curve rather than across its bends
  for (const Shape& shape : shapes()) {
    path.setPoints(shape.points);
    // Every step of 1/200 in position should cover 1/200 of the length, whichever side of the
    // shape it falls on.
    const float expected = path.length() / steps;
    float walked = 0.0f;
    for (int s = 0; s < steps; ++s) {
      float d = 0.0f;
      for (int f = 0; f < fine; ++f) {
        // Counts in units of 1/4000, so each chord starts at the same fraction where the one
        // before ended.
        const float from = static_cast<float>(s * fine + f) / (steps * fine);
        const float to = static_cast<float>(s * fine + f + 1) / (steps * fine);
        d += Vector3::distance(path.pointAt(from), path.pointAt(to));
      }
      // One percent leaves room for the chords cutting across bends and for the path's own
      // approximation.
      EXPECT_NEAR(d, expected, expected * 0.01f) << shape.name << " step " << s;
      walked += d;
    }
    EXPECT_NEAR(walked, path.length(), path.length() * 0.002f) << shape.name;
  }
}

TEST_F(CameraPathTest, PositionIsHeldWithinTheEndsAndPlacesTheCameraAtOnce) {
  path.setPoints(shapes()[0].points);
  struct Case {
    float set;
    float position;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The order matters: the not-a-number case expects the 0.6 set just before it, because such a
  // value is ignored. Infinity is held to 1 like any value past the end.
  const Case cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.5f, 0.0f},
                        {1.5f, 1.0f},   {0.6f, 0.6f}, {nan, 0.6f},  {std::numeric_limits<float>::infinity(), 1.0f}};
  for (const Case& c : cases) {
    path.setPosition(c.set);
    EXPECT_FLOAT_EQ(path.position(), c.position) << "set " << c.set;
    expectNear(camera.position(), path.pointAt(c.position), 1e-5f, "camera after " + std::to_string(c.set));
  }
  // A quarter of the square ring is its second corner.
  path.setPosition(0.25f);
  // The four sides are alike, so each takes a quarter of the length.
  expectNear(camera.position(), {0, 2, 10}, 1e-2f, "quarter");
}

TEST_F(CameraPathTest, CameraFacesItsTargetAPointOrAnObjectWhileItExists) {
  GameObject rig = GameObject::create("Rig");
  CameraPath& remote = rig.addComponent<CameraPath>();
  // From here on two paths know this camera, but the fixture's has no points and leaves it alone.
  remote.setCameraObject(camera);
  remote.setPoints(shapes()[1].points);
  GameObject car = GameObject::create("Car");
  car.setPosition({3, 0, 5});

  // The dot product of two unit vectors is 1 when the camera looks straight at the target. The
  // limit of 0.9999 allows less than one degree.
  const auto facing = [&](Vector3 target) {
    return Vector3::dot(camera.forward(), (target - camera.position()).normalized());
  };
  remote.setLookAt(Vector3{2, 0, 4});
  for (float p : {0.0f, 0.3f, 0.77f, 1.0f}) {
    // No frame runs in this loop, so the position and the turn must both happen in the call.
    remote.setPosition(p);
    EXPECT_GT(facing({2, 0, 4}), 0.9999f) << "point, at " << p;
  }
  EXPECT_EQ(rig.position(), Vector3::zero()) << "the path's own object stays put";

  remote.setLookAt(car);
  // The object is given as the target without a new position, so the frame does the turning.
  frames(1);
  EXPECT_GT(facing(car.position()), 0.9999f);
  car.setPosition({-4, 1, 2});  // the after-all step follows a moving target
  frames(1);
  EXPECT_GT(facing({-4, 1, 2}), 0.9999f);
  GameObject::destroy(car);
  frames(2);  // gone at the end of the first frame, faced away from in the second
  // The point set before the object was remembered while the object was the target.
  EXPECT_EQ(remote.lookAtPoint(), (Vector3{2, 0, 4})) << "back to the last point once the object is gone";
  EXPECT_GT(facing({2, 0, 4}), 0.9999f);
}

TEST_F(CameraPathTest, FewRepeatedOrBadPointsNeverPlaceTheCameraAtNonsense) {
  camera.setPosition({7, 7, 7});
  // With no points there is no place to go, so even a valid position must not move the camera.
  path.setPosition(0.5f);
  EXPECT_EQ(camera.position(), (Vector3{7, 7, 7})) << "no points: the camera is left alone";

  // A single point gives a path without length, and setting it moves the camera there with no call
  // to setPosition.
  path.setPoints({{1, 2, 3}});
  EXPECT_EQ(camera.position(), (Vector3{1, 2, 3}));

  // Repeated neighbours make sides of zero length, where dividing by the length would give a value
  // that is not finite.
  path.setPoints({{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 4}});
  for (int s = 0; s <= 100; ++s) {
    const Vector3 p = path.pointAt(static_cast<float>(s) / 100.0f);
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "at step " << s;
  }
  // The two straight sides alone are 4 + 4, and the way back to the start adds more.
  EXPECT_GT(path.length(), 8.0f);

  logs.clear();
  // One bad coordinate refuses the whole list, so the five points from before remain and not the
  // two good ones.
  path.setPoints({{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {2, 0, 2}});
  EXPECT_EQ(path.points().size(), 5u) << "refused: the old points stay";
  EXPECT_EQ(logs, (std::vector<std::string>{
                      "error: camera path \"Camera\": a point is not a finite position; points not changed"}));
}

TEST_F(CameraPathTest, MovingAlongThePathAllocatesNothing) {
  path.setPoints(shapes()[1].points);
  path.setLookAt(Vector3{2, 0, 4});
  // Lets the set-up finish first, so that allocations made there or in the first frames are not
  // counted.
  frames(3);
  test::AllocationCount count;
  // Covers both ends and the positions between them, with the turn to the target included in each
  // move.
  for (int i = 0; i <= 1000; ++i) path.setPosition(static_cast<float>(i) / 1000.0f);
  EXPECT_EQ(count.count(), 0);
}

}  // namespace
}  // namespace cd
