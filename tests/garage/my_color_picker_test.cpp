/*
 * Tests the garage's paint picker on a headless engine: where a press, a drag or a set position
 * leaves the thumb, which colour the picker then holds, and when the garage is told. Input goes
 * from pixels to UI units, then to the thumb's position relative to the picker, and from there to
 * a u, v point on a ramp texture. The fixture runs one frame before a test body begins, so the
 * picker has already started and reported once.
 */
#include "garage/my_color_picker.h"

#include <gtest/gtest.h>

#include "picker_fixture.h"

namespace cd {
namespace {

class MyColorPickerTest : public test::PickerTest {
 protected:
  // Members are initialised in declaration order, so texture must stay above picker, which is
  // built from it. The garage exists before the frame that runs the picker's start, which has to
  // find it.
  MyColorPickerTest() : garage(makeGarage()), picker(makePicker<MyColorPicker>("ColorPicker_Panel", centre, texture)) {
    frame();
  }

  // Off the screen's centre, so the thumb's local position differs from its UI point.
  static constexpr Vector2 centre{100, -50};
  const std::shared_ptr<const Texture> texture = test::rampTexture();
  test::PaintingGarage& garage;
  MyColorPicker& picker;
};

// Nothing here assigns garageController, so the picker must have found the garage itself.
TEST_F(MyColorPickerTest, StartReportsTheColourUnderTheThumbToTheGarage) {
  EXPECT_EQ(picker.garageController.get(), &garage);
  EXPECT_EQ(garage.changes, 1);
  EXPECT_EQ(picker.Value(), texture->sampleBilinear(0.5f, 0.5f));
  EXPECT_EQ(MyColorPicker::Instance(), &picker);
}

TEST_F(MyColorPickerTest, PressesLandOnTheFieldAndOffItOnItsNearestEdge) {
  const Vector2 c = uiToScreen(centre);
  struct Case {
    const char* what;
    Vector2 pixels;
    Vector3 thumb;
  };
  // 1280x720: a pixel is 768/720 UI units; 60 px right and 30 up are 64 and 32 units.
  const Case cases[] = {
      {"centre", c, {0, 0, 0}},
      {"inside", {c.x + 60, c.y + 30}, {64, 32, 0}},
      {"right of the field", {c.x + 400, c.y}, {128, 0, 0}},
      {"below the field", {c.x, c.y - 200}, {0, -64, 0}},
      {"left of and below the screen", {-500, -500}, {-128, -64, 0}},
      {"right of and above the screen", {5000, 5000}, {128, 64, 0}},
  };
  for (const Case& k : cases) {
    // Calling the handler directly skips the UI's hit test, so points off the picker reach it too.
    // 400 px right is about 427 units, held at the edge, 128.
    picker.onPointerDown(at(k.pixels));
    const Vector3 t = picker.GetThumbPosition();
    EXPECT_NEAR(t.x, k.thumb.x, 1e-3f) << k.what;
    EXPECT_NEAR(t.y, k.thumb.y, 1e-3f) << k.what;
    EXPECT_EQ(t.z, 0.0f) << k.what;
    // Uses the thumb's actual position, not the case's, because colours are compared exactly. At
    // (64, 32) u = 192 / 256 = 0.75 and v = 96 / 128 = 0.75.
    const Color expected = texture->sampleBilinear((t.x + 128) / 256, (t.y + 64) / 128);
    EXPECT_EQ(picker.Value(), expected) << k.what;
  }
}

TEST_F(MyColorPickerTest, APressAtTheCentreSamplesTheMiddleOfTheTexture) {
  picker.gameObject().setPosition(Vector3::zero());
  // Starts off centre, so the press has to move the thumb.
  picker.SetThumbPosition({40, 20, 0});
  press({640, 360});
  EXPECT_EQ(picker.GetThumbPosition(), Vector3::zero());
  EXPECT_EQ(picker.Value(), texture->sampleBilinear(0.5f, 0.5f));
}

TEST_F(MyColorPickerTest, ADragFollowsThePointerOffThePickerAndTheReleaseChangesNothing) {
  const Vector2 c = uiToScreen(centre);
  press(c);
  move({c.x + 30, c.y - 15});
  EXPECT_NEAR(picker.GetThumbPosition().x, 32.0f, 1e-3f);
  EXPECT_NEAR(picker.GetThumbPosition().y, -16.0f, 1e-3f);
  move({c.x + 600, c.y});
  EXPECT_NEAR(picker.GetThumbPosition().x, 128.0f, 1e-3f);
  const Color dragged = picker.Value();
  const int changes = garage.changes;
  // Taken as one more move, this would put the thumb near -107 and change the colour.
  release({c.x - 100, c.y});
  EXPECT_EQ(picker.Value(), dragged);
  EXPECT_EQ(garage.changes, changes);
}

TEST_F(MyColorPickerTest, ASetPositionIsUsedAsGivenAndSampledUnderTheTexturesWrap) {
  auto tiled = std::make_shared<Texture>(*texture);
  tiled->wrap = TextureWrap::Repeat;
  struct Case {
    std::shared_ptr<const Texture> field;
    Vector3 pos;
    float u, v;
  };
  const Case cases[] = {
      {texture, {-128, 64, 0}, 0, 1},
      {texture, {500, -300, 7}, 2.453125f, -1.84375f},
      {tiled, {-128, 64, 0}, 0, 1},
      {tiled, {160, -96, 0}, 1.125f, -0.25f},
  };
  for (const Case& k : cases) {
    picker.texture = k.field;
    const int changes = garage.changes;
    // Nothing is clamped here: x = 500 gives u = 628 / 256 = 2.453125. No frame runs before the
    // checks, so the colour and the report must come from the call itself.
    picker.SetThumbPosition(k.pos);
    EXPECT_EQ(picker.GetThumbPosition(), k.pos);
    EXPECT_EQ(picker.Value(), k.field->sampleBilinear(k.u, k.v)) << k.pos.x << ", " << k.pos.y;
    EXPECT_EQ(garage.changes, changes + 1);
  }
  // Repeat blends across the edge where clamp holds the edge texel.
  EXPECT_NE(texture->sampleBilinear(0, 1), tiled->sampleBilinear(0, 1));
}

TEST_F(MyColorPickerTest, InstanceKeepsTheFirstItFoundUntilThatOneIsDestroyed) {
  MyColorPicker& second = makePicker<MyColorPicker>("Second", {-300, 0}, texture);
  frame();
  EXPECT_EQ(MyColorPicker::Instance(), &picker);
  // An inactive picker keeps its place; only destroying it lets the second one take over.
  picker.gameObject().setActive(false);
  EXPECT_EQ(MyColorPicker::Instance(), &picker);
  GameObject::destroy(picker.gameObject());
  frame();
  EXPECT_EQ(MyColorPicker::Instance(), &second);
  GameObject::destroy(second.gameObject());
  frame();
  EXPECT_EQ(MyColorPicker::Instance(), nullptr);
}

TEST_F(MyColorPickerTest, WithoutAFieldTextureThePaintStaysAndAWarningSaysWhy) {
  picker.SetThumbPosition({0, 0, 0});
  const Color before = picker.Value();
  MyColorPicker& blind = makePicker<MyColorPicker>("Blind", {-300, 0}, nullptr);
  frame();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "MyColorPicker: the colour field has no texture; the paint stays as it is");
  blind.SetThumbPosition({50, 50, 0});
  EXPECT_EQ(blind.Value(), Color::white());
  EXPECT_EQ(picker.Value(), before);
}

}  // namespace
}  // namespace cd
