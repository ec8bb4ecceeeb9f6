/*
 * Drives the whole vehicle model as on a test bench: the contacts, with their speeds and loads,
 * are given and stay fixed, so the forces never move a body. For each step the driver's input goes
 * in through control, then stepWheels turns the wheels and returns their forces. Spin, slip and
 * steering are kept in the model between steps, so tests usually coast first to bring the wheels
 * to rolling speed and then apply the input under test. Arrays by wheel use the order of
 * WheelPosition, with the rear pair at 2 and 3.
 */
#include "engine/vehicle/vehicle_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/vehicle/drivetrain.h"

namespace cd::engine::vehicle {
namespace {

constexpr float step = 0.02f;

WheelState wheel(const VehicleModel& m, WheelPosition p) { return m.wheel(p); }

std::array<WheelContact, wheelCount> rolling(float speed,
                                             std::array<float, wheelCount> loads = {3000, 3000, 3000, 3000}) {
  std::array<WheelContact, wheelCount> contacts{};
  // Every wheel is grounded, moves straight ahead without lateral speed and has full grip; only
  // the load differs by wheel.
  for (std::size_t i = 0; i < wheelCount; ++i) contacts[i] = {true, {speed, 0.0f, loads[i], 1.0f}};
  return contacts;
}

/// Steps the model `steps` times with the same input and contacts; returns the last forces.
std::array<WheelForce, wheelCount> run(VehicleModel& model, int steps, const DriverInput& input,
                                       const std::array<WheelContact, wheelCount>& contacts) {
  std::array<WheelForce, wheelCount> forces{};
  for (int i = 0; i < steps; ++i) {
    // Control must come before stepWheels so that the step uses this input. The car's speed is
    // taken from wheel 0, so spoiling that contact's forward speed would spoil the speed given to
    // control as well.
    model.control(step, input, {contacts[0].tyre.forwardSpeed, 0.0f, 0.0f});
    forces = model.stepWheels(step, contacts);
  }
  return forces;
}

TEST(VehicleModelTest, OnlyTheRearWheelsAreDriven) {
  VehicleModel model{VehicleSettings{}};
  const auto forces = run(model, 25, {.throttle = 1.0f}, rolling(0.0f));
  EXPECT_GT(wheel(model, WheelPosition::RearLeft).spin, 1.0f);
  EXPECT_GT(forces[2].forward, 1000.0f);
  // Exactly zero, not nearly: at standstill neither the engine nor the ground turns the front
  // wheels.
  EXPECT_EQ(wheel(model, WheelPosition::FrontLeft).spin, 0.0f);
  EXPECT_EQ(forces[0].forward, 0.0f);
}

TEST(VehicleModelTest, HandbrakeLocksTheRearWheelsAndHoldsThemWithTheThrottleOpen) {
  VehicleModel model{VehicleSettings{}};
  // One second of coasting brings the wheels up to 15 m/s, so the handbrake has to stop turning
  // wheels, not hold resting ones.
  run(model, 50, {}, rolling(15.0f));
  const auto forces = run(model, 25, {.throttle = 1.0f, .handbrake = 1.0f}, rolling(15.0f));
  EXPECT_EQ(wheel(model, WheelPosition::RearLeft).spin, 0.0f);
  EXPECT_EQ(wheel(model, WheelPosition::RearRight).spin, 0.0f);
  // A locked wheel reads a forward slip of +1, although its tread is slower than the ground.
  EXPECT_FLOAT_EQ(wheel(model, WheelPosition::RearLeft).forwardSlip, 1.0f);
  EXPECT_NEAR(wheel(model, WheelPosition::FrontLeft).spin * model.settings().wheel.radius, 15.0f, 0.05f);
  EXPECT_LT(forces[2].forward, -2000.0f);
}

TEST(VehicleModelTest, WheelsOffTheGroundPushNothingAndReadNoSlip) {
  VehicleModel model{VehicleSettings{}};
  auto contacts = rolling(10.0f);
  contacts[1].grounded = false;
  contacts[3].grounded = false;
  const auto forces = run(model, 100, {.throttle = 1.0f}, contacts);
  for (std::size_t i : {1u, 3u}) {
    const WheelState w = model.wheel(static_cast<WheelPosition>(i));
    EXPECT_FALSE(w.grounded);
    EXPECT_EQ(forces[i].forward, 0.0f);
    EXPECT_EQ(forces[i].lateral, 0.0f);
    EXPECT_EQ(w.sidewaysSlip, 0.0f);
    EXPECT_EQ(w.forwardSlip, 0.0f);
  }
  // The driven wheel in the air runs into the limiter and no further.
  const float limit = model.settings().engine.redlineRpm * 1.05f;
  EXPECT_LT(rpmAtAxle(wheel(model, WheelPosition::RearRight).spin, 3.6f * 3.9f), limit);
}

TEST(VehicleModelTest, AContactThatIsNotANumberCountsAsOffTheGroundAndLeavesNoTrace) {
  VehicleModel model{VehicleSettings{}};
  run(model, 50, {.throttle = 0.3f}, rolling(10.0f));
  auto broken = rolling(10.0f);
  // Three kinds of bad value on three wheels. Wheel 0 keeps a valid forward speed because run()
  // passes it to control as the car's speed.
  broken[0].tyre.lateralSpeed = NAN;
  broken[2].tyre.load = INFINITY;
  broken[3].tyre.forwardSpeed = NAN;
  const auto during = run(model, 1, {.throttle = 0.3f}, broken);
  EXPECT_EQ(during[0].lateral, 0.0f);
  EXPECT_FALSE(model.wheel(WheelPosition::RearLeft).grounded);
  // One bad value kept in spin or patch state would spread through all later sums, so a second of
  // good contacts must give finite results. The NAN steer must act as no steering.
  const auto after = run(model, 50, {.throttle = 0.3f, .steer = NAN}, rolling(10.0f));
  for (std::size_t i = 0; i < wheelCount; ++i) {
    EXPECT_TRUE(std::isfinite(after[i].forward) && std::isfinite(after[i].lateral)) << i;
    EXPECT_TRUE(std::isfinite(model.wheel(static_cast<WheelPosition>(i)).spin)) << i;
  }
  EXPECT_EQ(model.steerAngle(), 0.0f);
}

// A lightly loaded inner rear wheel at half throttle: an open differential lets it spin
// away, a locked one holds both together, a limited-slip one as far as its locking allows.
TEST(VehicleModelTest, DifferentialDecidesHowFarTheUnloadedWheelSpinsAway) {
  struct Case {
    const char* name;
    DifferentialSettings differential;
    float leastGap;  // rad/s between the rear wheels
    float mostGap;
  };
  const std::vector<Case> cases = {
      {"open", {.type = DifferentialType::Open}, 40.0f, 100.0f},
      {"loose limited-slip", {.type = DifferentialType::LimitedSlip, .preload = 50.0f, .lockRatio = 0.2f}, 2.0f, 30.0f},
      {"default limited-slip", {}, 0.0f, 0.01f},
      {"locked", {.type = DifferentialType::Locked}, 0.0f, 0.01f},
  };
  for (const Case& c : cases) {
    VehicleSettings settings;
    settings.differential = c.differential;
    VehicleModel model(settings);
    // The right rear wheel carries 600 N against 4500 N on the left, so it runs out of grip long
    // before its partner.
    const auto contacts = rolling(8.0f, {3000, 3000, 4500, 600});
    run(model, 100, {}, contacts);
    run(model, 50, {.throttle = 0.5f}, contacts);
    const float gap =
        std::fabs(wheel(model, WheelPosition::RearRight).spin - wheel(model, WheelPosition::RearLeft).spin);
    // A least gap of 0 leaves only the upper bound at work, as for the locked case; the open case
    // needs both bounds.
    EXPECT_GE(gap, c.leastGap) << c.name;
    EXPECT_LE(gap, c.mostGap) << c.name;
  }
}

TEST(VehicleModelTest, SteeringTurnsTheFrontWheelsByTheSmoothedInput) {
  VehicleModel model{VehicleSettings{}};
  model.control(step, {.steer = 1.0f}, {30.0f, 0.0f, 0.0f});
  // The smoothed input climbs by steerRate per second, so one step reaches steerRate * 0.02 of the
  // lock, and at 30 m/s that lock is lockAtSpeed.
  EXPECT_NEAR(model.steerAngle(), model.settings().steering.steerRate * step * model.settings().steering.lockAtSpeed,
              1e-4f);
  // With the first step this makes 1.02 s, enough for the input to reach 1 and stay there.
  for (int i = 0; i < 50; ++i) model.control(step, {.steer = 1.0f}, {30.0f, 0.0f, 0.0f});
  EXPECT_NEAR(model.steerAngle(), model.settings().steering.lockAtSpeed, 1e-4f);
}

}  // namespace
}  // namespace cd::engine::vehicle
