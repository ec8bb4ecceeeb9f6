/*
 * Feeds made-up frame times to the automatic quality choice and checks which level it settles on.
 * A level first gets settleFrames that are ignored, then measureFrames that are judged against the
 * budget; a level that is too slow hands over to the next one down. Most tests drive their own
 * AutoQuality, while the last goes through the shared Graphics state and engine::noteFrameTime.
 */
#include "engine/render/quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cd {
namespace {

using engine::AutoQuality;

/// Feeds a level's settling and measured frames: slow settling frames, then `seconds` each,
/// with `spikes` frames of four times as long among them.
void drawLevel(AutoQuality& q, float seconds, int spikes = 0) {
  // A quarter of a second is far over the budget, so a level could not pass if its settling frames
  // were measured too.
  for (int i = 0; i < AutoQuality::settleFrames; ++i) q.frame(0.25f);
  for (int i = 0; i < AutoQuality::measureFrames; ++i) q.frame(i < spikes ? seconds * 4.0f : seconds);
}

TEST(AutoQuality, StepsDownFromHighUntilALevelDrawsWithinTheBudget) {
  constexpr float fits = AutoQuality::budgetSeconds * 0.9f;
  constexpr float over = AutoQuality::budgetSeconds * 1.1f;
  struct Case {
    const char* what;
    std::vector<float> levels;  // High's drawing seconds, then Medium's, then Low's
    GraphicsQuality chosen;
  };
  // Each list stops at the level that should be chosen, because the loop below requires that no
  // choice has been made before each level is drawn.
  const Case cases[] = {
      {"High fits", {fits}, GraphicsQuality::High},
      {"Medium fits", {over, fits}, GraphicsQuality::Medium},
      {"Low fits", {over, over, fits}, GraphicsQuality::Low},
      {"nothing fits: Low all the same", {0.1f, 0.1f, 0.1f}, GraphicsQuality::Low},
      {"exactly the budget fits", {AutoQuality::budgetSeconds}, GraphicsQuality::High},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AutoQuality q;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      ASSERT_FALSE(q.chosen());
      // The enum runs upwards from Low = 0 to High = 2, so trial i is level 2 - i.
      EXPECT_EQ(q.trying(), static_cast<GraphicsQuality>(2 - static_cast<int>(i)));
      drawLevel(q, c.levels[i]);
    }
    ASSERT_TRUE(q.chosen());
    EXPECT_EQ(*q.chosen(), c.chosen);
    EXPECT_FLOAT_EQ(q.measured(GraphicsQuality::High), c.levels[0]);
    q.frame(1.0f);  // a late stall changes nothing
    EXPECT_EQ(*q.chosen(), c.chosen);
  }
}

TEST(AutoQuality, TheSlowestTwentiethDecidesNotTheMean) {
  // A spike lasts 4 x 0.5 = 2 budgets. With a twentieth of the frames spiking, the mean is only
  // about 0.575 of the budget, so judging by the mean would keep High in both cases.
  constexpr float quick = AutoQuality::budgetSeconds * 0.5f;
  const int twentieth = AutoQuality::measureFrames / 20;
  struct Case {
    int spikes;
    GraphicsQuality chosen;
  };
  // Spikes at four times a frame that fits on its own: a few are a noisy moment, more are a level
  // whose slow frames a player sees.
  for (const Case c : {Case{twentieth - 1, GraphicsQuality::High}, Case{twentieth + 1, GraphicsQuality::Medium}}) {
    SCOPED_TRACE(c.spikes);
    AutoQuality q;
    drawLevel(q, quick, c.spikes);
    // When the spikes rule High out, Medium needs its own full run, without spikes, before
    // anything is chosen.
    if (!q.chosen()) drawLevel(q, quick);
    ASSERT_TRUE(q.chosen());
    EXPECT_EQ(*q.chosen(), c.chosen);
  }
}

TEST(AutoQuality, FramesThatAreNotAPositiveNumberAreLeftOut) {
  AutoQuality q;
  // Four bad values follow every good frame. If they counted as frames, the choice would come long
  // before the last good one.
  for (int i = 0; i < AutoQuality::settleFrames + AutoQuality::measureFrames - 1; ++i) {
    q.frame(0.001f);
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) q.frame(bad);
  }
  EXPECT_FALSE(q.chosen()) << "one frame short";
  q.frame(0.001f);
  ASSERT_TRUE(q.chosen());
  EXPECT_EQ(*q.chosen(), GraphicsQuality::High);
}

TEST(GraphicsQuality, AutoDrawsTheLevelItMeasuresAndMeasuresAgainWhenChosenAgain) {
  Graphics::setQuality(GraphicsQuality::Auto);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::High);
  // Frames of 0.1 s are over the budget, so one full run moves the level from High to Medium and
  // the next from Medium to Low. The setting itself still reads Auto.
  for (int i = 0; i < AutoQuality::settleFrames + AutoQuality::measureFrames; ++i) engine::noteFrameTime(0.1f);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::Medium);
  for (int i = 0; i < AutoQuality::settleFrames + AutoQuality::measureFrames; ++i) engine::noteFrameTime(0.1f);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::Low);
  EXPECT_EQ(Graphics::quality(), GraphicsQuality::Auto);
  Graphics::setQuality(GraphicsQuality::Medium);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::Medium);
  // Choosing Auto again discards the earlier result of Low and starts over from High.
  Graphics::setQuality(GraphicsQuality::Auto);
  EXPECT_EQ(Graphics::levelInForce(), GraphicsQuality::High);
  EXPECT_EQ(Graphics::settingsFor(GraphicsQuality::Low).shadowMapSize, 0);
  EXPECT_LT(Graphics::settingsFor(GraphicsQuality::Low).renderScale, 1.0f);
  EXPECT_LT(Graphics::settingsFor(GraphicsQuality::Low).smokeDensity,
            Graphics::settingsFor(GraphicsQuality::High).smokeDensity);
}

}  // namespace
}  // namespace cd
