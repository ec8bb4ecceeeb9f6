/*
 * Checks how a camera maps between world, viewport and screen, and which camera counts as the main
 * one. The mapping tests place a camera on the fixture's 1280x720 screen and compare points worked
 * out by hand or sent there and back. In both screen and viewport points, z carries the depth that
 * the way back needs. The main camera rules live in one shared function that runs with a render
 * system and without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/render_fixture.h"

namespace cd {
namespace {

using test::near;

/// 60 degrees high on a 1280x720 screen: 10 m ahead the view reaches 5.7735 m up and
/// 10.264 m to the side.
class CameraTest : public test::RenderTest {};

TEST_F(CameraTest, WorldToScreenAndBackAtTheSameDepth) {
  struct Case {
    Vector3 position;
    Vector3 forward;
    Vector3 world;
  };
  const Case cases[] = {
      {{}, Vector3::forward(), {0, 0, 10}},           {{}, Vector3::forward(), {-7, 3, 25}},
      {{}, Vector3::forward(), {0.1f, -0.2f, 0.31f}}, {{5, 2, -3}, {1, -0.5f, 2}, {9, 0, 6}},
      {{5, 2, -3}, {1, -0.5f, 2}, {-40, 30, 60}},  // off the screen: outside 0..1280 still maps back
      {{0, 50, 0}, -Vector3::up(), {3, 0, 4}},     // looking straight down
  };
  for (const Case& c : cases) {
    Camera& cam = camera(c.position, c.forward);
    const Vector3 screen = cam.worldToScreenPoint(c.world);
    // Depth is measured along the viewing direction, not straight to the point. Looking down from
    // height 50, the point (3, 0, 4) has depth 50 although it is a little farther away.
    EXPECT_NEAR(screen.z, Vector3::dot(c.world - c.position, c.forward.normalized()), 1e-3f);
    EXPECT_TRUE(near(cam.screenToWorldPoint(screen), c.world, 1e-3f));
    EXPECT_TRUE(near(cam.viewportToWorldPoint(cam.worldToViewportPoint(c.world)), c.world, 1e-3f));
  }
}

TEST_F(CameraTest, ViewportCornersAreTheEdgesOfTheViewAndScreenCornersItsPixels) {
  struct Case {
    Vector3 viewport;
    Vector3 world;
    Vector3 screen;
  };
  // Half the view's height at 10 m is 10 x tan 30 degrees = 5.7735. The width is that times the
  // aspect, 16 / 9, which gives 10.264.
  const float side = 10.0f * std::tan(30.0f * math::deg2Rad) * 1280.0f / 720.0f;
  const float top = 10.0f * std::tan(30.0f * math::deg2Rad);
  const Case cases[] = {
      {{0, 0, 10}, {-side, -top, 10}, {0, 0, 10}},  {{1, 0, 10}, {side, -top, 10}, {1280, 0, 10}},
      {{0, 1, 10}, {-side, top, 10}, {0, 720, 10}}, {{1, 1, 10}, {side, top, 10}, {1280, 720, 10}},
      {{0.5f, 0.5f, 3}, {0, 0, 3}, {640, 360, 3}},
  };
  Camera& cam = camera();
  for (const Case& c : cases) {
    EXPECT_TRUE(near(cam.viewportToWorldPoint(c.viewport), c.world));
    EXPECT_TRUE(near(cam.worldToViewportPoint(c.world), c.viewport));
    // Screen y grows upwards, so the top corners are at 720. The tolerance is wider because these
    // are pixels, hundreds of times larger than viewport units.
    EXPECT_TRUE(near(cam.worldToScreenPoint(c.world), c.screen, 1e-2f));
  }
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  Camera& cam = camera();
  // The camera already exists when the screen changes, so its aspect must follow the current size
  // and not the one it was created with.
  runtime.setScreen(720, 720, 96.0f);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
  EXPECT_TRUE(near(cam.viewportToWorldPoint({1, 1, 10}), {5.7735f, 5.7735f, 10}));
  // A screen without size would make the aspect 0 / 0. It has to stay a usable number, since every
  // projection depends on it.
  runtime.setScreen(0, 0, 96.0f);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
  const Vector3 screen = cam.worldToScreenPoint({1, 1, 10});
  EXPECT_TRUE(std::isfinite(screen.x) && std::isfinite(screen.y));
}

TEST_F(CameraTest, PointsBehindOrBesideTheEyeComeOutFiniteWithTheirDepth) {
  Camera& cam = camera();
  EXPECT_LT(cam.worldToViewportPoint({0, 0, -5}).z, 0.0f);
  // Both points have depth 0, one at the eye and one beside it, where a plain perspective divide
  // would divide by zero.
  for (const Vector3 p : {Vector3{}, Vector3{1, 0, 0}}) {
    const Vector3 v = cam.worldToScreenPoint(p);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
}

TEST_F(CameraTest, ScreenPointRaysStartOnTheNearPlane) {
  Camera& cam = camera({1, 2, 3}, Vector3::right());
  cam.nearClipPlane = 0.5f;
  // The z of 99 has no effect: the ray starts at x = 1 + 0.5, on the near plane.
  const Ray centre = cam.screenPointToRay({640, 360, 99});
  EXPECT_TRUE(near(centre.origin, {1.5f, 2, 3}));
  EXPECT_TRUE(near(centre.direction, Vector3::right()));

  // The direction has length 1 but slants, so covering 9.5 m forwards takes a distance of 9.5 /
  // direction.x along the ray. The camera looks along x, which makes x the forward part.
  const Ray corner = cam.screenPointToRay({1280, 720, 0});
  EXPECT_NEAR(corner.direction.magnitude(), 1.0f, 1e-5f);
  // From the near plane, 0.5 m out, to the corner of the view 10 m out.
  EXPECT_TRUE(near(corner.point(9.5f / corner.direction.x), cam.viewportToWorldPoint({1, 1, 10})));
}

/// The same rules whether the render system keeps the cameras or they are searched for.
void expectMainCameraRules(const std::function<Camera&(const char* name, bool tagged)>& make) {
  // Needs a scene with no cameras yet; make must create a new camera on its own object at each
  // call.
  EXPECT_FALSE(Camera::main());
  make("Untagged", false);
  EXPECT_FALSE(Camera::main());

  Camera& first = make("First", true);
  Camera& second = make("Second", true);
  EXPECT_EQ(Camera::main().get(), &first);
  EXPECT_TRUE(first.isMain());
  EXPECT_FALSE(second.isMain());

  // A disabled component, an inactive object and a lost tag each take the first camera out of the
  // running. Once enabled and active again it comes back ahead of the second, so the order does
  // not depend on which was switched on last.
  first.enabled = false;
  EXPECT_EQ(Camera::main().get(), &second);
  first.enabled = true;
  first.gameObject().setActive(false);
  EXPECT_EQ(Camera::main().get(), &second);
  first.gameObject().setActive(true);
  EXPECT_EQ(Camera::main().get(), &first);
  first.gameObject().setTag("Untagged");
  EXPECT_EQ(Camera::main().get(), &second);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  // The fixture gives every camera the same name, so the requested one is set afterwards.
  expectMainCameraRules([this](const char* name, bool tagged) -> Camera& {
    Camera& c = camera({}, Vector3::forward(), tagged);
    c.gameObject().setName(name);
    return c;
  });
}

TEST(CameraWithoutRenderSystemTest, MainIsFoundByTheSameRules) {
  // Objects are created in this runtime, so it must outlive the checks even though nothing below
  // names it.
  engine::Runtime runtime;
  expectMainCameraRules([](const char* name, bool tagged) -> Camera& {
    GameObject o = GameObject::create(name);
    if (tagged) o.setTag("MainCamera");
    return o.addComponent<Camera>();
  });
}

}  // namespace
}  // namespace cd
