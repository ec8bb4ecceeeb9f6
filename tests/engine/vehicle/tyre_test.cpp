/*
 * Checks tyre grip in three layers: the slip-to-force curve with its slope, the combined force
 * that a load and two slips give, and a contact patch whose slip builds up over distance. The
 * curve and force tests are plain calls on values, while the patch tests carry state from step to
 * step. In these a patch takes begin with the contact and sub-step length, then sample for the
 * force and advance with the tread speed. The settled patch is compared with the plain force,
 * which ties the layers together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/vehicle/contact_patch.h"
#include "engine/vehicle/friction_curve.h"
#include "engine/vehicle/tyre_force.h"
#include "platform/math.h"

namespace cd::engine::vehicle {
namespace {

constexpr float gravity = 9.81f;

// The plateau is a share of the peak, not a force: 1.2 times 0.75 gives the 0.9 expected from slip
// 0.4 on. Negative slip mirrors the sign.
TEST(FrictionCurveTest, RisesToThePeakAndSettlesOnThePlateau) {
  const FrictionCurve curve{.peakSlip = 0.1f, .peak = 1.2f, .slideSlip = 0.4f, .plateau = 0.75f};
  struct Case {
    float slip;
    float force;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0f}, {0.1f, 1.2f}, {-0.1f, -1.2f}, {0.4f, 0.9f}, {3.0f, 0.9f}, {-3.0f, -0.9f},
  };
  for (const Case& c : cases) EXPECT_NEAR(curve.at(c.slip), c.force, 1e-5f) << "slip " << c.slip;
  for (int i = 1; i < 20; ++i) {
    if (i == 10) continue;
    EXPECT_LT(curve.at(0.01f * static_cast<float>(i)), curve.at(0.1f)) << "the peak is not at peakSlip";
  }
}

// The slope is the stiffness the spin's implicit step leans on; a wrong one shows as chatter.
TEST(FrictionCurveTest, IsContinuousAndItsSlopeIsItsDerivative) {
  const FrictionCurve curve{.peakSlip = 0.08f, .peak = 1.0f, .slideSlip = 0.5f, .plateau = 0.7f};
  const float h = 1e-3f;
  // Starting at 0.01 keeps the backward sample x - h at 0.009, so no difference straddles zero
  // slip.
  for (float x = 0.01f; x < 8.0f; x += 0.01f) {
    EXPECT_LT(std::fabs(curve.atNormalized(x + h) - curve.atNormalized(x)), 0.01f) << "jump at " << x;
    const float numeric = (curve.atNormalized(x + h) - curve.atNormalized(x - h)) / (2.0f * h);
    EXPECT_NEAR(curve.slopeAtNormalized(x), numeric, 0.02f) << "at normalised slip " << x;
    // The tyre's sub-steps read both at once.
    const FrictionCurve::Point p = curve.pointAtNormalized(x);
    // Exact equality, not a tolerance: reading value and slope together must give the same floats
    // as the two separate calls.
    EXPECT_EQ(p.value, curve.atNormalized(x)) << "at normalised slip " << x;
    EXPECT_EQ(p.slope, curve.slopeAtNormalized(x)) << "at normalised slip " << x;
  }
}

TEST(TyreForceTest, FrictionPerNewtonFallsWithLoadWhileTheForceKeepsRising) {
  const TyreSettings tyre;
  EXPECT_FLOAT_EQ(frictionCoefficient(tyre, tyre.nominalLoad, 1.0f), tyre.friction);
  EXPECT_NEAR(frictionCoefficient(tyre, tyre.nominalLoad + 1000.0f, 1.0f),
              tyre.friction * (1.0f - tyre.loadSensitivity), 1e-5f);
  EXPECT_FLOAT_EQ(frictionCoefficient(tyre, tyre.nominalLoad, 0.5f), 0.5f * tyre.friction);
  float lastCoefficient = frictionCoefficient(tyre, 0.0f, 1.0f);
  float lastPeak = 0.0f;
  for (float load = 250.0f; load <= 40000.0f; load += 250.0f) {
    const float coefficient = frictionCoefficient(tyre, load, 1.0f);
    // The force opposes the slip, so positive side slip gives a negative lateral force and the
    // minus turns it into a size.
    const float peak = -tyreForce(tyre, load, 1.0f, 0.0f, tyre.lateral.peakSlip).lateral;
    EXPECT_LE(coefficient, lastCoefficient) << load << " N";
    EXPECT_GT(peak, lastPeak) << "more load gave less grip at " << load << " N";
    lastCoefficient = coefficient;
    lastPeak = peak;
  }
}

TEST(TyreForceTest, NoLoadOrNoGripGivesNoForce) {
  const TyreSettings tyre;
  // NaN is neither above nor below zero, so a check for load <= 0 alone would let it through; a
  // NaN force would also fail these equalities.
  for (float load : {0.0f, -500.0f, NAN}) {
    const TyreForce f = tyreForce(tyre, load, 1.0f, 0.2f, 0.2f);
    EXPECT_EQ(f.longitudinal, 0.0f) << load;
    EXPECT_EQ(f.lateral, 0.0f) << load;
  }
  EXPECT_EQ(tyreForce(tyre, 3000.0f, 0.0f, 0.2f, 0.2f).lateral, 0.0f);
}

TEST(TyreForceTest, CombinedForceStaysInsideTheFrictionEllipse) {
  TyreSettings tyre;
  tyre.longitudinal.peak = 1.1f;
  tyre.lateral.peak = 0.95f;
  const float load = 3000.0f;
  const float grip = frictionCoefficient(tyre, load, 1.0f) * load;
  float outermost = 0.0f;
  for (float sx = -1.5f; sx <= 1.5f; sx += 0.01f) {
    for (float sy = -1.0f; sy <= 1.0f; sy += 0.01f) {
      const TyreForce f = tyreForce(tyre, load, 1.0f, sx, sy);
      const float x = f.longitudinal / (grip * tyre.longitudinal.peak);
      const float y = f.lateral / (grip * tyre.lateral.peak);
      outermost = std::fmax(outermost, x * x + y * y);
    }
  }
  EXPECT_LE(outermost, 1.0f + 1e-4f);
  EXPECT_GT(outermost, 0.99f) << "the peaks are never reached";
}

TEST(TyreForceTest, WheelspinCostsSideGrip) {
  const TyreSettings tyre;
  const float sideSlip = tyre.lateral.peakSlip;
  const float pure = -tyreForce(tyre, 3000.0f, 1.0f, 0.0f, sideSlip).lateral;
  float last = pure;
  for (float spin : {0.05f, 0.2f, 0.5f, 1.0f, 3.0f}) {
    const float side = -tyreForce(tyre, 3000.0f, 1.0f, spin, sideSlip).lateral;
    EXPECT_LT(side, last) << "slip ratio " << spin;
    last = side;
  }
  EXPECT_LT(last, 0.1f * pure);
}

// A locked wheel slides: its force is plain friction against the direction of sliding
// (exactly so when both curves are alike).
TEST(TyreForceTest, LockedWheelPullsAgainstItsSliding) {
  TyreSettings tyre;
  tyre.lateral = tyre.longitudinal;
  for (float degrees : {5.0f, 30.0f, 60.0f, 85.0f}) {
    const float a = degrees * math::deg2Rad;
    // The patch slides forward and to the right; the tread stands still.
    const TyreForce f = tyreForce(tyre, 3000.0f, 1.0f, -std::cos(a), std::sin(a));
    // For 30 degrees the slips are -0.866 and 0.5; the force has the opposite signs, and negating
    // both parts turns it back into the sliding direction, so atan2 gives 30 again.
    EXPECT_NEAR(std::atan2(-f.lateral, -f.longitudinal) * math::rad2Deg, degrees, 0.01f);
  }
}

// Below the peak it is the force's slope; past it (where the slope turns negative) it stays
// at zero or above, so the spin's implicit step never amplifies.
TEST(TyreForceTest, LongitudinalStiffnessIsTheSlopeOfTheForceAndNeverNegative) {
  const TyreSettings tyre;
  const float h = 1e-4f;
  for (float sy : {0.0f, 0.05f}) {
    for (float sx = -0.08f; sx < 0.08f; sx += 0.01f) {
      const float numeric = (tyreForce(tyre, 3000.0f, 1.0f, sx + h, sy).longitudinal -
                             tyreForce(tyre, 3000.0f, 1.0f, sx - h, sy).longitudinal) /
                            (2.0f * h);
      const float stiffness = tyreForce(tyre, 3000.0f, 1.0f, sx, sy).longitudinalStiffness;
      // The extra 1 covers float rounding: forces of 2048 to 4096 N are stored about 0.00024 N
      // apart, and dividing by 2h = 0.0002 makes that an error of about 1.
      EXPECT_NEAR(stiffness, numeric, 0.01f * numeric + 1.0f) << sx << ", " << sy;
    }
  }
  for (float sy : {0.0f, 0.05f, 0.3f}) {
    for (float sx = -2.0f; sx < 2.0f; sx += 0.05f) {
      EXPECT_GE(tyreForce(tyre, 3000.0f, 1.0f, sx, sy).longitudinalStiffness, 0.0f) << sx << ", " << sy;
    }
  }
}

/// Steps a contact patch over `seconds` with the tread at `surfaceSpeed`; returns the last force.
TyreForce roll(ContactPatch& patch, const TyreContact& contact, float surfaceSpeed, float seconds,
               float substep = 0.002f) {
  TyreForce force;
  // Adding 0.5 rounds to the nearest count, so a quotient that lands just under 250 doesn't lose a
  // sub-step.
  for (int i = 0; i < static_cast<int>(seconds / substep + 0.5f); ++i) {
    // sample reads the force before advance moves the patch on, so the returned force belongs to
    // the start of the last sub-step.
    patch.begin(contact, substep);
    force = patch.sample(surfaceSpeed).force;
    patch.advance(surfaceSpeed);
  }
  return force;
}

TEST(ContactPatchTest, AtSpeedSettlesOnThePlainTyreForce) {
  const TyreSettings tyre;
  struct Case {
    float forward;
    float lateral;
    float surface;
  };
  const std::vector<Case> cases = {
      {10.0f, 0.5f, 10.0f}, {30.0f, -1.0f, 31.5f}, {20.0f, 0.0f, 18.0f}, {15.0f, 6.0f, 25.0f}, {-8.0f, 0.4f, -8.2f},
  };
  for (const Case& c : cases) {
    ContactPatch patch(tyre);
    const TyreContact contact{c.forward, c.lateral, 3000.0f, 1.0f};
    const TyreForce settled = roll(patch, contact, c.surface, 1.0f);
    const float speed = std::hypot(c.forward, c.lateral);
    // Slip is divided by the size of the ground speed, which keeps the sign right in reverse:
    // surface -8.2 against forward -8 gives -0.2 / 8.01, about -0.025.
    const TyreForce plain = tyreForce(tyre, 3000.0f, 1.0f, (c.surface - c.forward) / speed, c.lateral / speed);
    EXPECT_NEAR(settled.longitudinal, plain.longitudinal, 1.0f) << c.forward << ", " << c.lateral;
    EXPECT_NEAR(settled.lateral, plain.lateral, 1.0f) << c.forward << ", " << c.lateral;
  }
}

TEST(ContactPatchTest, SlipFollowsAChangeOverTheRelaxationLength) {
  const TyreSettings tyre;
  for (float speed : {5.0f, 20.0f}) {
    ContactPatch patch(tyre);
    const TyreContact contact{speed, 0.02f * speed, 3000.0f, 1.0f};
    const float settled = roll(patch, contact, speed, 2.0f).lateral;
    // Drops the slip built up by the first run; otherwise the second would start settled and the
    // ratio would be 1.
    patch.reset();
    // This lasts just long enough to roll one relaxation length, so the lag should be the same at
    // both speeds: 1 - 1/e, about 63% of the settled force.
    const float after = roll(patch, contact, speed, tyre.relaxationLength / speed).lateral;
    EXPECT_NEAR(after / settled, 1.0f - std::exp(-1.0f), 0.02f) << speed << " m/s";
  }
}

// A car's corner (load / g) held by a locked wheel against a steady push, the body stepped
// explicitly as a physics engine would: it must settle, then neither creep nor jitter.
TEST(ContactPatchTest, LockedWheelHoldsACornerOnASlope) {
  const TyreSettings tyre;
  struct Case {
    float step;
    float forwardPush;  // over the load: a slope's grade
    float lateralPush;
  };
  const std::vector<Case> cases = {
      {0.02f, 0.1f, 0.0f},  {0.02f, -0.3f, 0.0f}, {0.02f, 0.0f, 0.2f},
      {0.02f, 0.1f, -0.1f}, {0.01f, 0.1f, 0.0f},  {0.01f, 0.0f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " push " << c.forwardPush << ", " << c.lateralPush);
    const float load = 3000.0f;
    const float mass = load / gravity;
    ContactPatch patch(tyre);
    float vx = 0.0f;
    float vy = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float settledX = 0.0f;
    float settledY = 0.0f;
    int signChanges = 0;
    for (int i = 0; i < static_cast<int>(11.0f / c.step); ++i) {
      const int substeps = 10;
      patch.begin({vx, vy, load, 1.0f}, c.step / substeps);
      TyreForce sum;
      for (int k = 0; k < substeps; ++k) {
        const TyreForce f = patch.sample(0.0f).force;
        sum.longitudinal += f.longitudinal / substeps;
        sum.lateral += f.lateral / substeps;
        patch.advance(0.0f);
      }
      const float before = vx;
      // Velocity is updated before position uses it. With a push of 0.1 and no tyre force, a 0.02
      // s step would add 0.1 * 9.81 * 0.02, about 0.02 m/s.
      vx += (sum.longitudinal + c.forwardPush * load) / mass * c.step;
      vy += (sum.lateral + c.lateralPush * load) / mass * c.step;
      x += vx * c.step;
      y += vy * c.step;
      // The first second is for settling: the rest position is overwritten until it ends, and
      // creep and sign changes count over the ten seconds after.
      if (i * c.step < 1.0f) {
        settledX = x;
        settledY = y;
      } else if (vx * before < 0.0f) {
        ++signChanges;
      }
    }
    EXPECT_LT(std::hypot(x - settledX, y - settledY), 1e-4f) << "crept";
    EXPECT_LT(std::hypot(vx, vy), 1e-4f);
    EXPECT_EQ(signChanges, 0) << "jittered";
    EXPECT_LT(std::hypot(settledX, settledY), 0.05f) << "gave too far";
  }
}

// The push of 1.5 times friction times load is more than the tyre can answer, so over 100 steps of
// 0.02 s the wheel must break away rather than hold like a spring.
TEST(ContactPatchTest, PushedPastItsGripTheLockedWheelSlides) {
  const TyreSettings tyre;
  const float load = 3000.0f;
  ContactPatch patch(tyre);
  float vx = 0.0f;
  for (int i = 0; i < 100; ++i) {
    patch.begin({vx, 0.0f, load, 1.0f}, 0.002f);
    float force = 0.0f;
    for (int k = 0; k < 10; ++k) {
      force += patch.sample(0.0f).force.longitudinal / 10.0f;
      patch.advance(0.0f);
    }
    vx += (force + 1.5f * tyre.friction * load) / (load / gravity) * 0.02f;
  }
  EXPECT_GT(vx, 5.0f);
}

// With no speed the plain slip ratio would be 0 / 0. The exact zeros rule out a NaN as well as a
// small leftover force.
TEST(ContactPatchTest, StandingStillGivesNoForce) {
  ContactPatch patch(TyreSettings{});
  const TyreForce f = roll(patch, {0.0f, 0.0f, 3000.0f, 1.0f}, 0.0f, 0.5f);
  EXPECT_EQ(f.longitudinal, 0.0f);
  EXPECT_EQ(f.lateral, 0.0f);
}

}  // namespace
}  // namespace cd::engine::vehicle
