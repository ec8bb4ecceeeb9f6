/*
 * Compares CalcEase with fixed values for a table of curves, then checks what five sample points
 * can miss: the peak of the kick and the depth of the back curves' overshoot. It calls the
 * function directly, so no tween, clock or driver takes part.
 */
#include "race/simple_tween_easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace cd::SimpleTween {
namespace {

TEST(CalcEase, CurvesAtQuarterPoints) {
  struct Case {
    const char* name;
    Easing ease;
    std::array<float, 5> expected;  // at t = 0, 0.25, 0.5, 0.75, 1
  };
  // The plain curves are cubic: in at 0.25 gives 0.25³ = 0.015625, and out mirrors it with 1 -
  // 0.75³ = 0.578125.
  const std::vector<Case> cases = {
      {"linear", Easing::EaseLinear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
      {"in", Easing::EaseIn, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
      {"out", Easing::EaseOut, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
      {"in-out", Easing::EaseInOut, {0.0f, 0.15625f, 0.5f, 0.84375f, 1.0f}},
      {"in-back", Easing::EaseInBack, {0.0f, -0.0640625f, -0.0875f, 0.1828125f, 1.0f}},
      {"out-back", Easing::EaseOutBack, {0.0f, 0.8171875f, 1.0875f, 1.0640625f, 1.0f}},
      {"kick", Easing::EaseKick, {0.0f, 0.99537037f, 0.80174927f, 0.29154519f, 0.0f}},
      {"unknown value eases linearly", static_cast<Easing>(42), {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
  };
  const std::array<float, 5> ts = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < ts.size(); ++i) {
      EXPECT_NEAR(CalcEase(c.ease, ts[i]), c.expected[i], 1e-6f) << c.name << " at t = " << ts[i];
    }
  }
}

TEST(CalcEase, KickPeaksAtThreeTenthsAndIsContinuousThere) {
  EXPECT_FLOAT_EQ(CalcEase(Easing::EaseKick, 0.3f), 1.0f);
  // Just before the peak, so a jump between the rising and the falling part would show.
  EXPECT_NEAR(CalcEase(Easing::EaseKick, 0.2999f), 1.0f, 1e-6f);
}

TEST(CalcEase, BackCurvesLeaveTheUnitRangeByAboutATenth) {
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    const float t = static_cast<float>(i) / 1000.0f;
    lowest = std::min(lowest, CalcEase(Easing::EaseInBack, t));
    highest = std::max(highest, CalcEase(Easing::EaseOutBack, t));
  }
  // Bounds on both sides pin the extremes: a curve that stays within 0 to 1 fails as surely as one
  // that swings too far.
  EXPECT_LT(lowest, -0.099f);
  EXPECT_GT(lowest, -0.1f);
  EXPECT_GT(highest, 1.099f);
  EXPECT_LT(highest, 1.1f);
}

}  // namespace
}  // namespace cd::SimpleTween
