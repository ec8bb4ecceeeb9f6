#include "app/autopilot/street_driver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cd::test {
namespace {

using app::CarState;
using app::Clearance;
using app::DrivingInput;
using app::StreetDriver;
using app::StreetPath;

Clearance openAround() {
  Clearance c;
  c.distance.fill(app::clearanceRange);
  return c;
}

// 200 m up +z from the origin, on its line.
StreetPath northward() {
  StreetPath path;
  path.add({0.0f, 0.0f}, 0.0f);
  path.add({0.0f, 200.0f}, 0.0f);
  return path;
}

CarState driving(Vector2 at, float headingDegrees, float speed) {
  CarState car;
  car.position = at;
  const float a = headingDegrees * math::deg2Rad;
  car.travel = {std::sin(a), std::cos(a)};  // degrees right of +z, seen from above
  car.speed = speed;
  car.forwardSpeed = speed;
  return car;
}

TEST(StreetDriver, NoFasterThanAGripTurnUntilItPointsAlongTheStreet) {
  struct Case {
    const char* what;
    float headingDegrees;
    float speed;
    bool slows;
  };
  const Case cases[] = {
      {"along the street, fast", 0.0f, 14.0f, false},
      {"still turning onto it, fast", 60.0f, 14.0f, true},
      {"still turning onto it, at grip speed", 60.0f, 6.0f, false},
  };
  for (const Case& c : cases) {
    StreetDriver driver;
    driver.follow(northward());
    const DrivingInput in = driver.decide(driving({0.0f, 20.0f}, c.headingDegrees, c.speed), openAround(), 0.02f);
    EXPECT_EQ(in.vertical < 0.0f, c.slows) << c.what;
  }
}

TEST(StreetDriver, TurnsOntoTheNextStreetBeforeACornerTakenOnGrip) {
  // A right turn 8 m ahead that is not to be slid: the car steers into it before the crossing's
  // middle rather than at it, so it comes out on the next street's line.
  StreetPath path;
  path.add({0.0f, 0.0f}, 0.0f);
  path.add({0.0f, 50.0f}, 0.0f, false);
  path.add({50.0f, 50.0f}, 0.0f);
  StreetDriver driver;
  driver.follow(path);
  const DrivingInput in = driver.decide(driving({0.0f, 42.0f}, 0.0f, 7.0f), openAround(), 0.02f);
  EXPECT_GT(in.horizontal, 0.2f);
  EXPECT_FALSE(in.handbrake);
}

TEST(StreetDriver, ASpinningTurnRoundIsDecidedOnceAFrame) {
  // The way lies behind a car swinging round past any slide: each mode it passes through in
  // the frame must not hand it back to the one before.
  StreetDriver driver;
  driver.follow(northward());
  CarState spinning = driving({0.0f, 20.0f}, 180.0f, 6.0f);
  spinning.slipAngle = 80.0f;
  const DrivingInput in = driver.decide(spinning, openAround(), 0.02f);
  EXPECT_NE(driver.mode(), StreetDriver::Mode::Hold);
  EXPECT_GE(in.vertical, -1.0f);
}

TEST(StreetDriver, BacksAwayOnlyOnceTheCarStands) {
  // Reverse engages only for a brake pressed at rest: pressed while rolling it would never come.
  StreetDriver driver;
  driver.follow(northward());
  Clearance blocked = openAround();
  blocked.distance.fill(3.0f);
  blocked.behind = 10.0f;
  DrivingInput in = driver.decide(driving({0.0f, 20.0f}, 0.0f, 1.5f), blocked, 0.05f);
  ASSERT_EQ(driver.mode(), StreetDriver::Mode::Reverse);
  for (int frame = 0; frame < 10; ++frame) {
    in = driver.decide(driving({0.0f, 20.0f}, 0.0f, 1.0f), blocked, 0.05f);
    EXPECT_EQ(in.vertical, 0.0f) << "frame " << frame << ", still rolling";
  }
  in = driver.decide(driving({0.0f, 20.0f}, 0.0f, 0.0f), blocked, 0.05f);
  EXPECT_EQ(in.vertical, -1.0f);
  EXPECT_TRUE(driver.gotStuck());
}

}  // namespace
}  // namespace cd::test
