/*
 * Checks the colour field in two layers: the function that turns hue and lightness into a colour,
 * and the texture built from it. The function is tested first against fixed colours, then serves
 * as the reference for single columns of the texture. Corner checks read the texture both by pixel
 * and by bilinear sampling, so the two ways of reading must agree.
 */
#include "scenes/colour_field.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cd {
namespace {

::testing::AssertionResult near(Color actual, Color expected) {
  // Colour channels may differ by rounding, but alpha must match exactly.
  const float tolerance = 1e-5f;
  if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
      std::fabs(actual.b - expected.b) <= tolerance && actual.a == expected.a) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                       << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
                                       << expected.a << ")";
}

TEST(ColourField, HueAroundTheCircleAndLightnessFromBlackToWhite) {
  struct Case {
    float hue, lightness;
    Color expected;
  };
  // The last two cases leave the range. Hue -90 gives red, as hue 0 does, so it is clamped and not
  // wrapped round to 270. Lightness 2 counts as 1, giving white.
  const Case cases[] = {
      {0, 0.5f, {1, 0, 0, 1}},     {30, 0.5f, {1, 0.5f, 0, 1}},    {60, 0.5f, {1, 1, 0, 1}},  {120, 0.5f, {0, 1, 0, 1}},
      {180, 0.5f, {0, 1, 1, 1}},   {240, 0.5f, {0, 0, 1, 1}},      {300, 0.5f, {1, 0, 1, 1}}, {360, 0.5f, {1, 0, 0, 1}},
      {0, 0.25f, {0.5f, 0, 0, 1}}, {0, 0.75f, {1, 0.5f, 0.5f, 1}}, {200, 0, {0, 0, 0, 1}},    {200, 1, {1, 1, 1, 1}},
      {-90, 0.5f, {1, 0, 0, 1}},   {400, 2, {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near(scenes::colourFieldColor(c.hue, c.lightness), c.expected)) << c.hue << " " << c.lightness;
  }
}

TEST(ColourField, CornersAreBlackBelowAndWhiteAboveAndSamplingHoldsThem) {
  const auto field = scenes::makeColourField();
  ASSERT_EQ(field->width, 256);
  ASSERT_EQ(field->height, 128);
  EXPECT_EQ(field->wrap, TextureWrap::Clamp);
  struct Case {
    int x, y;
    float u, v;
    Color expected;
  };
  // Clamp matters at these edges: a repeating texture would blend black row 0 with white row 127.
  const Case corners[] = {
      {0, 0, 0, 0, Color::black()},
      {255, 0, 1, 0, Color::black()},
      {0, 127, 0, 1, Color::white()},
      {255, 127, 1, 1, Color::white()},
  };
  for (const Case& c : corners) {
    EXPECT_TRUE(near(field->pixel(c.x, c.y), c.expected)) << c.x << ", " << c.y;
    EXPECT_TRUE(near(field->sampleBilinear(c.u, c.v), c.expected)) << c.u << ", " << c.v;
  }
}

TEST(ColourField, EachColumnStepsTheHueByAnEqualShareOfTheCircle) {
  const auto field = scenes::makeColourField();
  const int row = 40;
  const float lightness = 40.0f / 127.0f;
  struct Case {
    int column;
    float hue;
  };
  // 256 columns have 255 steps between them, so column 85 is 85 * 360 / 255 = 120 degrees and
  // column 255 reaches the full 360.
  const Case cases[] = {{0, 0}, {1, 360.0f / 255.0f}, {85, 120}, {128, 128 * 360.0f / 255.0f}, {170, 240}, {255, 360}};
  for (const Case& c : cases) {
    EXPECT_TRUE(near(field->pixel(c.column, row), scenes::colourFieldColor(c.hue, lightness))) << c.column;
  }
  EXPECT_TRUE(near(field->pixel(255, row), field->pixel(0, row)));  // red at both side edges
}

}  // namespace
}  // namespace cd
