/*
 * These tests drive a car through scripted commands on a flat plane and check its speed, gear,
 * heading, slip and recovery afterwards. A test builds the car through the fixture, writes a
 * command, advances physics by a fixed number of steps and reads the pose or wheels back. The
 * command stays in force until it is overwritten, so a bare steps(1) loop keeps driving with the
 * last one set. Thresholds reached while driving are polled step by step, with a cap in seconds so
 * a car that never gets there fails the checks instead of hanging.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "car_fixture.h"
#include "platform/audio.h"

namespace cd::test {
namespace {

constexpr WheelPlace rearWheels[] = {WheelPlace::RearLeft, WheelPlace::RearRight};

// Looked up by name on each call, so the result is the volume as the latest step left it.
float skidVolume() { return GameObject::find("SkidSound").getComponent<AudioSource>()->volume; }

// The larger of sideways and forward slip over the four wheels. The maximum starts at zero, so a
// negative slip would not show.
float largestSlip(const VehicleController& c) {
  float most = 0.0f;
  for (WheelPlace p : allWheels) most = std::max({most, c.wheel(p)->sidewaysSlip(), c.wheel(p)->forwardSlip()});
  return most;
}

TEST_F(CarTest, AcceleratesStraightOnFlatGround) {
  VehicleController& c = car();
  drive(c, {}, 1.0f);
  drive(c, {.throttle = 1.0f}, 8.0f);
  EXPECT_GT(c.forwardSpeed(), 25.0f);
  EXPECT_GE(c.gear(), 3);
  EXPECT_LT(std::fabs(heading(c)), 10.0f);
}

TEST_F(CarTest, BrakesToAStopAndStaysStopped) {
  VehicleController& c = car();
  cruiseUpTo(c, 20.0f);
  c.command = {.brake = 1.0f};
  // Ends at the first step with forward speed at or below 0.05, or after ten seconds' worth of
  // steps. Stepping singly matters because the brake has to come off right after the stop: held
  // on, it would be a different case.
  for (int i = 0; i < stepsIn(10.0f) && c.forwardSpeed() > 0.05f; ++i) steps(1);
  EXPECT_LT(c.speed(), 0.3f);
  drive(c, {}, 1.0f);
  // Taken after one second without pedals, so the last settling of the body is not counted as
  // creeping in the three seconds that follow.
  const Vector3 stopped = c.gameObject().position();
  drive(c, {}, 3.0f);
  EXPECT_LT(Vector3::distance(c.gameObject().position(), stopped), 0.05f);
  EXPECT_LT(c.speed(), 0.05f);
}

TEST_F(CarTest, BrakedToAStopOnATenPercentSlopeItStaysWhileTheBrakeIsHeld) {
  // Rising toward +z from the ground at z = 0.
  GameObject::create("Slope").addComponent<MeshCollider>(
      std::vector<Vector3>{{-10.0f, 0.0f, 0.0f}, {-10.0f, 6.0f, 60.0f}, {10.0f, 6.0f, 60.0f}, {10.0f, 0.0f, 0.0f}},
      std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  // Starts 10 m before the foot of the slope, which climbs 6 m over 60 m.
  VehicleController& c = car({0.0f, 0.0f, -10.0f});
  c.command = {.throttle = 0.5f};
  // At z = 15 the surface is 15 * 6 / 60 = 1.5 m high, which leaves some margin for the check that
  // the car stopped above 1 m.
  for (int i = 0; i < stepsIn(20.0f) && c.gameObject().position().z < 15.0f; ++i) steps(1);
  ASSERT_GT(c.forwardSpeed(), 3.0f) << "it drove up onto the slope";
  c.command = {.brake = 1.0f};
  for (int i = 0; i < stepsIn(10.0f) && c.forwardSpeed() > 0.05f; ++i) steps(1);
  drive(c, {.brake = 1.0f}, 1.0f);
  const Vector3 stopped = c.gameObject().position();
  drive(c, {.brake = 1.0f}, 5.0f);
  EXPECT_GT(stopped.y, 1.0f) << "it stopped on the slope";
  EXPECT_LT(Vector3::distance(c.gameObject().position(), stopped), 0.01f);
  EXPECT_EQ(c.gear(), 1);
}

TEST_F(CarTest, AtAStandstillTheBrakeReleasedAndPressedAgainBacksUp) {
  VehicleController& c = car();
  cruiseUpTo(c, 10.0f);
  c.command = {.brake = 1.0f};
  for (int i = 0; i < stepsIn(10.0f) && c.forwardSpeed() > 0.05f; ++i) steps(1);
  drive(c, {.brake = 1.0f}, 2.0f);
  EXPECT_EQ(c.gear(), 1) << "the brake held through the stop only brakes";
  // The short release is what separates the two presses: the brake held through the stop leaves
  // first gear in, and the same pedal pressed anew selects reverse.
  drive(c, {}, 0.1f);
  drive(c, {.brake = 1.0f}, 3.0f);
  EXPECT_EQ(c.gear(), -1);
  EXPECT_LT(c.forwardSpeed(), -2.0f);
}

TEST_F(CarTest, TurnsWhereItIsSteered) {
  struct Case {
    float steer;
    float sign;
  };
  for (Case k : {Case{0.5f, 1.0f}, Case{-0.5f, -1.0f}}) {
    // The two cars start at x = 20 and x = -20, on the side they will turn towards.
    VehicleController& c = car({k.steer * 40.0f, 0.0f, 0.0f});
    cruiseUpTo(c, 10.0f);
    const float before = heading(c);
    drive(c, {.throttle = 0.3f, .steer = k.steer}, 2.0f);
    // Multiplying by the sign lets one limit serve both directions. The heading comes from atan2
    // and jumps at 180 degrees, so the turn has to stay short of half a circle for this difference
    // to hold.
    EXPECT_GT((heading(c) - before) * k.sign, 30.0f) << "steer " << k.steer;
    GameObject::destroy(c.gameObject());
    steps(1);
  }
}

TEST_F(CarTest, HandbrakeAtFifteenMetresPerSecondSlidesEachRearWheelForASecond) {
  VehicleController& c = car();
  cruiseUpTo(c, 15.0f);
  int run[2] = {};
  int longest[2] = {};
  float loudestSkid = 0.0f;
  c.command = {.handbrake = 1.0f, .steer = 1.0f};
  for (int k = 0; k < stepsIn(3.0f); ++k) {
    steps(1);
    loudestSkid = std::max(loudestSkid, skidVolume());
    for (std::size_t i = 0; i < 2; ++i) {
      // Counts consecutive sliding steps and falls back to zero when the slip drops to 0.5 or
      // less. Twenty sliding steps, one gripping step and thirty more give a longest run of 30,
      // not 50.
      run[i] = c.wheel(rearWheels[i])->sidewaysSlip() > 0.5f ? run[i] + 1 : 0;
      longest[i] = std::max(longest[i], run[i]);
    }
  }
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_GE(static_cast<float>(longest[i]) * VehicleController::physicsStep, 1.0f) << "rear wheel " << i;
  }
  EXPECT_GT(loudestSkid, 0.5f);
}

TEST_F(CarTest, CruisingStraightKeepsEverySlipBelowTheStart) {
  VehicleController& c = car();
  drive(c, {}, 1.0f);
  float most = 0.0f;
  float loudestSkid = 0.0f;
  c.command = {.throttle = 0.4f};
  for (int k = 0; k < stepsIn(8.0f); ++k) {
    steps(1);
    most = std::max(most, largestSlip(c));
    loudestSkid = std::max(loudestSkid, skidVolume());
  }
  EXPECT_GT(c.forwardSpeed(), 10.0f);
  EXPECT_LT(most, Wheel::defaultStartSlip);
  EXPECT_EQ(loudestSkid, 0.0f);
}

TEST_F(CarTest, AWheelInTheAirHasNoSlip) {
  VehicleController& c = car({0.0f, 3.0f, 0.0f});
  // Forward and sideways motion together would give a wheel on the ground something to slip
  // against, so the zeros below come from being airborne.
  c.gameObject().getComponent<Rigidbody>()->setVelocity({2.0f, 0.0f, 5.0f});
  c.command = {.throttle = 1.0f, .steer = 1.0f};
  // Ten steps are few enough that a car dropped from 3 m has not landed yet.
  for (int k = 0; k < 10; ++k) {
    steps(1);
    for (WheelPlace p : allWheels) {
      const Wheel& w = wheelAt(c, p);
      EXPECT_FALSE(w.grounded());
      EXPECT_EQ(w.sidewaysSlip(), 0.0f);
      EXPECT_EQ(w.forwardSlip(), 0.0f);
    }
  }
  EXPECT_GT(wheelAt(c, WheelPlace::RearLeft).spin(), 0.0f) << "the driven wheels spin up in the air";
}

TEST_F(CarTest, UpsideDownItIsBackOnItsWheelsThreeSecondsLater) {
  VehicleController& c = car();
  c.gameObject().setPosition({0.0f, 1.5f, 0.0f});
  c.gameObject().setRotation(Quaternion::euler(0.0f, 30.0f, 180.0f));
  // Checked on both sides of the three seconds: still on its roof at 2.5 s, back on its wheels at
  // 4 s.
  drive(c, {}, 2.5f);
  EXPECT_LT(uprightness(c), -0.9f);
  EXPECT_GT(c.upsideDownTime(), 2.0f);
  drive(c, {}, 1.5f);
  EXPECT_GT(uprightness(c), 0.99f);
  for (WheelPlace p : allWheels) EXPECT_TRUE(wheelAt(c, p).grounded());
  EXPECT_NEAR(heading(c), 30.0f, 1.0f) << "it keeps its heading";
  EXPECT_EQ(c.upsideDownTime(), 0.0f);
}

TEST_F(CarTest, ResettingTheRecoveryTimerPutsTheRecoveryOff) {
  VehicleController& c = car();
  c.gameObject().setPosition({0.0f, 1.5f, 0.0f});
  c.gameObject().setRotation(Quaternion::euler(0.0f, 0.0f, 180.0f));
  drive(c, {}, 2.0f);
  // The car spends four seconds on its roof in all, enough to be righted in the test above, but
  // the timer has only counted two since this reset.
  c.resetRecoveryTimer();
  drive(c, {}, 2.0f);
  EXPECT_LT(uprightness(c), -0.9f) << "still on its roof";
}

TEST_F(CarTest, FullLockSlalomAtTwentyMetresPerSecondDoesNotRollOver) {
  VehicleController& c = car();
  cruiseUpTo(c, 20.0f);
  float leastUpright = 1.0f;
  for (int turn = 0; turn < 8; ++turn) {
    // Even turns steer right and odd ones left, one second each, so the lock reverses seven times
    // at full throttle.
    c.command = {.throttle = 1.0f, .steer = turn % 2 == 0 ? 1.0f : -1.0f};
    for (int k = 0; k < stepsIn(1.0f); ++k) {
      steps(1);
      leastUpright = std::min(leastUpright, uprightness(c));
    }
  }
  // Uprightness is the cosine of the tilt, so 0.9 allows a lean of about 26 degrees at the worst
  // step.
  EXPECT_GT(leastUpright, 0.9f);
  EXPECT_EQ(c.upsideDownTime(), 0.0f);
}

}  // namespace
}  // namespace cd::test
