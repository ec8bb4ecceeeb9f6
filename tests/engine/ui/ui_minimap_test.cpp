/*
 * Checks how a minimap places ground positions in its widget and which shapes it hands to the draw
 * list. Some tests ask toUi directly; the others set the map's public fields, build the list and
 * inspect kind, order, clip, colour and corners of what comes out. No frame is stepped in between,
 * so a changed field shows in the next build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/system.h"
#include "platform/ui.h"

namespace cd::engine {
namespace {

// Given both to setScreen and to the draw list's build, so that the shapes are laid out for the
// screen the runtime has.
constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;

class UiMinimapTest : public test::EngineTest {
 protected:
  UiMinimapTest() { runtime.setScreen(screenWidth, screenHeight, 96.0f); }

  // The parent is set before the local position, so with a parent given, the place is relative to
  // it.
  Minimap& minimap(Vector2 at, Vector2 size, GameObject parent = {}) {
    GameObject o = GameObject::create("Minimap");
    if (parent) o.setParent(parent, false);
    o.setLocalPosition({at.x, at.y, 0.0f});
    Minimap& m = o.addComponent<Minimap>();
    m.size = size;
    return m;
  }
  // Builds the list afresh on each call and keeps the map's own shapes in drawing order, which the
  // tests index by position.
  std::vector<UiShape> shapes() {
    std::vector<UiShape> found;
    for (const UiShape& s : list.build(ui, screenWidth, screenHeight)) {
      if (s.object && s.object.name() == "Minimap") found.push_back(s);
    }
    return found;
  }
  // The result points into the caller's vector, which must stay alive while the arrow is read.
  // Null means no arrow was drawn.
  static const UiShape* arrowOf(const std::vector<UiShape>& shapes) {
    for (const UiShape& s : shapes) {
      if (s.kind == UiShapeKind::Triangle) return &s;
    }
    return nullptr;
  }

  InputState input;
  UiSystem ui;
  UiDrawList list;
};

TEST_F(UiMinimapTest, TheAreaFillsTheWidgetAsFarAsItsShapeAllowsCentredNorthUp) {
  struct Case {
    const char* what;
    Minimap::Patch area;
    Vector2 size;
    Vector2 ground;
    Vector2 ui;
  };
  // Widgets centred on (100, 50).
  const Case cases[] = {
      {"the area's middle at the centre",
       {{-10.0f, 30.0f}, {10.0f, 50.0f}},
       {200.0f, 200.0f},
       {0.0f, 40.0f},
       {100.0f, 50.0f}},
      {"north-east corner top right",
       {{-10.0f, 30.0f}, {10.0f, 50.0f}},
       {200.0f, 200.0f},
       {10.0f, 50.0f},
       {200.0f, 150.0f}},
      {"south-west corner bottom left",
       {{-10.0f, 30.0f}, {10.0f, 50.0f}},
       {200.0f, 200.0f},
       {-10.0f, 30.0f},
       {0.0f, -50.0f}},
      {"a wide widget leaves bands at the sides",
       {{0.0f, 0.0f}, {100.0f, 100.0f}},
       {400.0f, 200.0f},
       {100.0f, 100.0f},
       {200.0f, 150.0f}},
      {"a wide area leaves bands above and below",
       {{0.0f, 0.0f}, {400.0f, 100.0f}},
       {200.0f, 200.0f},
       {0.0f, 100.0f},
       {0.0f, 75.0f}},
      {"outside the area it runs on past the edge",
       {{0.0f, 0.0f}, {100.0f, 100.0f}},
       {200.0f, 200.0f},
       {150.0f, 50.0f},
       {300.0f, 50.0f}},
      {"an area of no size puts everything at the centre",
       {{5.0f, 5.0f}, {5.0f, 5.0f}},
       {200.0f, 200.0f},
       {40.0f, -7.0f},
       {100.0f, 50.0f}},
  };
  Minimap& m = minimap({100.0f, 50.0f}, {200.0f, 200.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.area = c.area;
    m.size = c.size;
    // The smaller of the two width and height ratios sets the scale, and offsets count from the
    // area's middle. For the wide widget that is min(400/100, 200/100) = 2, so ground (100, 100),
    // 50 off the middle each way, lands 100 from (100, 50), at (200, 150). An area of no size has
    // no such ratio and needs its own case.
    const Vector2 at = m.toUi(c.ground);
    EXPECT_NEAR(at.x, c.ui.x, 1e-3f);
    EXPECT_NEAR(at.y, c.ui.y, 1e-3f);
  }
}

TEST_F(UiMinimapTest, GroundStreetsDotsAndTheArrowAreDrawnInThatOrderAndNoneSpillsPastTheWidget) {
  Minimap& m = minimap({-200.0f, 100.0f}, {100.0f, 100.0f});
  m.area = {{0.0f, 0.0f}, {100.0f, 100.0f}};
  // Runs far past the map's east edge.
  m.streets = {{{40.0f, -50.0f}, {60.0f, 300.0f}}};
  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  m.dots = {{{25.0f, 75.0f}, red}, {{100.0f, 0.0f}, Color::white()}};
  m.showCar = true;
  m.car = {50.0f, 50.0f};
  const auto s = shapes();
  ASSERT_EQ(s.size(), 5u);
  const UiRect widget = UiRect::around({-200.0f, 100.0f}, {100.0f, 100.0f});
  EXPECT_EQ(s[0].kind, UiShapeKind::Fill);
  EXPECT_NEAR(s[0].rect.size().x, 100.0f, 1e-3f);
  EXPECT_EQ(s[1].kind, UiShapeKind::Fill);
  // One ground unit is one UI unit here. The street's upper end, ground y 300, is 250 above the
  // area's middle, which is drawn at UI y 100: 350, against a widget edge at 150.
  EXPECT_NEAR(s[1].rect.max.y, 100.0f + 250.0f, 1e-3f) << "the street as laid, cut by the clip";
  EXPECT_EQ(s[2].kind, UiShapeKind::Circle);
  EXPECT_NEAR(s[2].rect.centre().x, -225.0f, 1e-3f);
  EXPECT_NEAR(s[2].rect.centre().y, 125.0f, 1e-3f);
  EXPECT_EQ(s[2].color, red);
  EXPECT_EQ(s[3].kind, UiShapeKind::Circle) << "a dot on the corner is still drawn, half of it";
  EXPECT_EQ(s[4].kind, UiShapeKind::Triangle);
  for (const UiShape& shape : s) {
    EXPECT_GE(shape.clip.min.x, widget.min.x);
    EXPECT_GE(shape.clip.min.y, widget.min.y);
    EXPECT_LE(shape.clip.max.x, widget.max.x);
    EXPECT_LE(shape.clip.max.y, widget.max.y);
  }

  m.showCar = false;
  m.dots.clear();
  EXPECT_FALSE(arrowOf(shapes())) << "no car, no arrow";
  EXPECT_EQ(shapes().size(), 2u) << "a taken pickup's dot is gone";
}

TEST_F(UiMinimapTest, TheArrowPointsWhereTheCarHeadsAndKeepsNorthForNoHeading) {
  struct Case {
    Vector2 heading;
    Vector2 tipDirection;
  };
  const Case cases[] = {
      {{0.0f, 1.0f}, {0.0f, 1.0f}},         {{1.0f, 0.0f}, {1.0f, 0.0f}}, {{0.0f, -3.0f}, {0.0f, -1.0f}},
      {{-2.0f, 2.0f}, {-0.7071f, 0.7071f}}, {{0.0f, 0.0f}, {0.0f, 1.0f}},
  };
  Minimap& m = minimap({0.0f, 0.0f}, {200.0f, 200.0f});
  m.area = {{-50.0f, -50.0f}, {50.0f, 50.0f}};
  m.showCar = true;
  m.car = {10.0f, -20.0f};
  // The scale is 200/100 = 2, so the car stands at (20, -40). Being off the widget's centre, it
  // would expose an arrow drawn or turned about the wrong point.
  const Vector2 carAt = m.toUi(m.car);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heading.x << ", " << c.heading.y);
    m.heading = c.heading;
    const auto s = shapes();
    const UiShape* arrow = arrowOf(s);
    ASSERT_TRUE(arrow);
    const Vector2 tip = arrow->corners[0] - carAt;
    const float length = std::hypot(tip.x, tip.y);
    ASSERT_GT(length, 0.0f);
    // Dividing by the length leaves the direction alone, so the arrow's size is free to change and
    // a heading of (0, -3) must act like (0, -1).
    EXPECT_NEAR(tip.x / length, c.tipDirection.x, 1e-3f);
    EXPECT_NEAR(tip.y / length, c.tipDirection.y, 1e-3f);
    // The tail's corners lie either side of the heading, behind the car's point.
    for (int i = 1; i < 3; ++i) {
      const Vector2 back = arrow->corners[i] - carAt;
      // A negative dot product with the tip's direction puts the corner behind the car's point.
      EXPECT_LT(back.x * tip.x + back.y * tip.y, 0.0f);
    }
    EXPECT_TRUE(arrow->rect.contains(arrow->corners[0]));
  }
}

TEST_F(UiMinimapTest, APanelsFadeFadesTheMap) {
  GameObject hud = GameObject::create("Hud");
  Panel& panel = hud.addComponent<Panel>();
  panel.alpha = 0.5f;
  Minimap& m = minimap({0.0f, 0.0f}, {100.0f, 100.0f}, hud);
  m.dots = {{{0.0f, 0.0f}, Color::white()}};
  const auto s = shapes();
  // The ground and one dot, with no street or car set. Both must take the panel's 0.5 on top of
  // their own alpha, so the white dot ends at 0.5.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_NEAR(s[0].color.a, m.ground.a * 0.5f, 1e-4f);
  EXPECT_NEAR(s[1].color.a, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace cd::engine
