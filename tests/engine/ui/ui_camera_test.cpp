#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/ui.h"

namespace cd {
namespace {

void expectNear(Vector3 got, Vector3 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

/// A 1280x720 screen: the layout is 768 units high and 1365.33 wide.
class UiCameraTest : public test::EngineTest {
 protected:
  UiCameraTest() { runtime.setScreen(1280, 720, 96.0f); }
};

TEST_F(UiCameraTest, ViewportCornersAndCentreAreTheLayoutsAndComeBack) {
  struct Case {
    const char* what;
    Vector3 viewport;
    Vector3 world;
    Vector3 screen;
  };
  const Case cases[] = {
      {"bottom left", {0, 0, 0}, {-682.6667f, -384, 0}, {0, 0, 0}},
      {"top right", {1, 1, 0}, {682.6667f, 384, 0}, {1280, 720, 0}},
      {"top left", {0, 1, 0}, {-682.6667f, 384, 0}, {0, 720, 0}},
      {"bottom right", {1, 0, 0}, {682.6667f, -384, 0}, {1280, 0, 0}},
      {"centre, with depth", {0.5f, 0.5f, 3}, {0, 0, 3}, {640, 360, 3}},
      {"beyond the screen", {-0.5f, 1.25f, 0}, {-1365.3333f, 576, 0}, {-640, 900, 0}},
  };
  for (const Case& c : cases) {
    expectNear(UiCamera::viewportToWorldPoint(c.viewport), c.world, c.what);
    expectNear(UiCamera::worldToViewportPoint(c.world), c.viewport, c.what);
    expectNear(UiCamera::viewportToScreenPoint(c.viewport), c.screen, c.what);
    expectNear(UiCamera::screenToViewportPoint(c.screen), c.viewport, c.what);
  }
}

TEST_F(UiCameraTest, AScreenOfNoSizeGivesFiniteNumbers) {
  runtime.setScreen(0, 0, 96.0f);
  const Vector3 world = UiCamera::viewportToWorldPoint({0.3f, 0.7f, 0});
  const Vector3 viewport = UiCamera::worldToViewportPoint({12, -5, 0});
  for (float v : {world.x, world.y, viewport.x, viewport.y}) EXPECT_TRUE(std::isfinite(v));
  expectNear(UiCamera::viewportToWorldPoint(viewport), {12, -5, 0}, "round trip");
}

/// A pad that, as a colour field does, turns each press and drag into a point of its field's
/// own space: the event's screen point, as a viewport point held to the screen, through the UI
/// camera and into the field.
class FieldPad : public Behaviour, public PointerListener {
 public:
  GameObject field;
  std::vector<Vector3> local;

  void onPointerDown(const PointerEvent& event) override { record(event); }
  void onDrag(const PointerEvent& event) override { record(event); }

 private:
  void record(const PointerEvent& event) {
    Vector3 v = UiCamera::screenToViewportPoint({event.screenPosition.x, event.screenPosition.y, 0});
    v.x = math::clamp01(v.x);
    v.y = math::clamp01(v.y);
    local.push_back(field.inverseTransformPoint(UiCamera::viewportToWorldPoint(v)));
  }
};

TEST_F(UiCameraTest, PressesAndDragsReachTheWidgetWithTheirPointInItsFieldsSpace) {
  engine::InputState input;
  engine::UiSystem ui;
  // The pad is centred 200 units right of and 100 above the screen's centre, its field scaled by 2.
  GameObject padObject = GameObject::create("Pad");
  padObject.setPosition({200, 100, 0});
  padObject.addComponent<Widget>().size = {300, 200};
  GameObject field = GameObject::create("Field");
  field.setParent(padObject);
  field.setLocalPosition({});
  field.setLocalScale({2, 2, 1});
  FieldPad& pad = padObject.addComponent<FieldPad>();
  pad.field = field;

  const float pxPerUnit = 720.0f / 768.0f;
  const auto pixel = [pxPerUnit](float uiX, float uiY) {
    return Vector2{640 + uiX * pxPerUnit, 360 + uiY * pxPerUnit};
  };
  input.pointerDown(pixel(200, 100));  // the pad's centre
  runtime.step(1.0f / 60.0f);
  input.pointerMove(pixel(260, 40));
  runtime.step(1.0f / 60.0f);
  input.pointerMove({-50, 2000});  // off the screen's top left: held to its corner
  runtime.step(1.0f / 60.0f);
  input.pointerUp({-50, 2000});
  runtime.step(1.0f / 60.0f);

  ASSERT_EQ(pad.local.size(), 3u);
  expectNear(pad.local[0], {0, 0, 0}, "press at the centre");
  expectNear(pad.local[1], {30, -30, 0}, "drag, in half units of the scaled field");
  expectNear(pad.local[2], {(-682.6667f - 200) / 2, (384 - 100) / 2.0f, 0}, "drag beyond the screen");
}

}  // namespace
}  // namespace cd
