/*
 * Checks the suspension from a single spring and damper, through an axle joined by an anti-roll
 * bar, to a quarter car dropped onto it. The first two compare forces with sums done by hand; the
 * last feeds the force back into a falling mass and watches where it settles. Compression is
 * counted from full droop, and the force on a wheel is never below zero, since a suspension can
 * push on the ground but not pull.
 */
#include "engine/vehicle/suspension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cd::engine::vehicle {
namespace {

TEST(SuspensionTest, SpringDamperAndBumpStop) {
  const SuspensionSettings s{.travel = 0.1f,
                             .stiffness = 40000.0f,
                             .bumpDamping = 2000.0f,
                             .reboundDamping = 3000.0f,
                             .bumpStopStiffness = 400000.0f};
  struct Case {
    const char* name;
    float compression;
    float speed;
    float force;
  };
  // Static is 0.05 × 40000 = 2000. Compressing at 0.5 adds 0.5 × 2000, extending takes off 0.5 ×
  // 3000; at 2 m/s that would be -4000 and is cut to 0. Past the travel, the extra 0.02 m adds
  // 8000 to the spring's 4800. At full droop even a compressing damper gives nothing.
  const std::vector<Case> cases = {
      {"at full droop", 0.0f, 1.0f, 0.0f},
      {"past full droop", -0.05f, 0.0f, 0.0f},
      {"static", 0.05f, 0.0f, 2000.0f},
      {"compressing", 0.05f, 0.5f, 3000.0f},
      {"extending", 0.05f, -0.5f, 500.0f},
      {"extending faster than the spring pushes", 0.05f, -2.0f, 0.0f},
      {"on the bump stop", 0.12f, 0.0f, 4800.0f + 8000.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(suspensionForce(s, c.compression, c.speed), c.force, 1e-2f) << c.name;
}

TEST(SuspensionTest, AntiRollBarMovesLoadToTheMoreCompressedSide) {
  // Travel keeps its default, which must exceed the 0.09 m used below or the bump stop would add
  // to the loads.
  const SuspensionSettings s{.stiffness = 40000.0f, .antiRollStiffness = 10000.0f};
  struct Case {
    const char* name;
    SuspensionState left;
    SuspensionState right;
    float leftLoad;
    float rightLoad;
  };
  // The bar shifts 10000 × (0.08 - 0.02) = 600 between the sides. A side that would go negative
  // stops at 0 (400 - 800) while the other still gains all 800. A wheel in the air counts as
  // uncompressed, whatever its stored compression.
  const std::vector<Case> cases = {
      {"level", {true, 0.05f, 0.0f}, {true, 0.05f, 0.0f}, 2000.0f, 2000.0f},
      {"rolled onto the left", {true, 0.08f, 0.0f}, {true, 0.02f, 0.0f}, 3200.0f + 600.0f, 800.0f - 600.0f},
      {"rolled far onto the right", {true, 0.01f, 0.0f}, {true, 0.09f, 0.0f}, 0.0f, 3600.0f + 800.0f},
      {"right wheel in the air", {true, 0.05f, 0.0f}, {false, 0.0f, 0.0f}, 2000.0f + 500.0f, 0.0f},
      {"both in the air", {false, 0.05f, 0.0f}, {false, 0.05f, 0.0f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const AxleLoads loads = axleLoads(s, c.left, c.right);
    EXPECT_NEAR(loads.left, c.leftLoad, 1e-2f) << c.name;
    EXPECT_NEAR(loads.right, c.rightLoad, 1e-2f) << c.name;
  }
}

// A 290 kg corner on the default suspension, stepped explicitly as the physics engine
// will: settling from full droop and a landing at 4 m/s onto the bump stop stay bounded
// and come to rest at the static compression, at the default step and a shorter one.
TEST(SuspensionTest, QuarterCarSettlesAtTheStaticCompression) {
  const SuspensionSettings s;
  const float mass = 290.0f;
  const float gravity = 9.81f;
  const float rest = mass * gravity / s.stiffness;
  for (float step : {0.02f, 0.01f}) {
    for (float landing : {0.0f, 4.0f}) {
      float x = 0.0f;
      float v = landing;
      float deepest = 0.0f;
      for (int i = 0; i < static_cast<int>(3.0f / step); ++i) {
        // Speed first, then position from the new speed: with the old one, each step would feed
        // energy into the spring.
        v += (gravity - suspensionForce(s, x, v) / mass) * step;
        x += v * step;
        deepest = std::fmax(deepest, x);
      }
      EXPECT_NEAR(x, rest, 1e-4f) << "step " << step << ", landing at " << landing;
      EXPECT_LT(deepest, s.travel + 0.1f) << "step " << step << ", landing at " << landing;
    }
  }
}

}  // namespace
}  // namespace cd::engine::vehicle
