/*
 * Checks the functions behind the drift display on plain numbers and vectors: slide angle, speed,
 * bank bar and the coin, bank and loss texts. The tests share no state, so their order does not
 * matter. Most of them walk a table of inputs and exact readings, with a scoped trace naming the
 * row that failed.
 */
#include "race/drift_reading.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cd::test {
namespace {

TEST(DriftReadingTest, TheSlideAngleIsBetweenHeadingAndVelocityOnTheGround) {
  struct Case {
    const char* what;
    Vector3 heading;
    Vector3 velocity;
    int degrees;
  };
  // Splitting a speed into sin 37 sideways and cos 37 forwards gives a velocity 37 degrees off a
  // +z heading. Turning the forward part round gives 180 - 37 = 143.
  const float s37 = std::sin(37.0f * 3.14159265f / 180.0f);
  const float c37 = std::cos(37.0f * 3.14159265f / 180.0f);
  const Case cases[] = {
      {"straight ahead", {0, 0, 1}, {0, 0, 15}, 0},
      {"37 degrees to the right", {0, 0, 1}, {15 * s37, 0, 15 * c37}, 37},
      {"37 degrees to the left", {0, 0, 1}, {-15 * s37, 0, 15 * c37}, 37},
      {"sideways", {1, 0, 0}, {0, 0, -8}, 90},
      {"reversing straight", {0, 0, 1}, {0, 0, -4}, 180},
      {"reversing at an angle", {0, 0, 1}, {4 * s37, 0, -4 * c37}, 143},
      {"standing still", {0, 0, 1}, {0, 0, 0}, 0},
      {"creeping under the standing speed", {0, 0, 1}, {0.3f, 0, 0.3f}, 0},
      {"falling straight down", {0, 0, 1}, {0, -9, 0}, 0},
      {"nose up over a ramp: only the ground plane counts", {0, 0.6f, 0.8f}, {0, 3, 12}, 0},
      {"heading straight up", {0, 1, 0}, {5, 0, 0}, 0},
  };
  // The nose-up row is about 23 degrees apart in space (36.9 against 14.0) but reads 0 once the
  // height is dropped. A vector with no ground part, or a ground speed of 0.42, also reads 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(drift::slideAngle(c.heading, c.velocity), c.degrees);
  }
}

TEST(DriftReadingTest, TheAngleLineShowsWholeDegreesAndTheWholeSpeedInKmh) {
  EXPECT_EQ(drift::speedKmh({0, 0, 15}), 54);
  // Falling counts towards the speed, unlike the slide angle: 10 m/s * 3.6 = 36.
  EXPECT_EQ(drift::speedKmh({0, -10, 0}), 36);
  EXPECT_EQ(drift::speedKmh({}), 0);
  EXPECT_EQ(drift::angleText(37, 54), "37\u00b0 54 KM/H");
}

TEST(DriftReadingTest, TheBarEmptiesOverTheBankWaitAndIsEmptyWithNothingPending) {
  struct Case {
    int pending;
    float since;
    float fill;
  };
  // The fill is 1 - since / wait, so 0.85 of 1.7 s leaves 0.5, and it stops at 0 past the wait.
  const Case cases[] = {
      {120, 0.0f, 1.0f}, {120, 0.85f, 0.5f}, {120, 1.7f, 0.0f}, {120, 2.5f, 0.0f}, {0, 0.0f, 0.0f}, {0, 0.85f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pending << " points, " << c.since << " s");
    EXPECT_FLOAT_EQ(drift::bankFill(c.pending, c.since, 1.7f), c.fill);
  }
}

TEST(DriftReadingTest, CoinsShowOnlyFromAThousandAndEachBankPaysItsOwnThousands) {
  struct Case {
    int points;
    const char* coins;
    const char* banked;
  };
  // Remainders are dropped, so 2999 still pays 2.
  const Case cases[] = {
      {5, "", "BANKED +5"},
      {999, "", "BANKED +999"},
      {1000, "+1 COIN", "BANKED +1000  +1 COIN"},
      {1999, "+1 COIN", "BANKED +1999  +1 COIN"},
      {2000, "+2 COINS", "BANKED +2000  +2 COINS"},
      {2999, "+2 COINS", "BANKED +2999  +2 COINS"},
      {3805, "+3 COINS", "BANKED +3805  +3 COINS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    EXPECT_EQ(drift::coinsText(c.points), c.coins);
    EXPECT_EQ(drift::bankedText(c.points), c.banked);
  }
  EXPECT_EQ(drift::lostText(375), "COMBO LOST -375");
}

}  // namespace
}  // namespace cd::test
