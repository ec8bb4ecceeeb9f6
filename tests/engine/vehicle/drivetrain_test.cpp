/*
 * Checks the chain that turns pedals into wheel torque: the engine's torque curve, the clutch
 * between engine and axle, the automatic gearbox and the differential. Engine, clutch and
 * differential are tested as functions of their arguments, while the gearbox keeps its gear and
 * timers between updates and is fed sequences of speeds. Speeds for the shift points are computed
 * from the default gearbox settings, so these tests follow a change of ratios. Gearbox steps last
 * 0.02 s.
 */
#include "engine/vehicle/drivetrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/vehicle/differential.h"
#include "engine/vehicle/engine_curve.h"
#include "engine/vehicle/gearbox.h"
#include "platform/math.h"

namespace cd::engine::vehicle {
namespace {

// Wheel radius in metres. The gearbox and speedAt must use the same one, or the computed shift
// points would miss.
constexpr float radius = 0.32f;

/// Forward speed (m/s) at which the engine turns at `rpm` in `gear` of the default box.
float speedAt(float rpm, int gear) {
  // Gears count from 1 while the ratios are indexed from 0, so reverse has no place here. With an
  // overall ratio of 10, 3000 rpm turns the wheel at 300 rpm, or 31.4 rad/s, which is about 10
  // m/s.
  const GearboxSettings box;
  const float ratio = box.forwardRatios[static_cast<std::size_t>(gear - 1)] * box.finalDrive;
  return rpm / ratio * (2.0f * math::pi / 60.0f) * radius;
}

// Below idle, and even at a negative speed, the torque stays at its idle value. The redline itself
// still gives torque; one rpm above it gives none.
TEST(EngineCurveTest, TorqueRisesToThePeakFallsToTheRedlineAndStopsAtTheLimiter) {
  const EngineSettings e;
  struct Case {
    float rpm;
    float torque;
  };
  const std::vector<Case> cases = {
      {0.0f, e.idleTorque},        {e.idleRpm, e.idleTorque},
      {e.peakRpm, e.peakTorque},   {e.redlineRpm, e.redlineTorque},
      {e.redlineRpm + 1.0f, 0.0f}, {-500.0f, e.idleTorque},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(fullThrottleTorque(e, c.rpm), c.torque) << c.rpm << " rpm";
  for (float rpm = e.idleRpm + 100.0f; rpm < e.redlineRpm; rpm += 100.0f) {
    EXPECT_LE(fullThrottleTorque(e, rpm), e.peakTorque) << rpm;
    // The bound is strict, so between idle and redline the curve may not sag to the lower of its
    // two end values.
    EXPECT_GT(fullThrottleTorque(e, rpm), std::fmin(e.idleTorque, e.redlineTorque)) << rpm;
  }
}

// Engine braking is a negative torque, so braking harder means a smaller number.
TEST(EngineCurveTest, ClosedThrottleBrakesHarderAtHigherRpm) {
  const EngineSettings e;
  EXPECT_FLOAT_EQ(engineTorque(e, e.redlineRpm, 0.0f), -e.brakingTorque);
  EXPECT_LT(engineTorque(e, 6000.0f, 0.0f), engineTorque(e, 2000.0f, 0.0f));
  EXPECT_FLOAT_EQ(engineTorque(e, e.peakRpm, 1.0f), e.peakTorque);
  EXPECT_FLOAT_EQ(engineTorque(e, e.peakRpm, 7.0f), e.peakTorque) << "throttle is clamped";
}

// The engine may turn faster than the axle would have it, with the clutch slipping. From rest at
// full throttle it holds launchRpm and still drives; with the throttle closed it idles and sends
// nothing. Its inertia is added to the axle only in the row where the clutch has locked.
TEST(AxleDriveTest, ClutchSlipsFromRestOpensWhenIdlingAndLocksOnTheRoad) {
  const EngineSettings e;
  const float first = 3.6f * 3.9f;
  struct Case {
    const char* name;
    float ratio;
    float axleSpin;
    float throttle;
    bool clutchOpen;
    float rpm;
    bool drives;   // forward for a positive ratio
    bool engaged;  // the engine's inertia is on the axle
  };
  // On the road the engine follows the axle: 40 rad/s times 14.04 is 561.6 rad/s, about 5363 rpm.
  // Rolling backwards in first would make that product negative, so the clutch slips at launchRpm
  // instead.
  const std::vector<Case> cases = {
      {"full throttle from rest", first, 0.0f, 1.0f, false, e.launchRpm, true, false},
      {"idling at rest does not creep", first, 0.0f, 0.0f, false, e.idleRpm, false, false},
      {"rolling back in first", first, -5.0f, 1.0f, false, e.launchRpm, true, false},
      {"on the road", first, 40.0f, 0.5f, false, 40.0f * first * 60.0f / (2.0f * math::pi), true, true},
      {"shifting", first, 40.0f, 1.0f, true, e.launchRpm, false, false},
  };
  for (const Case& c : cases) {
    const AxleDrive d = axleDrive(e, c.ratio, 0.9f, c.axleSpin, c.throttle, c.clutchOpen);
    EXPECT_NEAR(d.engineRpm, c.rpm, 0.5f) << c.name;
    EXPECT_EQ(d.torque > 0.0f, c.drives) << c.name;
    EXPECT_EQ(d.engineInertia > 0.0f, c.engaged) << c.name;
    // The comparison above would also accept a negative torque, so rows without drive are checked
    // for exactly zero.
    if (!c.drives) {
      EXPECT_EQ(d.torque, 0.0f) << c.name;
    }
  }
  // A negative ratio and a negative spin multiply to a positive engine speed, here about 3800 rpm,
  // while the torque on the axle points backwards.
  const AxleDrive reverse = axleDrive(e, -3.4f * 3.9f, 0.9f, -30.0f, 1.0f, false);
  EXPECT_LT(reverse.torque, 0.0f);
  EXPECT_GT(reverse.engineRpm, e.launchRpm);
  EXPECT_LT(axleDrive(e, first, 0.9f, 40.0f, 0.0f, false).torque, 0.0f) << "no engine braking";
}

/// Runs the gearbox over a speed profile; returns the gear after each step.
std::vector<int> gearsOver(AutomaticGearbox& box, const std::vector<float>& speeds, Pedals pedals, float dt = 0.02f) {
  // The pedals are held for the whole profile, and the box keeps its state afterwards, so
  // successive calls continue one drive.
  std::vector<int> gears;
  for (float v : speeds) {
    box.update(dt, pedals, v, radius);
    gears.push_back(box.gear());
  }
  return gears;
}

// Sweeps from 0 to 70 m/s and back, a minute each way. With n gears a clean sweep makes n - 1
// shifts up and as many down; hunting around a shift point would add changes or give one the wrong
// sign.
TEST(GearboxTest, ShiftsUpAndDownOnceEachWayWithoutHunting) {
  const GearboxSettings settings;
  AutomaticGearbox box(settings);
  std::vector<float> ramp;
  for (int i = 0; i <= 3000; ++i) ramp.push_back(70.0f * static_cast<float>(i) / 3000.0f);
  std::vector<float> down(ramp.rbegin(), ramp.rend());
  ramp.insert(ramp.end(), down.begin(), down.end());
  const std::vector<int> gears = gearsOver(box, ramp, {1.0f, 0.0f});
  int changes = 0;
  for (std::size_t i = 1; i < gears.size(); ++i) {
    if (gears[i] == gears[i - 1]) continue;
    ++changes;
    // The first 3001 entries climb and the mirrored ones start at index 3001, so the top speed
    // occurs twice in a row.
    const bool rising = i <= 3000;
    EXPECT_EQ(gears[i] - gears[i - 1], rising ? 1 : -1) << "at step " << i;
  }
  EXPECT_EQ(changes, 2 * (static_cast<int>(settings.forwardRatios.size()) - 1));
}

// Speeds 0.05 m/s on either side of each shift point pin it down. The gear number changes at once,
// and the clutch then stays open for the shift time.
TEST(GearboxTest, ShiftPointsAndShiftTime) {
  const GearboxSettings settings;
  AutomaticGearbox box(settings);
  const float justBelow = speedAt(settings.shiftUpRpm, 1) - 0.05f;
  box.update(0.02f, {1.0f, 0.0f}, justBelow, radius);
  EXPECT_EQ(box.gear(), 1);
  box.update(0.02f, {1.0f, 0.0f}, justBelow + 0.1f, radius);
  EXPECT_EQ(box.gear(), 2);
  int openSteps = 0;
  // The update that changed gear has already opened the clutch, so the count starts with that
  // step. Waiting the shift out also leaves the box free for the downshift below.
  while (box.shifting()) {
    ++openSteps;
    box.update(0.02f, {1.0f, 0.0f}, justBelow + 0.1f, radius);
  }
  EXPECT_EQ(openSteps, static_cast<int>(std::ceil(settings.shiftTime / 0.02f))) << "steps with the clutch open";
  // Down when first would turn at shiftDownRpm.
  box.update(0.02f, {0.0f, 0.0f}, speedAt(settings.shiftDownRpm, 1) + 0.05f, radius);
  EXPECT_EQ(box.gear(), 2);
  box.update(0.02f, {0.0f, 0.0f}, speedAt(settings.shiftDownRpm, 1) - 0.05f, radius);
  EXPECT_EQ(box.gear(), 1);
}

TEST(GearboxTest, BrakeHeldAtAStandstillEngagesReverseAndSwapsThePedals) {
  const GearboxSettings settings;
  // The delay is rounded up to whole steps: this many engage reverse and one fewer does not.
  const int pause = static_cast<int>(std::ceil(settings.reverseDelay / 0.02f));
  struct Case {
    const char* name;
    float speed;
    Pedals pedals;
    int steps;
    int gear;
  };
  // The rows that must stay in first run ten times the delay, so they show that the condition
  // blocks reverse rather than merely postponing it.
  const std::vector<Case> cases = {
      {"brake held at a standstill", 0.0f, {0.0f, 1.0f}, pause, AutomaticGearbox::reverseGear},
      {"brake released before the pause is over", 0.0f, {0.0f, 1.0f}, pause - 1, 1},
      {"brake held while still rolling", 2.0f, {0.0f, 1.0f}, 10 * pause, 1},
      {"brake and throttle together", 0.0f, {1.0f, 1.0f}, 10 * pause, 1},
      {"a light brake", 0.0f, {0.0f, 0.3f}, 10 * pause, 1},
  };
  for (const Case& c : cases) {
    AutomaticGearbox box(settings);
    Pedals out;
    for (int i = 0; i < c.steps; ++i) out = box.update(0.02f, c.pedals, c.speed, radius);
    EXPECT_EQ(box.gear(), c.gear) << c.name;
    if (c.gear == AutomaticGearbox::reverseGear) {
      EXPECT_LT(box.overallRatio(), 0.0f);
      EXPECT_EQ(out.throttle, c.pedals.brake) << "the brake pedal drives backwards";
      EXPECT_EQ(out.brake, c.pedals.throttle);
    }
  }
}

// A brake held from 5 m/s down to rest does not count toward reverse, however long it stays down.
// One step with the pedals released at rest arms it, and then the usual delay is enough.
TEST(GearboxTest, ABrakePressedWhileMovingNeverEngagesReverse) {
  const GearboxSettings settings;
  AutomaticGearbox box(settings);
  const int pause = static_cast<int>(std::ceil(settings.reverseDelay / 0.02f));
  std::vector<float> stopping;
  for (int i = 50; i >= 0; --i) stopping.push_back(0.1f * static_cast<float>(i));
  gearsOver(box, stopping, {0.0f, 1.0f});
  EXPECT_EQ(gearsOver(box, std::vector<float>(static_cast<std::size_t>(10 * pause), 0.0f), {0.0f, 1.0f}).back(), 1);
  box.update(0.02f, {}, 0.0f, radius);
  EXPECT_EQ(gearsOver(box, std::vector<float>(static_cast<std::size_t>(pause), 0.0f), {0.0f, 1.0f}).back(),
            AutomaticGearbox::reverseGear)
      << "released and pressed again";
}

TEST(GearboxTest, ThrottleHeldAtAStandstillInReverseBringsFirstBack) {
  const GearboxSettings settings;
  AutomaticGearbox box(settings);
  const int pause = static_cast<int>(std::ceil(settings.reverseDelay / 0.02f));
  gearsOver(box, std::vector<float>(static_cast<std::size_t>(pause), 0.0f), {0.0f, 1.0f});
  // Without reverse engaged the checks below would say nothing, so the test stops here.
  ASSERT_EQ(box.gear(), AutomaticGearbox::reverseGear);
  // Backing up at speed, the throttle brakes and never shifts.
  const Pedals braking = box.update(0.02f, {1.0f, 0.0f}, -4.0f, radius);
  EXPECT_EQ(braking.brake, 1.0f);
  EXPECT_EQ(braking.throttle, 0.0f);
  EXPECT_EQ(gearsOver(box, std::vector<float>(100, -4.0f), {1.0f, 0.0f}).back(), AutomaticGearbox::reverseGear);
  // A speed of 0.1 m/s still counts as a standstill. Unlike the brake in first, the throttle need
  // not be released before it brings the forward gear back.
  EXPECT_EQ(gearsOver(box, std::vector<float>(static_cast<std::size_t>(pause), 0.1f), {1.0f, 0.0f}).back(), 1);
}

// Coupling passes angular momentum from the faster wheel to the slower one. Open passes none,
// locked as much as it takes to equalise them, and limited-slip the same up to its limit.
TEST(DifferentialTest, PullsTheDrivenWheelsTogetherAsItsTypeAllows) {
  DifferentialSettings open{.type = DifferentialType::Open};
  DifferentialSettings locked{.type = DifferentialType::Locked};
  DifferentialSettings limited{.type = DifferentialType::LimitedSlip, .preload = 100.0f, .lockRatio = 0.5f};
  struct Case {
    const char* name;
    DifferentialSettings differential;
    float drive;
    AxleSpins before;
    float leftInertia;
    AxleSpins after;
  };
  // Sub-steps of 0.01 s; the limited-slip one moves (100 + 0.5 × drive) × 0.01 kg m²/s.
  const std::vector<Case> cases = {
      {"open", open, 1000.0f, {10.0f, 30.0f}, 1.0f, {10.0f, 30.0f}},
      {"locked", locked, 0.0f, {10.0f, 30.0f}, 1.0f, {20.0f, 20.0f}},
      {"locked, unequal inertias", locked, 0.0f, {10.0f, 40.0f}, 2.0f, {20.0f, 20.0f}},
      {"limited-slip at its limit", limited, 1000.0f, {10.0f, 30.0f}, 1.0f, {16.0f, 24.0f}},
      {"limited-slip at its limit with engine braking", limited, -1000.0f, {30.0f, 10.0f}, 1.0f, {24.0f, 16.0f}},
      {"limited-slip within its limit", limited, 1000.0f, {19.0f, 21.0f}, 1.0f, {20.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    const AxleSpins after = coupleAxle(c.differential, c.drive, 0.01f, c.before, c.leftInertia, 1.0f);
    EXPECT_NEAR(after.left, c.after.left, 1e-4f) << c.name;
    EXPECT_NEAR(after.right, c.after.right, 1e-4f) << c.name;
    // The right wheel's inertia is 1 throughout, so its spin stands for its momentum.
    EXPECT_NEAR(after.left * c.leftInertia + after.right, c.before.left * c.leftInertia + c.before.right, 1e-3f)
        << c.name << ": angular momentum";
  }
}

}  // namespace
}  // namespace cd::engine::vehicle
