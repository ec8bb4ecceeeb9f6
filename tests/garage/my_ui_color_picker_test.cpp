/*
 * Tests the UI tint picker: its colour comparison, the callbacks it runs on a change, and how
 * widgets find it. A change samples the texture under the thumb, then calls the onChange entries,
 * which may let a widget fetch the colour from the shared instance. The fixture runs no frame of
 * its own, so a test can fill onChange before the picker's start makes its first report.
 */
#include "garage/my_ui_color_picker.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "garage/ui_color_widget.h"
#include "picker_fixture.h"

namespace cd {
namespace {

TEST(CompareColorEquality, ToleranceScalesWithTheLargerValueDownToEightDenormals) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Color a, b;
    bool equal;
  };
  // A gap of about 5e-7 passes next to 1 but 1e-7 fails next to 0, so the tolerance is relative.
  // Near zero a floor of eight denormals takes over, itself excluded: 7 passes, 8 fails. NaN
  // equals nothing, not even itself.
  const Case cases[] = {
      {{1, 0, 0, 1}, {1, 0, 0, 1}, true},
      {{1, 0, 0, 1}, {1.0000005f, 0, 0, 1}, true},
      {{1, 0, 0, 1}, {0.999f, 0, 0, 1}, false},
      {{0, 0, 0, 1}, {0.0000001f, 0, 0, 1}, false},
      {{1000, 0, 0, 1}, {1000.0005f, 0, 0, 1}, true},
      {{0, 0, 0, 1}, {0, 0, 0, 0.999999f}, false},  // the alpha counts too
      {{0, 7 * tiny, 0, 1}, {0, 0, 0, 1}, true},
      {{0, 8 * tiny, 0, 1}, {0, 0, 0, 1}, false},
      {{0, 0, -4 * tiny, 1}, {0, 0, 3 * tiny, 1}, true},
      {{nan, 0, 0, 1}, {nan, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MyUIColorPicker::CompareColorEquality(c.a, c.b), c.equal) << c.a.r << " " << c.a.g << " " << c.b.r;
    EXPECT_EQ(MyUIColorPicker::CompareColorEquality(c.b, c.a), c.equal) << "swapped";
  }
}

class MyUIColorPickerTest : public test::PickerTest {
 protected:
  MyUIColorPickerTest() : picker(makePicker<MyUIColorPicker>("TintPicker", {0, 0}, texture)) {}

  const std::shared_ptr<const Texture> texture = test::rampTexture();
  MyUIColorPicker& picker;
  std::vector<std::string> calls;
};

// The null entry is skipped without stopping the ones after it. The start makes two calls and the
// press two more, hence four; 60 px is 64 units, so u = 192 / 256 = 0.75.
TEST_F(MyUIColorPickerTest, ChangesCallEveryCallableEntryInOrderFromTheStartOn) {
  picker.onChange = {[this] { calls.push_back("first"); }, nullptr, [this] { calls.push_back("second"); }};
  frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  press({640 + 60, 360});
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_EQ(picker.Value(), texture->sampleBilinear(0.75f, 0.5f));
}

TEST_F(MyUIColorPickerTest, AnInactivePickerOrOneWithoutCallablesChangesSilently) {
  struct Case {
    const char* what;
    bool active;
    bool callable;
  };
  const Case cases[] = {{"no callable entry", true, false}, {"inactive", false, true}};
  // Lets the start's report pass while onChange is still empty, so it can't be counted in a case.
  frame();
  for (const Case& c : cases) {
    calls.clear();
    picker.onChange = {nullptr};
    if (c.callable) picker.onChange.push_back([this] { calls.push_back("called"); });
    picker.gameObject().setActive(c.active);
    // The field's lower left corner, u = v = 0. The colour is expected to follow even where no
    // callback may run.
    picker.SetThumbPosition({-128, -64, 0});
    EXPECT_EQ(picker.Value(), texture->sampleBilinear(0, 0)) << c.what;
    EXPECT_TRUE(calls.empty()) << c.what;
    picker.gameObject().setActive(true);
  }
}

// Neither widget is handed the picker, so the colour must reach them through the shared instance.
// Each tinter drives one widget, so the sprite and the label need one each. The thumb at (64, 32)
// gives u = v = 0.75.
TEST_F(MyUIColorPickerTest, AWidgetInTheCallbacksTakesTheColourOfTheSceneWidePicker) {
  GameObject o = GameObject::create("Swatch");
  Sprite& swatch = o.addComponent<Sprite>();
  Label& caption = o.addComponent<Label>();
  UIColorWidget& tinter = o.addComponent<UIColorWidget>();
  tinter.widget = swatch;
  UIColorWidget& captionTinter = o.addComponent<UIColorWidget>();
  captionTinter.widget = caption;
  picker.onChange = {[&tinter] { tinter.OnColorChange(); }, [&captionTinter] { captionTinter.OnColorChange(); }};
  frame();
  picker.SetThumbPosition({64, 32, 0});
  const Color expected = texture->sampleBilinear(0.75f, 0.75f);
  EXPECT_EQ(swatch.color, expected);
  EXPECT_EQ(caption.color, expected);
  EXPECT_EQ(MyUIColorPicker::Instance(), &picker);
}

TEST_F(MyUIColorPickerTest, EachPickerClassFindsOnlyItsOwnPickers) {
  // The UI picker is the older of the two: a list shared by both classes would offer it first.
  MyColorPicker& paint = makePicker<MyColorPicker>("Paint", {-300, 0}, texture);
  frame();
  EXPECT_EQ(MyColorPicker::Instance(), &paint);
  EXPECT_EQ(MyUIColorPicker::Instance(), &picker);
  // With the UI picker gone its class must report none, although a paint picker is still there to
  // be found.
  GameObject::destroy(picker.gameObject());
  frame();
  EXPECT_EQ(MyUIColorPicker::Instance(), nullptr);
  EXPECT_EQ(MyColorPicker::Instance(), &paint);
}

}  // namespace
}  // namespace cd
