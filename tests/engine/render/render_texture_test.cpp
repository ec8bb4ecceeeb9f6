/*
 * Checks bilinear sampling of a small texture at its edges, outside them and for coordinates that
 * are not numbers. Red tells which column was read and green which row, so a single sample shows
 * both axes at once. Clamp holds the edge texels, while Repeat blends the last texel with the
 * first across the border.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/render.h"

namespace cd {
namespace {

/// Four columns told apart by red, two rows by green.
Texture grid(TextureWrap wrap) {
  Texture t{4, 2, {}, wrap};
  for (float g : {0.0f, 1.0f}) {
    for (float r : {0.1f, 0.2f, 0.4f, 0.8f}) t.pixels.push_back({r, g, 0.0f, 1.0f});
  }
  return t;
}

TEST(TextureSampling, WrapDecidesTheEdgesAndBeyond) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    TextureWrap wrap;
    float u, v;
    float r, g;
  };
  // Texel centres lie at (i + 0.5) / size. Clamped u = 0.25 gives 0.25 * 4 - 0.5 = 0.5, halfway
  // between 0.1 and 0.2, so 0.15. Repeated u = 0 gives -0.5, halfway between the last column and
  // the first: (0.8 + 0.1) / 2 = 0.45. A coordinate that is not a number gives the same result as
  // 0.
  const Case cases[] = {
      {"clamp: first texel centre", TextureWrap::Clamp, 0.125f, 0.25f, 0.1f, 0.0f},
      {"clamp: between texels", TextureWrap::Clamp, 0.25f, 0.5f, 0.15f, 0.5f},
      {"clamp: bottom-left corner holds its texel", TextureWrap::Clamp, 0.0f, 0.0f, 0.1f, 0.0f},
      {"clamp: top-right corner holds its texel", TextureWrap::Clamp, 1.0f, 1.0f, 0.8f, 1.0f},
      {"clamp: far outside", TextureWrap::Clamp, -3.0f, 7.0f, 0.1f, 1.0f},
      {"clamp: not a number", TextureWrap::Clamp, nan, nan, 0.1f, 0.0f},
      {"repeat: first texel centre", TextureWrap::Repeat, 0.125f, 0.25f, 0.1f, 0.0f},
      {"repeat: 0 blends across the edge", TextureWrap::Repeat, 0.0f, 0.0f, 0.45f, 0.5f},
      {"repeat: 1 is 0", TextureWrap::Repeat, 1.0f, 1.0f, 0.45f, 0.5f},
      {"repeat: next tile", TextureWrap::Repeat, 1.125f, -0.75f, 0.1f, 0.0f},
      {"repeat: just before the first tile", TextureWrap::Repeat, -0.125f, -0.25f, 0.8f, 1.0f},
      {"repeat: a million tiles over", TextureWrap::Repeat, 1.0e6f + 0.375f, 1.0e6f + 0.75f, 0.2f, 1.0f},
      {"repeat: not a number", TextureWrap::Repeat, nan, nan, 0.45f, 0.5f},
  };
  for (const Case& c : cases) {
    const Color s = grid(c.wrap).sampleBilinear(c.u, c.v);
    EXPECT_NEAR(s.r, c.r, 1e-6f) << c.what;
    EXPECT_NEAR(s.g, c.g, 1e-6f) << c.what;
    EXPECT_EQ(s.a, 1.0f) << c.what;
  }
}

TEST(TextureSampling, AnImageWithoutPixelsSamplesClear) {
  for (TextureWrap wrap : {TextureWrap::Clamp, TextureWrap::Repeat}) {
    EXPECT_EQ((Texture{0, 0, {}, wrap}.sampleBilinear(0.5f, 0.5f)), Color::clear());
    // A size without matching pixels must also give clear, so the size alone cannot decide whether
    // there is something to read.
    EXPECT_EQ((Texture{2, 2, {}, wrap}.sampleBilinear(0.5f, 0.5f)), Color::clear());
  }
}

}  // namespace
}  // namespace cd
