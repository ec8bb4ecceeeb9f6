#include "engine/render/quality.h"

#include <gtest/gtest.h>

namespace cd {
namespace {

TEST(AutoQuality, TheMeanFrameTimeAfterTheSettlingPicksTheLevel) {
  struct Case {
    float frameSeconds;
    GraphicsQuality level;
  };
  // Clear of the edges (45 and 28 frames a second), where a sum's rounding would decide.
  const Case cases[] = {
      {1.0f / 60.0f, GraphicsQuality::High},   {1.0f / 50.0f, GraphicsQuality::High},
      {1.0f / 40.0f, GraphicsQuality::Medium}, {1.0f / 30.0f, GraphicsQuality::Medium},
      {1.0f / 25.0f, GraphicsQuality::Low},    {0.3f, GraphicsQuality::Low},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    engine::AutoQuality q;
    // Slow first frames (loading) are left out of the measurement.
    for (int i = 0; i < 2; ++i) q.frame(0.25f);
    float seen = 0.0f;
    while (seen < engine::AutoQuality::measureSeconds - c.frameSeconds) {
      q.frame(c.frameSeconds);
      seen += c.frameSeconds;
      ASSERT_FALSE(q.chosen()) << "chosen before the measurement ended";
    }
    for (int i = 0; i < 3 && !q.chosen(); ++i) q.frame(c.frameSeconds);
    ASSERT_TRUE(q.chosen());
    EXPECT_EQ(*q.chosen(), c.level);
    q.frame(1.0f);  // a late stall changes nothing
    EXPECT_EQ(*q.chosen(), c.level);
  }
}

TEST(AutoQuality, FramesThatAreNotAPositiveNumberAreLeftOut) {
  engine::AutoQuality q;
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) q.frame(bad);
  for (int i = 0; i < 200; ++i) q.frame(1.0f / 60.0f);
  ASSERT_TRUE(q.chosen());
  EXPECT_EQ(*q.chosen(), GraphicsQuality::High);
}

TEST(GraphicsQuality, AutoDrawsAsHighUntilMeasuredAndMeasuresAgainWhenChosenAgain) {
  Graphics::setQuality(GraphicsQuality::Auto);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::High);
  for (int i = 0; i < 200; ++i) engine::noteFrameTime(0.1f);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::Low);
  EXPECT_EQ(Graphics::quality(), GraphicsQuality::Auto);
  Graphics::setQuality(GraphicsQuality::Medium);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::Medium);
  Graphics::setQuality(GraphicsQuality::Auto);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::High);
  EXPECT_EQ(Graphics::settingsFor(GraphicsQuality::Low).shadowMapSize, 0);
  EXPECT_LT(Graphics::settingsFor(GraphicsQuality::Low).renderScale, 1.0f);
  EXPECT_LT(Graphics::settingsFor(GraphicsQuality::Low).smokeDensity,
            Graphics::settingsFor(GraphicsQuality::High).smokeDensity);
}

}  // namespace
}  // namespace cd
