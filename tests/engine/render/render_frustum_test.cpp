/*
 * Checks which boxes a camera's view volume lets through. Each test sets up a camera, takes its
 * volume with Frustum::of and asks about boxes given by centre and half size. The limits come from
 * the camera's field of view, the screen's aspect and the two clip planes, so the tests place
 * boxes just inside and just outside them. Settings that make no sense must still give a usable
 * volume.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/render_fixture.h"
#include "engine/render/visibility.h"

namespace cd {
namespace {

/// 60 degrees high on a 1280x720 screen: 10 m ahead the view reaches 5.7735 m up and
/// 10.264 m to the side.
class FrustumTest : public test::RenderTest {};

TEST_F(FrustumTest, BoxesInsideOrPartlyInsideAreSeen) {
  struct Case {
    const char* name;
    Vector3 center;
    Vector3 extents;
    bool seen;
  };
  const Vector3 half{0.5f, 0.5f, 0.5f};
  // A box counts when any part of it may be in view. At x = 11 it begins at 10.5, while the view
  // is 10.78 wide to that side at the box's far face, z = 10.5; at x = 12 it begins at 11.5. The
  // box around the camera has all its corners outside the view, so testing corners alone would
  // miss it.
  const Case cases[] = {
      {"in front", {0, 0, 10}, half, true},
      {"behind", {0, 0, -10}, half, false},
      {"across the right edge", {11, 0, 10}, half, true},
      {"just past the right edge", {12, 0, 10}, half, false},
      {"across the top edge", {0, 6.1f, 10}, half, true},
      {"just past the top edge", {0, 7, 10}, half, false},
      {"off to the left", {-50, 0, 10}, half, false},
      {"below", {0, -30, 10}, half, false},
      {"across the far plane", {0, 0, 100.3f}, half, true},
      {"beyond the far plane", {0, 0, 101}, half, false},
      {"across the near plane", {0, 0, 0.3f}, {0.1f, 0.1f, 0.1f}, true},
      {"nearer than the near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
      {"small around the camera, within the near plane", {}, {0.1f, 0.1f, 0.1f}, false},
      {"big around the camera", {}, {500, 500, 500}, true},
  };
  Camera& cam = camera();
  cam.nearClipPlane = 0.3f;
  cam.farClipPlane = 100.0f;
  const auto frustum = engine::Frustum::of(cam);
  for (const Case& c : cases) EXPECT_EQ(frustum.intersects({c.center, c.extents}), c.seen) << c.name;
}

TEST_F(FrustumTest, FollowsTheCamerasPositionAndTurn) {
  // The camera stands at x = 100 and looks towards smaller x, so 90 is ahead, 110 is behind and
  // the last box is beside it.
  const auto frustum = engine::Frustum::of(camera({100, 0, 0}, -Vector3::right()));
  const Vector3 half{0.5f, 0.5f, 0.5f};
  EXPECT_TRUE(frustum.intersects({{90, 0, 0}, half}));
  EXPECT_FALSE(frustum.intersects({{110, 0, 0}, half}));
  EXPECT_FALSE(frustum.intersects({{100, 0, 10}, half}));
}

TEST_F(FrustumTest, OutOfRangeSettingsAreHeldWithinLimits) {
  struct Case {
    const char* name;
    float fov, nearPlane, farPlane;
    Vector3 seenAt;    // a 1 cm box here is seen
    Vector3 unseenAt;  // and here not
  };
  const float nan = std::nanf("");
  // The rows that are not a number expect the same kind of result as those that are too low: a
  // narrow view, a near plane close to the eye, or a far plane just past the near one. NaN
  // compares false with everything, so an ordinary clamp would let it through.
  const Case cases[] = {
      {"no field of view", 0, 0.3f, 1000, {0, 0, 10}, {1, 0, 10}},
      {"negative field of view", -30, 0.3f, 1000, {0, 0, 10}, {1, 0, 10}},
      {"field of view not a number", nan, 0.3f, 1000, {0, 0, 10}, {1, 0, 10}},
      {"field of view past 180", 500, 0.3f, 1000, {150, 0, 1}, {0, 0, -1}},
      {"near plane at the eye", 60, 0, 1000, {0, 0, 0.01f}, {0, 0, -0.01f}},
      {"far plane before the near one", 60, 1, 0.5f, {0, 0, 1.0f}, {0, 0, 1.1f}},
      {"near plane not a number", 60, nan, 1000, {0, 0, 0.01f}, {0, 0, -0.01f}},
      {"far plane not a number", 60, 0.3f, nan, {0, 0, 0.3f}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera& cam = camera();
    cam.fieldOfView = c.fov;
    cam.nearClipPlane = c.nearPlane;
    cam.farClipPlane = c.farPlane;
    const auto frustum = engine::Frustum::of(cam);
    const Vector3 centimetre{0.005f, 0.005f, 0.005f};
    EXPECT_TRUE(frustum.intersects({c.seenAt, centimetre}));
    EXPECT_FALSE(frustum.intersects({c.unseenAt, centimetre}));
    // The same settings feed the camera's own projection, which must stay finite as well.
    const Vector3 v = cam.worldToViewportPoint(c.seenAt);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
}

}  // namespace
}  // namespace cd
