/*
 * Drives a whole simulated car on a plane through manoeuvres and checks that it behaves plausibly:
 * launch, braking, reversing, parking on a slope, cornering, and starting and holding a slide. The
 * parameterised tests run at two step lengths, so the handling may not hinge on one of them, and
 * durations are given in seconds and converted to steps. Helpers bring the car to a cruising speed
 * or into a slide before the measured part begins. Two further tests compare runs with each other,
 * for exact repeatability and for agreement across wheel sub-step counts.
 */
#include "engine/vehicle/plane_car.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/vehicle/slip.h"
#include "engine/vehicle/steering.h"

namespace cd::engine::vehicle {
namespace {

constexpr float gravity = 9.81f;
constexpr WheelPosition wheels[] = {WheelPosition::FrontLeft, WheelPosition::FrontRight, WheelPosition::RearLeft,
                                    WheelPosition::RearRight};

// Adding a half rounds to the nearest step; a plain cast would lose one whenever the quotient
// falls just short of a whole number.
int stepsIn(float seconds, float dt) { return static_cast<int>(seconds / dt + 0.5f); }

/// Part throttle up to `speed`, the way one cruises up to it without wheelspin.
void cruiseUpTo(PlaneCar& car, float speed, float dt) {
  // Gives up after 30 simulated seconds, so a car that cannot reach the speed does not hang the
  // test. Callers do not learn whether it got there.
  for (int i = 0; i < stepsIn(30.0f, dt) && car.speed() < speed; ++i) car.step(dt, {.throttle = 0.5f});
}

float rearSidewaysSlip(const PlaneCar& car) {
  // Takes the lower of the two, so a threshold is passed only when both rear wheels slide.
  return std::min(car.model().wheel(WheelPosition::RearLeft).sidewaysSlip,
                  car.model().wheel(WheelPosition::RearRight).sidewaysSlip);
}

class PlaneCarTest : public ::testing::TestWithParam<float> {
 protected:
  float dt = GetParam();
  PlaneCar car;
};

INSTANTIATE_TEST_SUITE_P(Steps, PlaneCarTest, ::testing::Values(0.02f, 0.01f));

TEST_P(PlaneCarTest, AcceleratesFromRestStraightAndThroughTheGears) {
  // Negative means not reached yet. A car that never gets to 100 km/h, or 27.8 m/s, keeps the -1
  // and fails the lower bound.
  float reached100 = -1.0f;
  for (int i = 1; i <= stepsIn(12.0f, dt); ++i) {
    car.step(dt, {.throttle = 1.0f});
    if (reached100 < 0.0f && car.speed() >= 100.0f / 3.6f) reached100 = static_cast<float>(i) * dt;
  }
  EXPECT_GT(reached100, 4.0f);
  EXPECT_LT(reached100, 8.0f);
  EXPECT_GE(car.model().gear(), 3);
  // Exact zeros: with the wheel straight the left and right sides must cancel completely, without
  // a rounding error that turns the car.
  EXPECT_EQ(car.headingRadians(), 0.0f);
  EXPECT_EQ(car.lateralSpeed(), 0.0f);
}

TEST_P(PlaneCarTest, BrakesToAStopAndStaysStopped) {
  cruiseUpTo(car, 20.0f, dt);
  const Vector3 start = car.position();
  int i = 0;
  while (car.forwardSpeed() > 0.0f && i++ < stepsIn(10.0f, dt)) car.step(dt, {.brake = 1.0f});
  const float distance = (car.position() - start).magnitude();
  // Stopping from 20 m/s in 20 to 30 m means a mean deceleration between 10 and about 6.7 m/s².
  EXPECT_GT(distance, 20.0f);
  EXPECT_LT(distance, 30.0f);

  // The car rocks back once on its tyres, then stands in first: the brake held through the stop only brakes.
  float rockBack = 0.0f;
  for (int k = 0; k < stepsIn(0.4f, dt); ++k) {
    car.step(dt, {.brake = 1.0f});
    rockBack = std::min(rockBack, car.forwardSpeed());
  }
  EXPECT_GT(rockBack, -0.2f);
  EXPECT_EQ(car.model().gear(), 1);

  const Vector3 stopped = car.position();
  float fastest = 0.0f;
  for (int k = 0; k < stepsIn(5.0f, dt); ++k) {
    car.step(dt, {});
    fastest = std::max(fastest, car.speed());
  }
  EXPECT_LT((car.position() - stopped).magnitude(), 0.01f);
  // Small movement is allowed while the car settles, but by the end it must be practically at
  // rest.
  EXPECT_LT(fastest, 0.02f);
  EXPECT_LT(car.speed(), 1e-4f);
}

// Here the brake is first pressed at rest, so it engages reverse, unlike a brake held through a
// stop. In reverse the pedals swap, and the throttle slows the car.
TEST_P(PlaneCarTest, HoldingTheBrakeAtAStandstillBacksTheCarUp) {
  for (int k = 0; k < stepsIn(3.0f, dt); ++k) car.step(dt, {.brake = 1.0f});
  EXPECT_EQ(car.model().gear(), AutomaticGearbox::reverseGear);
  EXPECT_LT(car.forwardSpeed(), -2.0f);
  for (int k = 0; k < stepsIn(3.0f, dt) && car.forwardSpeed() < 0.0f; ++k) car.step(dt, {.throttle = 1.0f});
  EXPECT_GT(car.forwardSpeed(), -0.5f) << "the throttle brakes a car backing up";
}

// A 10 % slope, held by the handbrake on the rear wheels alone, facing down and across it.
TEST_P(PlaneCarTest, HandbrakeHoldsTheCarOnASlope) {
  // On a flat plane the slope is imitated by a constant push of a tenth of the car's weight,
  // pointing downhill.
  const float weight = car.model().settings().body.mass * gravity;
  for (Vector3 downhill : {Vector3{0.0f, 0.0f, 1.0f}, Vector3{0.0f, 0.0f, -1.0f}, Vector3{1.0f, 0.0f, 0.0f}}) {
    PlaneCar parked;
    parked.setPush(downhill * (0.1f * weight));
    for (int k = 0; k < stepsIn(1.0f, dt); ++k) parked.step(dt, {.handbrake = 1.0f});
    const Vector3 settled = parked.position();
    // The car may shift up to 5 cm while the tyres take up the load during the first second. After
    // that, less than a millimetre in ten seconds separates holding from slow creeping.
    EXPECT_LT(settled.magnitude(), 0.05f);
    for (int k = 0; k < stepsIn(10.0f, dt); ++k) parked.step(dt, {.handbrake = 1.0f});
    EXPECT_LT((parked.position() - settled).magnitude(), 0.001f) << "crept downhill " << downhill.x << downhill.z;
  }
}

TEST_P(PlaneCarTest, TurnsWhereItIsSteered) {
  cruiseUpTo(car, 10.0f, dt);
  float widestSlide = 0.0f;
  for (int k = 0; k < stepsIn(4.0f, dt); ++k) {
    car.step(dt, {.throttle = 0.3f, .steer = 1.0f});
    widestSlide = std::max(widestSlide, std::fabs(car.slideAngle()));
  }
  // Heading grows to the right, so steer = 1 has to take it past a quarter turn.
  EXPECT_GT(car.headingRadians(), 0.5f * math::pi) << "less than a quarter turn to the right";
  EXPECT_LT(widestSlide, 10.0f) << "spun";
}

TEST_P(PlaneCarTest, CruisingStraightKeepsEverySlipBelowTheStart) {
  float most = 0.0f;
  for (int k = 0; k < stepsIn(30.0f, dt); ++k) {
    car.step(dt, {.throttle = 0.4f});
    for (WheelPosition w : wheels) {
      // Covers both slips of all four wheels at every step, including the launch from rest, where
      // wheelspin would show first.
      most = std::max({most, car.model().wheel(w).sidewaysSlip, car.model().wheel(w).forwardSlip});
    }
  }
  EXPECT_LT(most, slipStartThreshold);
  EXPECT_GT(car.speed(), 30.0f);
}

TEST_P(PlaneCarTest, HandbrakeTurnAtFifteenMetresPerSecondSlidesTheRear) {
  cruiseUpTo(car, 15.0f, dt);
  int run = 0;
  int longest = 0;
  for (int k = 0; k < stepsIn(3.0f, dt); ++k) {
    car.step(dt, {.handbrake = 1.0f, .steer = 1.0f});
    // Counts steps in a row and starts again at any step below the limit, so brief separate slips
    // cannot add up to the required second. At 0.02 s that takes 50 steps.
    run = rearSidewaysSlip(car) > 0.5f ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GE(static_cast<float>(longest) * dt, 1.0f);
}

/// Holds a slide as a driver would with counter-steer and throttle: the front wheels
/// follow the front axle's travel, set off by how far the slide is from its target and how
/// fast it grows; the throttle opens as the slide closes.
class DriftDriver {
 public:
  // The target is a slide angle in degrees, negative for a slide in a right-hand corner.
  explicit DriftDriver(float target) : target_(target) {}

  // Call it once per step with that step's dt: the growth is the change since the previous call.
  DriverInput input(const PlaneCar& car, float dt) {
    const float slide = car.slideAngle();
    const float growth = (slide - last_) / dt;
    last_ = slide;
    const float a = car.model().settings().body.centreToFrontAxle;
    // The front axle moves sideways with the body and also with the yaw, which adds yaw rate times
    // its distance from the centre.
    const float travel = std::atan2(car.lateralSpeed() + car.yawRate() * a, car.forwardSpeed()) * math::rad2Deg;
    // A slide 10 degrees too wide shifts the aim 5 degrees further toward counter-steer, and a
    // growing slide shifts it before the angle is reached.
    const float aim = travel + 0.5f * (slide - target_) + 0.3f * growth;
    // The lock depends on which way the wheels are to turn, so the aim is passed as the direction.
    // Dividing by the same lock below turns the aim in degrees into a steering input.
    const float lock = steeringLock(car.model().settings().steering, car.speed(), travel, aim);
    const float error = slide - target_;
    // At a steady slide 10 degrees too wide the throttle closes fully, 0.8 - 0.8 = 0; at 2.5
    // degrees too narrow it is fully open.
    return {.throttle = std::clamp(0.8f + 0.08f * (error + 0.3f * growth), 0.0f, 1.0f),
            .steer = std::clamp(aim / lock, -1.0f, 1.0f)};
  }

 private:
  float target_;
  float last_ = 0.0f;
};

/// From a steady right-hand corner at about 12 m/s: full throttle and full lock.
int powerOver(PlaneCar& car, float dt) {
  cruiseUpTo(car, 12.0f, dt);
  for (int k = 0; k < stepsIn(2.0f, dt); ++k) car.step(dt, {.throttle = 0.3f, .steer = 0.6f});
  // A car already sliding here would make the step count below meaningless.
  EXPECT_LT(std::fabs(car.slideAngle()), 5.0f) << "the corner was not steady";
  int steps = 0;
  // Stops at 20 degrees of slide or after 3 seconds, so a car that never breaks away returns the
  // full count and fails the caller's limit of 1.5 s.
  while (car.slideAngle() > -20.0f && steps < stepsIn(3.0f, dt)) {
    car.step(dt, {.throttle = 1.0f, .steer = 1.0f});
    ++steps;
  }
  return steps;
}

TEST_P(PlaneCarTest, PowerOverFromACornerStartsASlide) {
  const float took = static_cast<float>(powerOver(car, dt)) * dt;
  EXPECT_LT(took, 1.5f);
  EXPECT_GT(rearSidewaysSlip(car), slipStartThreshold);
  EXPECT_GT(car.yawRate(), 0.0f) << "slid the wrong way";
}

TEST_P(PlaneCarTest, CounterSteerAndThrottleHoldTheSlide) {
  powerOver(car, dt);
  DriftDriver driver(-30.0f);
  int held = 0;
  float slideSum = 0.0f;
  for (int k = 0; k < stepsIn(10.0f, dt); ++k) {
    car.step(dt, driver.input(car, dt));
    const float slide = car.slideAngle();
    // Both a spin and a recovered grip fall outside this window, and so does a car that has nearly
    // stopped. Nine of the ten seconds have to lie inside it.
    if (slide > -50.0f && slide < -10.0f && car.speed() > 8.0f) {
      ++held;
      slideSum += slide;
    }
  }
  EXPECT_GE(static_cast<float>(held) * dt, 9.0f);
  // The maximum avoids a division by zero if no step counted.
  const float meanSlide = slideSum / static_cast<float>(std::max(held, 1));
  EXPECT_LT(meanSlide, -15.0f);
  EXPECT_GT(car.model().wheel(WheelPosition::RearLeft).forwardSlip, slipStartThreshold) << "not on the throttle";
}

std::vector<std::uint32_t> fingerprint(const PlaneCar& car) {
  std::vector<float> values = {car.position().x,        car.position().z,        car.velocity().x,
                               car.velocity().z,        car.headingRadians(),    car.yawRate(),
                               car.model().engineRpm(), car.model().steerAngle()};
  for (WheelPosition w : wheels) {
    values.push_back(car.model().wheel(w).spin);
    values.push_back(car.model().wheel(w).sidewaysSlip);
  }
  std::vector<std::uint32_t> bits;
  // Comparing bits is stricter than comparing floats: 0 and -0 differ, and identical NaNs match.
  for (float v : values) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

TEST_P(PlaneCarTest, TheSameInputsGiveTheSameCarBitForBit) {
  // Varies throttle and steering all the time, pulls the handbrake between 8 and 9 s and brakes
  // after 15 s, so a difference in any of these phases can carry into the final state.
  auto drive = [this](PlaneCar& c) {
    for (int k = 0; k < stepsIn(20.0f, dt); ++k) {
      const float t = static_cast<float>(k) * dt;
      c.step(dt, {.throttle = 0.5f + 0.5f * std::sin(t),
                  .brake = t > 15.0f ? 1.0f : 0.0f,
                  .handbrake = t > 8.0f && t < 9.0f ? 1.0f : 0.0f,
                  .steer = std::sin(0.7f * t)});
    }
    return fingerprint(c);
  };
  PlaneCar other;
  const auto first = drive(car);
  EXPECT_EQ(first, drive(other));
  // Guards against an empty success, in which neither car had moved from its initial state.
  EXPECT_NE(first, fingerprint(PlaneCar{}));
}

// Traffic runs its wheels on a few sub-steps: a car that is only pushed, then knocked into a
// slide and left to coast, has to roll and slide as it does on the full count.
TEST(PlaneCarSubsteps, APushedCarCoastsAndSlidesOnFewSubstepsAsOnMany) {
  struct Run {
    Vector3 position;
    float heading;
    float speed;
  };
  // Three seconds of push along z, half a second of a stronger one along x, then three seconds of
  // coasting, with no pedal or steering throughout. Only the number of wheel sub-steps differs
  // between runs.
  auto run = [](int substeps) {
    VehicleSettings settings;
    settings.wheelSubsteps = substeps;
    PlaneCar car(settings);
    constexpr float dt = 0.02f;
    car.setPush({0.0f, 0.0f, 9000.0f});
    for (int i = 0; i < stepsIn(3.0f, dt); ++i) car.step(dt, {});
    car.setPush({12000.0f, 0.0f, 0.0f});
    for (int i = 0; i < stepsIn(0.5f, dt); ++i) car.step(dt, {});
    car.setPush({});
    for (int i = 0; i < stepsIn(3.0f, dt); ++i) car.step(dt, {});
    return Run{car.position(), car.headingRadians(), car.speed()};
  };
  const Run many = run(10);
  // The reference must still be moving at the end, or the runs could agree merely because the cars
  // had stopped.
  ASSERT_GT(many.speed, 5.0f);
  for (int substeps : {1, 2, 4}) {
    const Run few = run(substeps);
    // Within a few per cent over some 70 m: a spin that chattered or ran away would be far off.
    EXPECT_NEAR(few.position.x, many.position.x, 1.5f) << substeps;
    EXPECT_NEAR(few.position.z, many.position.z, 1.5f) << substeps;
    EXPECT_NEAR(few.heading, many.heading, 0.02f) << substeps;
    EXPECT_NEAR(few.speed, many.speed, 0.4f) << substeps;
  }
}

}  // namespace
}  // namespace cd::engine::vehicle
