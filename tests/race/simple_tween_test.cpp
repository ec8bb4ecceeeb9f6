/*
 * Tests a single tween by hand, with no engine and no driver. Each test builds a typed tween whose
 * setter writes to a local variable, then calls SetValue with an eased fraction or advance with a
 * game delta and a real delta. What reaches the setter shows how the tween blends, rounds, waits
 * and finishes. The constructor already calls the setter once with the start value, so recorded
 * lists begin with that entry.
 */
#include "race/simple_tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "race/simple_tween_types.h"

namespace cd::SimpleTween {
namespace {

// 0.01 is the shortest duration kept, which also keeps progress from being divided by zero. NaN
// has its own case because each ordered comparison with it is false, so a bare "less than 0.01"
// check would let it through.
TEST(TypedTween, ConstructionRaisesShortDurationsAndSetsTheStartValueOnce) {
  struct Case {
    float requested;
    float expected;
  };
  const std::vector<Case> cases = {
      {2.0f, 2.0f},  {0.01f, 0.01f}, {0.009f, 0.01f},
      {0.0f, 0.01f}, {-1.0f, 0.01f}, {std::numeric_limits<float>::quiet_NaN(), 0.01f},
  };
  for (const Case& c : cases) {
    std::vector<float> set;
    TweenFloat tween([&set](float v) { set.push_back(v); }, 3.0f, 8.0f, c.requested);
    EXPECT_EQ(tween.duration, c.expected) << "requested " << c.requested;
    EXPECT_EQ(set, std::vector<float>{3.0f}) << "requested " << c.requested;
    EXPECT_EQ(tween.ease, Easing::EaseOut);
    EXPECT_FALSE(tween.IsComplete());
  }
}

// Progress must still reach the end when there is nothing to write to; calling an empty
// std::function would throw.
TEST(TypedTween, AnEmptySetterIsNeverCalled) {
  TweenVector3 tween(nullptr, {}, {1, 1, 1}, 1.0f);
  tween.advance(1.0f, 1.0f);
  EXPECT_TRUE(tween.IsComplete());
}

// The blend is start + (end - start) * e with the fraction cut off: from 5 to -5 at 0.25 it is
// 2.5, which gives 2. For 2000000000 at 1.1 the result is about 2.2 billion, more than an int32
// holds. Converting such a float is undefined in C++, so the value has to be limited before the
// cast.
TEST(TweenInt, TruncatesTowardZero) {
  struct Case {
    std::int32_t start;
    std::int32_t end;
    float eased;
    std::int32_t expected;
  };
  constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
  const std::vector<Case> cases = {
      {0, 10, 0.25f, 2},
      {0, 10, 0.99f, 9},
      {0, -10, 0.25f, -2},
      {0, -10, 0.99f, -9},
      {0, 10, -0.05f, 0},  // undershoot to -0.5: flooring would give -1
      {0, 10, -0.15f, -1},
      {5, -5, 0.25f, 2},
      {-10, 10, 0.5f, 0},
      {0, 10, 1.0875f, 10},
      {0, 2000000000, 1.1f, maxInt},  // an overshoot past the int32 range holds at its edge
      {0, -2000000000, 1.1f, minInt},
  };
  for (const Case& c : cases) {
    std::int32_t value = 12345;
    TweenInt tween([&value](std::int32_t v) { value = v; }, c.start, c.end, 1.0f);
    tween.SetValue(c.eased);
    EXPECT_EQ(value, c.expected) << c.start << " -> " << c.end << " at e = " << c.eased;
  }
}

// Progress is the chosen delta over the duration of 0.5: 0.25 s of game time gives 0.5, and 0.75 s
// gives 1.5, held at 1. The easing is set to linear because the default EaseOut would not give 10
// * t.
TEST(TypedTween, AdvanceMovesByTheChosenClockAndClampsProgress) {
  struct Case {
    const char* what;
    bool realTime;
    float gameDelta;
    float realDelta;
    float expectedT;
  };
  const std::vector<Case> cases = {
      {"game time", false, 0.25f, 0.5f, 0.5f},
      {"real time", true, 0.25f, 0.5f, 1.0f},
      {"past the end", false, 0.75f, 0.0f, 1.0f},
      {"no time", false, 0.0f, 0.25f, 0.0f},
  };
  for (const Case& c : cases) {
    float value = -1.0f;
    TweenFloat tween([&value](float v) { value = v; }, 0.0f, 10.0f, 0.5f);
    tween.Ease(Easing::EaseLinear).UseRealTime(c.realTime);
    tween.advance(c.gameDelta, c.realDelta);
    EXPECT_FLOAT_EQ(tween.t, c.expectedT) << c.what;
    EXPECT_FLOAT_EQ(value, 10.0f * c.expectedT) << c.what;
  }
}

// The first step of 0.25 s outlasts the 0.1 s delay by 0.15 s, and that rest is dropped. The
// second step therefore gives 0.25 and not 0.15 + 0.25 = 0.4. In the real-time case the game delta
// is almost nothing, so the delay can run out only if it counts on the real clock too.
TEST(TypedTween, DelayHoldsTheValueAndItsRemainderIsNotCarriedOver) {
  struct Case {
    const char* what;
    bool realTime;
    float gameDelta;
    float realDelta;
  };
  const std::vector<Case> cases = {
      {"game time", false, 0.25f, 0.0f},
      {"real time", true, 1e-7f, 0.25f},
  };
  for (const Case& c : cases) {
    std::vector<float> set;
    TweenFloat tween([&set](float v) { set.push_back(v); }, 0.0f, 1.0f, 1.0f);
    tween.Delay(0.1f).Ease(Easing::EaseLinear).UseRealTime(c.realTime);

    tween.advance(c.gameDelta, c.realDelta);
    EXPECT_EQ(set.size(), 1u) << c.what << ": the value is not touched while waiting";
    EXPECT_EQ(tween.t, 0.0f) << c.what;
    EXPECT_LE(tween.delay, 0.0f) << c.what;

    tween.advance(c.gameDelta, c.realDelta);
    EXPECT_FLOAT_EQ(tween.t, 0.25f) << c.what << ": a whole frame of progress, not 0.4";
    ASSERT_EQ(set.size(), 2u) << c.what;
    EXPECT_FLOAT_EQ(set.back(), 0.25f) << c.what;
  }
}

TEST(TypedTween, SettingsChainAndKeepTheCallback) {
  int calls = 0;
  TweenFloat tween(nullptr, 0.0f, 1.0f, 1.0f);
  Tween& same = tween.Delay(0.5f).Ease(Easing::EaseKick).UseRealTime(true).OnCompleted([&calls] { ++calls; });
  // Equal addresses show that the settings return the tween itself, so a chain changes the tween
  // that was made and not a copy.
  EXPECT_EQ(&same, &tween);
  EXPECT_EQ(tween.delay, 0.5f);
  EXPECT_EQ(tween.ease, Easing::EaseKick);
  EXPECT_TRUE(tween.useRealTime);
  ASSERT_TRUE(tween.Callback());
  tween.Callback()();
  EXPECT_EQ(calls, 1);
}

/// Start, end and the expected values at e = 0.5 and e = 1.5 for each tweened type.
template <class T>
struct Sample;
template <>
struct Sample<float> {
  // 2 + (4 - 2) * 1.5 = 5, past the end value. The numbers in these samples are exact in binary,
  // so the test can compare them with plain equality.
  static constexpr float start{2}, end{4}, half{3}, over{5};
};
template <>
struct Sample<std::int32_t> {
  static constexpr std::int32_t start{0}, end{10}, half{5}, over{15};
};
template <>
struct Sample<Vector2> {
  // The second component falls while the first rises: 10 - 20 * 1.5 = -20.
  static constexpr Vector2 start{0, 10}, end{10, -10}, half{5, 0}, over{15, -20};
};
template <>
struct Sample<Vector3> {
  // The middle component starts and ends at 2, so it must stay there at any fraction.
  static constexpr Vector3 start{1, 2, 3}, end{3, 2, -1}, half{2, 2, 1}, over{4, 2, -3};
};
template <>
struct Sample<Color> {
  // Components above 1 are expected at e = 1.5: a colour is not cut to the displayable range while
  // it is blended.
  static constexpr Color start{0, 0, 0, 0}, end{1, 0.5f, 0.25f, 1}, half{0.5f, 0.25f, 0.125f, 0.5f},
      over{1.5f, 0.75f, 0.375f, 1.5f};
};

template <class T>
class EveryValueType : public ::testing::Test {};
using ValueTypes = ::testing::Types<float, std::int32_t, Vector2, Vector3, Color>;
// Each test of this suite is built once for each type in the list, so a newly tweened type needs
// an entry there and a Sample of its own.
TYPED_TEST_SUITE(EveryValueType, ValueTypes);

TYPED_TEST(EveryValueType, BlendsEveryComponentWithoutClamping) {
  using S = Sample<TypeParam>;
  TypeParam value{};
  TypedTween<TypeParam> tween([&value](TypeParam v) { value = v; }, S::start, S::end, 1.0f);
  EXPECT_EQ(value, S::start);
  tween.SetValue(0.5f);
  EXPECT_EQ(value, S::half);
  tween.SetValue(1.5f);
  EXPECT_EQ(value, S::over);
  // After the overshoot, e = 1 must land exactly on the end: the value is worked out from start
  // and end, not from where it last stood.
  tween.SetValue(1.0f);
  EXPECT_EQ(value, S::end);
}

}  // namespace
}  // namespace cd::SimpleTween
