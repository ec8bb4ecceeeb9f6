/*
 * Checks the path from a driver's raw controls to the angle of the front wheels, and the slip
 * measures of a tyre. Controls are mapped to pedals and a steering input, the input is smoothed
 * over time, and a lock that depends on speed and slide turns it into degrees. Apart from the
 * stateful Steering object the functions are tested as plain calls, largely from tables of cases.
 * Many expectations are built from the default settings, so retuning those moves the expected
 * values along with them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/vehicle/driver_input.h"
#include "engine/vehicle/slip.h"
#include "engine/vehicle/steering.h"
#include "platform/math.h"

namespace cd::engine::vehicle {
namespace {

// The lock must fall strictly at each 1 m/s up to lockSpeed and stay flat beyond it. It depends on
// the size of the speed alone, so reversing gets the same lock.
TEST(SteeringTest, LockFallsWithSpeedFromRestToItsFloor) {
  const SteeringSettings s;
  EXPECT_FLOAT_EQ(speedLock(s, 0.0f), s.lockAtRest);
  EXPECT_NEAR(speedLock(s, s.lockSpeed), s.lockAtSpeed, 1e-4f);
  EXPECT_FLOAT_EQ(speedLock(s, 2.0f * s.lockSpeed), s.lockAtSpeed);
  EXPECT_FLOAT_EQ(speedLock(s, -10.0f), speedLock(s, 10.0f)) << "reversing";
  for (float v = 1.0f; v <= s.lockSpeed; v += 1.0f) EXPECT_LT(speedLock(s, v), speedLock(s, v - 1.0f)) << v;
}

// Steering toward the side the front axle travels to widens the lock to the slide angle plus a
// margin, capped at counterSteerLock. The result is never below the lock for the speed, which is
// why a 2 degree slide changes nothing. Steering the other way gets the speed's lock.
TEST(SteeringTest, CounterSteerFollowsTheSlideAtAnySpeed) {
  const SteeringSettings s;
  struct Case {
    float speed;
    float travel;     // degrees, front axle's direction of travel
    float direction;  // of the steering
    float lock;
  };
  // At 40 m/s a travel of -30 with the steering also negative allows 30 degrees plus the margin,
  // while a travel of 60 runs into the cap.
  const std::vector<Case> cases = {
      {40.0f, -30.0f, -1.0f, 30.0f + s.counterSteerMargin},  // toward the slide
      {40.0f, -30.0f, 1.0f, s.lockAtSpeed},                  // away from it
      {40.0f, 60.0f, 1.0f, s.counterSteerLock},
      {40.0f, 2.0f, 1.0f, s.lockAtSpeed},  // a slide smaller than the lock
      {0.0f, -10.0f, -1.0f, s.lockAtRest},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(steeringLock(s, c.speed, c.travel, c.direction), c.lock, 1e-4f)
        << c.speed << " m/s, travel " << c.travel << ", steering " << c.direction;
  }
}

// The angle blends two parts: the input times its lock, and the trail along the travel weighted by
// what the input leaves free. The trail counts when travel and yaw rate have opposite signs, as in
// a slide; with equal signs the car is simply turning and the wheels centre.
TEST(SteeringTest, WheelsLeftFreeTrailAlongASlideButNotIntoATurn) {
  SteeringSettings s;
  s.selfAlign = 1.0f;
  struct Case {
    float input;
    float travel;   // degrees, front axle's direction of travel
    float yawRate;  // rad/s
    float angle;
  };
  // In the half held row the steering points away from the slide, so it gets lockAtSpeed: half of
  // that, plus half of the -30 degree trail, is where the -15 comes from.
  const std::vector<Case> cases = {
      {0.0f, -30.0f, 1.0f, -30.0f},                        // let go in a slide: along it
      {0.0f, 80.0f, -1.0f, s.counterSteerLock},            // no further than counter-steer goes
      {0.0f, 10.0f, 1.0f, 0.0f},                           // a plain turn: the travel points into it
      {1.0f, -30.0f, 1.0f, s.lockAtSpeed},                 // held: the input's lock alone
      {0.5f, -30.0f, 1.0f, 0.5f * s.lockAtSpeed - 15.0f},  // half held: half the trail
      {-1.0f, -30.0f, 1.0f, -30.0f - s.counterSteerMargin},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(wheelAngle(s, c.input, 40.0f, c.travel, c.yawRate), c.angle, 1e-4f)
        << c.input << ", travel " << c.travel << ", yaw " << c.yawRate;
  }
  // selfAlign scales the trail, so at zero the released wheels stand straight even in a slide.
  s.selfAlign = 0.0f;
  EXPECT_FLOAT_EQ(wheelAngle(s, 0.0f, 40.0f, -30.0f, 1.0f), 0.0f) << "without the caster's pull";
}

// One step may use both rates. An input that crosses the centre returns at the faster rate and
// spends only the remaining time moving outward.
TEST(SteeringTest, InputMovesAtItsRateAndReturnsToCentreFaster) {
  const SteeringSettings s;  // 3 per second out, 6 back
  struct Case {
    float current;
    float target;
    float dt;
    float after;
  };
  const std::vector<Case> cases = {
      {0.0f, 1.0f, 0.1f, 0.3f},     // out at 3 a second
      {0.0f, -1.0f, 0.1f, -0.3f},   // and to the other side
      {0.9f, 1.0f, 0.1f, 1.0f},     // stopping at the target
      {1.0f, 0.0f, 0.1f, 0.4f},     // back at 6 a second
      {-1.0f, 0.0f, 0.1f, -0.4f},   // and from the other side
      {0.2f, 0.0f, 0.1f, 0.0f},     // stopping at the centre
      {1.0f, 0.5f, 0.05f, 0.7f},    // toward centre though not to it: the return rate
      {0.3f, -1.0f, 0.1f, -0.15f},  // 0.05 s back to centre, 0.05 s out the other way
      {0.0f, 5.0f, 1.0f, 1.0f},     // a target out of range is clamped
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(smoothSteering(s, c.current, c.target, c.dt), c.after, 1e-5f) << c.current << " to " << c.target;
  }
}

// Fifty steps of 0.02 s make one second, while full input needs a third of a second at 3 per
// second, so the smoothing has settled. At full input no trail is left and the angle is the
// counter-steer lock alone.
TEST(SteeringTest, UpdateGivesTheSmoothedInputTimesTheLock) {
  const SteeringSettings s;
  Steering steering(s);
  for (int i = 0; i < 50; ++i) steering.update(0.02f, -1.0f, 30.0f, -25.0f, 1.0f);
  EXPECT_FLOAT_EQ(steering.input(), -1.0f);
  EXPECT_NEAR(steering.angle(), -(25.0f + s.counterSteerMargin), 1e-4f);
}

// Axis, buttons and tilt add up to one steering value that is clamped afterwards: 0.5 from the
// axis and -1 from the left button give -0.5. Opposite buttons cancel out.
TEST(DriverInputTest, ControlsMapOntoPedalsAndSteering) {
  struct Case {
    const char* name;
    DrivingControls controls;
    DriverInput input;
  };
  // Fields left out of a row keep their defaults, so each row also checks that the other outputs
  // stay untouched. An axis of 7 is clamped to 1, but an infinite or NaN one counts as no input at
  // all.
  const std::vector<Case> cases = {
      {"nothing", {}, {}},
      {"up", {.verticalAxis = 1.0f}, {.throttle = 1.0f}},
      {"down", {.verticalAxis = -1.0f}, {.brake = 1.0f}},
      {"half up, right", {.verticalAxis = 0.5f, .horizontalAxis = 1.0f}, {.throttle = 0.5f, .steer = 1.0f}},
      {"pedal buttons",
       {.throttle = true, .brake = true, .handbrake = true},
       {.throttle = 1.0f, .brake = 1.0f, .handbrake = 1.0f}},
      {"axis and button together", {.verticalAxis = 0.3f, .throttle = true}, {.throttle = 1.0f}},
      {"both steer buttons", {.steerLeft = true, .steerRight = true}, {}},
      {"axis right, button left", {.horizontalAxis = 0.5f, .steerLeft = true}, {.steer = -0.5f}},
      {"axis and button past the end", {.horizontalAxis = 1.0f, .steerRight = true}, {.steer = 1.0f}},
      {"tilt and axis add", {.horizontalAxis = 0.5f, .tilt = -0.2f}, {.steer = 0.3f}},
      {"tilt and axis past the end", {.horizontalAxis = -1.0f, .tilt = -0.4f}, {.steer = -1.0f}},
      {"out of range axes", {.verticalAxis = 7.0f, .horizontalAxis = -3.0f}, {.throttle = 1.0f, .steer = -1.0f}},
      {"not a number", {.verticalAxis = NAN, .horizontalAxis = INFINITY, .tilt = NAN}, {}},
  };
  for (const Case& c : cases) {
    const DriverInput in = mapDrivingControls(c.controls);
    EXPECT_EQ(in.throttle, c.input.throttle) << c.name;
    EXPECT_EQ(in.brake, c.input.brake) << c.name;
    EXPECT_EQ(in.handbrake, c.input.handbrake) << c.name;
    EXPECT_EQ(in.steer, c.input.steer) << c.name;
  }
}

// The clamp comes after the scaling: 0.8 times 2 is 1.6, which ends at 1. NaN has to be caught
// separately, since comparisons with it are false.
TEST(DriverInputTest, TiltIsAccelerometerTimesSensitivityClamped) {
  EXPECT_FLOAT_EQ(tiltSteering(0.2f, 2.0f), 0.4f);
  EXPECT_FLOAT_EQ(tiltSteering(-0.2f, 2.0f), -0.4f);
  EXPECT_FLOAT_EQ(tiltSteering(0.8f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(tiltSteering(-0.8f, 2.0f), -1.0f);
  EXPECT_FLOAT_EQ(tiltSteering(NAN, 2.0f), 0.0f);
}

TEST(DriverInputTest, SanitizedKeepsEveryValueInItsRange) {
  // The values are throttle, brake, handbrake and steer in that order. Pedals are held to 0 to 1
  // and steering to -1 to 1, and NaN becomes 0.
  const DriverInput in = sanitized({-1.0f, 2.0f, NAN, -9.0f});
  EXPECT_EQ(in.throttle, 0.0f);
  EXPECT_EQ(in.brake, 1.0f);
  EXPECT_EQ(in.handbrake, 0.0f);
  EXPECT_EQ(in.steer, -1.0f);
}

// Sideways slip is the lateral speed over the total speed, forward slip the gap between surface
// and road speed over the road speed. Both divide by at least 1 m/s, which keeps them finite at
// rest: 0.3 m/s sideways gives 0.3, and a 2 m/s burnout gives 2, as forward slip has no cap at 1.
TEST(SlipTest, SlipsAreUnitlessAndFloorTheSpeedAtOneMetrePerSecond) {
  struct Case {
    const char* name;
    float forward;
    float lateral;
    float surface;
    float sideways;
    float forwardSlip;
  };
  const float s30 = std::sin(30.0f * math::deg2Rad);
  const float c30 = std::cos(30.0f * math::deg2Rad);
  const std::vector<Case> cases = {
      {"rolling straight", 20.0f, 0.0f, 20.0f, 0.0f, 0.0f},
      {"a 30 degree slide", 20.0f * c30, -20.0f * s30, 20.0f * c30, 0.5f, 0.0f},
      {"locked", 10.0f, 0.0f, 0.0f, 0.0f, 1.0f},
      {"spinning twice as fast", 10.0f, 0.0f, 20.0f, 0.0f, 1.0f},
      {"reversing with spin", -10.0f, 0.0f, -15.0f, 0.0f, 0.5f},
      {"sliding sideways", 0.0f, 8.0f, 0.0f, 1.0f, 0.0f},
      {"creeping sideways", 0.0f, 0.3f, 0.0f, 0.3f, 0.0f},
      {"burnout at rest", 0.0f, 0.0f, 2.0f, 0.0f, 2.0f},
      {"standing", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sidewaysSlip(c.forward, c.lateral), c.sideways, 1e-5f) << c.name;
    EXPECT_NEAR(forwardSlip(c.forward, c.surface), c.forwardSlip, 1e-5f) << c.name;
  }
}

}  // namespace
}  // namespace cd::engine::vehicle
