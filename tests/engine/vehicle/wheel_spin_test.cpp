#include "engine/vehicle/wheel_spin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cd::engine::vehicle {
namespace {

constexpr float radius = 0.32f;

TEST(WheelSpinTest, BrakesSlowTheSpinAndNeverReverseIt) {
  struct Case {
    float spin;
    float torque;
    float after;
  };
  // Inertia 2 kg m², sub-steps of 0.01 s: each 100 N m takes 0.5 rad/s.
  const std::vector<Case> cases = {
      {10.0f, 100.0f, 9.5f}, {-10.0f, 100.0f, -9.5f}, {0.4f, 100.0f, 0.0f},
      {-0.4f, 100.0f, 0.0f}, {0.0f, 5000.0f, 0.0f},   {3.0f, 0.0f, 3.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(spinAfterBrake(c.spin, 2.0f, c.torque, 0.01f), c.after) << c.spin;
}

struct SpinRun {
  float meanForce = 0.0f;
  float ripple = 0.0f;  // of the step forces in the second second, over |mean force|
  bool stayedLocked = true;
};

/// A wheel on a patch held at `speed`: `drive` and `brake` torques for two seconds of
/// physics steps of `step` seconds in `substeps`, the way the vehicle model takes them.
SpinRun spinFor(float step, int substeps, float speed, float drive, float brake, float spin, float inertia = 1.2f) {
  ContactPatch patch(TyreSettings{});
  const float h = step / static_cast<float>(substeps);
  std::vector<float> forces;
  SpinRun run;
  for (int i = 0; i < static_cast<int>(2.0f / step + 0.5f); ++i) {
    patch.begin({speed, 0.0f, 3000.0f, 1.0f}, h);
    float sum = 0.0f;
    for (int k = 0; k < substeps; ++k) {
      const ContactPatch::Sample s = patch.sample(spin * radius);
      const SpinStep free = spinAfterDrive(spin, inertia, radius, drive, s, h);
      const float after = spinAfterBrake(free.spin, free.inertia, brake, h);
      patch.advance(after * radius);
      sum += s.force.longitudinal + s.surfaceSpeedStiffness * (after - spin) * radius;
      spin = after;
      run.stayedLocked = run.stayedLocked && spin == 0.0f;
    }
    forces.push_back(sum / static_cast<float>(substeps));
  }
  const auto second = forces.begin() + static_cast<std::ptrdiff_t>(forces.size() / 2);
  const auto [low, high] = std::minmax_element(second, forces.end());
  for (auto f = second; f != forces.end(); ++f) run.meanForce += *f / static_cast<float>(forces.end() - second);
  run.ripple = (*high - *low) / std::max(std::fabs(run.meanForce), 1.0f);
  return run;
}

// The stiff cases of a light wheel on a stiff tyre, at the default step and a shorter one
// and across the sub-step range: the force settles with no chatter from step to step.
TEST(WheelSpinTest, SettlesWithoutChatterAtEveryStepAndSubStepCount) {
  struct Case {
    const char* name;
    float speed;
    float drive;
    float brake;
    float spin;
    float force;  // settled, N
  };
  const std::vector<Case> cases = {
      {"released from a lock at 30 m/s", 30.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"driven with grip at 10 m/s", 10.0f, 600.0f, 0.0f, 10.0f / radius, 600.0f / radius},
      {"driven from 0.5 m/s", 0.5f, 600.0f, 0.0f, 0.5f / radius, 600.0f / radius},
      {"braked with grip at 20 m/s", 20.0f, 0.0f, 800.0f, 20.0f / radius, -800.0f / radius},
      {"braked at 1 m/s", 1.0f, 0.0f, 800.0f, 1.0f / radius, -800.0f / radius},
  };
  for (const Case& c : cases) {
    for (float step : {0.02f, 0.01f}) {
      for (int substeps : {8, 10, 20}) {
        const SpinRun run = spinFor(step, substeps, c.speed, c.drive, c.brake, c.spin);
        EXPECT_LT(run.ripple, 0.01f) << c.name << ", step " << step << " in " << substeps;
        EXPECT_NEAR(run.meanForce, c.force, 2.0f) << c.name << ", step " << step << " in " << substeps;
      }
    }
  }
}

TEST(WheelSpinTest, SpinningWheelPullsWithTheSlidingForce) {
  const TyreSettings tyre;
  const SpinRun run = spinFor(0.02f, 10, 10.0f, 2000.0f, 0.0f, 10.0f / radius, 20.0f);
  EXPECT_NEAR(run.meanForce, tyre.longitudinal.plateau * tyre.friction * 3000.0f, 1.0f);
  EXPECT_LT(run.ripple, 0.01f);
}

TEST(WheelSpinTest, LockedWheelStaysLockedWhileTheCarSlidesOnIt) {
  for (float speed : {15.0f, 2.0f, 0.2f}) {
    const SpinRun run = spinFor(0.02f, 10, speed, 0.0f, 2500.0f, 0.0f);
    EXPECT_TRUE(run.stayedLocked) << speed << " m/s";
    EXPECT_LT(run.meanForce, 0.0f) << speed << " m/s";
  }
}

// The engine's inertia slows the driven wheels speeding up together, not one turning
// against the other as a differential lets them.
TEST(WheelSpinTest, DrivenWheelsShareTheEngineOnlyTurningTogether) {
  const ContactPatch::Sample free;
  const float h = 0.001f;
  const AxleStep together = spinAfterAxleDrive({10.0f, 10.0f}, 1.0f, radius, 200.0f, 18.0f, free, free, h);
  EXPECT_NEAR(together.left.spin, 10.0f + h * 100.0f / (1.0f + 9.0f), 1e-4f);
  EXPECT_FLOAT_EQ(together.right.spin, together.left.spin);

  ContactPatch::Sample pushed;
  pushed.force.longitudinal = 100.0f / radius;
  ContactPatch::Sample pulled;
  pulled.force.longitudinal = -100.0f / radius;
  const AxleStep apart = spinAfterAxleDrive({10.0f, 10.0f}, 1.0f, radius, 0.0f, 18.0f, pushed, pulled, h);
  EXPECT_NEAR(apart.left.spin, 10.0f - h * 100.0f, 1e-4f);
  EXPECT_NEAR(apart.right.spin, 10.0f + h * 100.0f, 1e-4f);
}

}  // namespace
}  // namespace cd::engine::vehicle
