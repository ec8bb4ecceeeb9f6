#include "platform/tyre_smoke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cd::test {
namespace {

TEST(TyreSmoke, EmissionRisesWithSlipAboveTheSkidThresholdAndWithSpeed) {
  constexpr float skid = 0.5f;
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float slip;
    float speed;
    float share;  // of the full rate
  };
  const Case cases[] = {
      {0.0f, 20.0f, 0.0f},   // rolling straight
      {0.49f, 20.0f, 0.0f},  // slipping but not skidding
      {0.5f, 20.0f, 0.0f},   // exactly on the threshold is not a skid
      {0.55f, 20.0f, 0.1f},  // just past it: a wisp
      {0.75f, 20.0f, 0.5f},  // halfway to a wheel going straight across
      {1.0f, 20.0f, 1.0f},   // straight across: full
      {1.6f, 20.0f, 1.0f},   // never more than full
      {0.75f, 15.0f, 0.5f},  // full from the full speed on
      {0.75f, 7.5f, 0.25f},  // half as fast, half as much
      {1.0f, 3.0f, 0.2f},    // a slow donut still smokes a little
      {1.0f, 0.0f, 0.0f},    // standing still
      {1.0f, -5.0f, 0.0f},   // a speed is never negative; if it were, no smoke
      {nan, 20.0f, 0.0f},    // a broken contact smokes nothing
      {1.0f, nan, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("slip " + std::to_string(c.slip) + " at " + std::to_string(c.speed) + " m/s");
    EXPECT_NEAR(TyreSmoke::emissionRate(c.slip, c.speed, skid), c.share * TyreSmoke::fullRate, 1e-3f);
  }
}

TEST(TyreSmoke, ASkidThresholdAtFullSlipSmokesFullyOnceAbove) {
  EXPECT_EQ(TyreSmoke::emissionRate(1.2f, 15.0f, 1.0f), TyreSmoke::fullRate);
  EXPECT_EQ(TyreSmoke::emissionRate(1.0f, 15.0f, 1.0f), 0.0f);
}

TEST(TyreSmoke, SandIsWhereTheSceneSaysItsEdgesIncluded) {
  TyreSmoke smoke;
  EXPECT_FALSE(smoke.onSand({0, 0, 0})) << "no sand named, none anywhere";
  smoke.sand.push_back({-10, -5, 10, 5});
  smoke.sand.push_back({50, 50, 60, 60});
  struct Case {
    Vector3 point;
    bool sand;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},      {{10, 3, 5}, true},  {{-10, -3, -5}, true}, {{10.01f, 0, 0}, false},
      {{0, 0, 5.01f}, false}, {{55, 0, 55}, true}, {{30, 0, 30}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(smoke.onSand(c.point), c.sand) << c.point.x << "," << c.point.z;
  }
}

}  // namespace
}  // namespace cd::test
