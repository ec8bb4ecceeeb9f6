// Global operator new is replaced for this whole test program (support/counting_new.h); it
// counts only while an AllocationCount is open.

#include "race/vehicle_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race_fixture.h"
#include "support/counting_new.h"

namespace cd::test {
namespace {

// The raw figures in the table follow 100 x sideways squared x speed: 0.6 at 15 m/s gives 100 x
// 0.36 x 15 = 540. Raw 450 still pays nothing and 451 pays 5. Above that the pay grows faster than
// the raw figure: 540 pays 8, 1280 pays 32.
TEST(DriftAward, SkidsAboveHalfASlipOnEitherAxisAndPaysBySidewaysSlipAlone) {
  struct Case {
    float sideways;
    float forward;
    float speed;
    std::int32_t points;
  };
  const Case cases[] = {
      {0.6f, 0.0f, 5.0f, 0},     // raw 180
      {0.6f, 0.0f, 15.0f, 8},    // raw 540
      {0.1f, 0.9f, 30.0f, 0},    // skids on forward slip, raw 30
      {0.4f, 0.9f, 50.0f, 16},   // skids on forward slip, raw 800 from the sideways 0.4
      {0.4f, 0.5f, 50.0f, 0},    // raw 800, but no skid
      {0.5f, 0.5f, 1000.0f, 0},  // exactly half on both: no skid
      {1.0f, 0.0f, 4.5f, 0},     // raw 450
      {1.0f, 0.0f, 4.51f, 5},    // raw 451
      {1.0f, 0.0f, 12.8f, 32},   // raw 1280
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sideways) + " " + std::to_string(c.forward) + " " + std::to_string(c.speed));
    EXPECT_EQ(RaceWheel::driftAward(c.sideways, c.forward, c.speed), c.points);
  }
}

class VehicleHooksTest : public RaceTest {
 protected:
  /// Starts the race and lets the car settle on its wheels.
  void settledRace() {
    startRace();
    run(16);
  }
  Rigidbody& carBody() { return *controller().rigidbody(); }
  /// Sideways at 10 m/s, held level: a slide this fast would roll the car over.
  void slide() {
    // Rotation and spin are reset along with the velocity, so that motion along world x stays
    // square to the car's nose. Physics changes all three, so a lasting slide needs this call
    // before each step.
    car().setRotation(Quaternion::identity());
    carBody().setAngularVelocity({});
    carBody().setVelocity({10.0f, 0.0f, 0.0f});
  }
};

TEST_F(VehicleHooksTest, ASlidingCarFeedsThePendingScoreWithoutAllocating) {
  settledRace();
  // Past the tutorial label's slides, which make their tweens.
  run(60);
  // The first points are earned before counting starts, which keeps one-time work out of the
  // count.
  slide();
  steps(3);
  ASSERT_GT(manager->lastScore, 0);
  long allocations = 0;
  for (int i = 0; i < 100; ++i) {
    slide();
    const std::int32_t before = manager->lastScore;
    AllocationCount count;
    steps(1);
    // Read before the expectation, so that nothing the expectation does is counted.
    allocations += count.count();
    EXPECT_GT(manager->lastScore, before) << "step " << i;
  }
  EXPECT_EQ(allocations, 0);
}

TEST_F(VehicleHooksTest, AWheelOffTheGroundEarnsNothing) {
  settledRace();
  // Thirty metres up, no wheel touches anything. slide() also zeroes the vertical speed before
  // each step, so the car hardly falls during the loop.
  car().setPosition({-100.0f, 30.0f, -105.0f});
  for (int i = 0; i < 20; ++i) {
    slide();
    steps(1);
  }
  EXPECT_EQ(manager->lastScore, 0);
}

// Builds the race car on bare ground with no GameManager, then makes it both skid and run at a
// combo breaker, the two events whose hooks would use the manager.
TEST_F(VehicleHooksTest, OutsideTheRaceTheHooksLeaveTheManagerAloneAndDoNotCrash) {
  ground();
  VehicleController& c = *scenes::buildCar(Color::white(), {}, raceCarParts()).getComponent<VehicleController>();
  steps(50);
  // The cast relies on raceCarParts() having built the car with a RaceVehicleController.
  auto& race = static_cast<RaceVehicleController&>(c);
  EXPECT_FALSE(race.gameManager);
  box("Wall", {0.0f, 1.0f, 4.0f}, {6.0f, 2.0f, 1.0f}).setTag("combo_breaker");
  for (int i = 0; i < 60; ++i) {
    // The 10 m/s across makes the wheels skid while the 6 m/s forward carries the car towards the
    // wall.
    c.rigidbody()->setVelocity({10.0f, 0.0f, 6.0f});
    steps(1);
  }
  for (WheelPlace p : {WheelPlace::FrontLeft, WheelPlace::RearRight})
    EXPECT_FALSE(static_cast<RaceWheel*>(c.wheel(p))->gameManager);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(VehicleHooksTest, OnlyComboBreakersDropThePendingPointsOnContactAndWhileItLasts) {
  struct Case {
    const char* tag;
    bool drops;
    bool loosens;
  };
  const Case cases[] = {
      {"combo_breaker", true, false}, {"breakable", false, true}, {"Wall", false, false}, {"", false, false}};
  settledRace();
  record(car());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tag \"") + c.tag + "\"");
    // Each case starts from the same pose at rest, whatever the last collision did to the car.
    car().setPosition({-100.0f, 0.1f, -105.0f});
    car().setRotation(Quaternion::identity());
    carBody().setVelocity({});
    carBody().setAngularVelocity({});
    run(8);
    GameObject wall = box("Prop", car().position() + Vector3{0.0f, 1.0f, 5.0f}, {6.0f, 2.0f, 1.0f});
    wall.setTag(c.tag);
    // Pending points are dropped and then set up afresh with 500, so a zero after the contact
    // comes from the contact.
    manager->collided();
    manager->updateScore(500);
    // All the props share one name, so an earlier case's contact must not end the loop below.
    journal.clear();
    // Speed is renewed before each step until the first contact. The limit of 100 steps keeps a
    // miss from looping forever, and the ASSERT after the loop reports it.
    for (int i = 0; i < 100 && lines({"collisionEnter Prop"}).empty(); ++i) {
      carBody().setVelocity({0.0f, 0.0f, 8.0f});
      steps(1);
    }
    ASSERT_FALSE(lines({"collisionEnter Prop"}).empty());
    EXPECT_EQ(manager->lastScore == 0, c.drops);
    Ref<Rigidbody> loose = wall.getComponent<Rigidbody>();
    EXPECT_EQ(static_cast<bool>(loose), c.loosens);
    if (loose) {
      EXPECT_EQ(loose->mass(), 110.0f);
    }

    if (c.drops) {
      // Points given during a lasting contact must be gone after the next step. Clearing the
      // journal each time proves that the stay line came from this step, and the gentle 2 m/s
      // keeps the car pressed against the prop.
      for (int i = 0; i < 10; ++i) {
        journal.clear();
        manager->updateScore(10);
        carBody().setVelocity({0.0f, 0.0f, 2.0f});
        steps(1);
        ASSERT_FALSE(lines({"collisionStay Prop"}).empty()) << "step " << i;
        EXPECT_EQ(manager->lastScore, 0) << "step " << i;
        EXPECT_FALSE(manager->labelLastScore.gameObject().activeSelf());
      }
    }
    // The step after destroying lets the prop leave the physics before the next case builds one in
    // the same place.
    GameObject::destroy(wall);
    steps(1);
  }
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(VehicleHooksTest, ABreakablePropIsLoosenedOnceAndABodyItHasIsLeftAlone) {
  startRace();
  GameObject prop = box("Crate", {0.0f, 5.0f, 0.0f});
  // The second call finds the body that the first one added and must not add another.
  manager->breaked(prop);
  manager->breaked(prop);
  std::vector<Rigidbody*> bodies;
  prop.getComponents(bodies);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]->mass(), 110.0f);
  GameObject loose = box("Barrel", {4.0f, 5.0f, 0.0f});
  body(loose, 5.0f);
  manager->breaked(loose);
  EXPECT_EQ(loose.getComponent<Rigidbody>()->mass(), 5.0f);
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(VehicleHooksTest, ResetPutsTheCarUprightAtTheResetPointKeepingItsVelocity) {
  settledRace();
  // Lifted by 2 m to leave room for turning the car onto its roof.
  car().setPosition(car().position() + Vector3{0.0f, 2.0f, 0.0f});
  car().setRotation(Quaternion::euler(0.0f, 40.0f, 180.0f));
  run(16);
  // Shows that the timer had run, so the zero at the end is the reset's doing.
  ASSERT_GT(controller().upsideDownTime(), 0.5f);
  const Vector3 velocity{2.0f, -1.0f, 3.0f};
  carBody().setVelocity(velocity);
  controller().myResetCar();
  // No step runs between the reset and these checks, so exact equality holds.
  EXPECT_EQ(car().position(), (Vector3{-177.0f, 3.0f, -35.0f}));
  EXPECT_EQ(car().rotation(), Quaternion::identity());
  EXPECT_EQ(carBody().velocity(), velocity);
  EXPECT_EQ(controller().upsideDownTime(), 0.0f);
}

TEST_F(VehicleHooksTest, EngineSoundSwitchesBothEmittersAndResetSpeedStopsOnlyTheMotion) {
  settledRace();
  // Off comes first, so the second pass has to switch the emitters back on.
  for (bool on : {false, true}) {
    controller().setEngineSound(on);
    EXPECT_EQ(car().findChild("EngineOnThrottle").activeSelf(), on);
    EXPECT_EQ(car().findChild("EngineOffThrottle").activeSelf(), on);
  }
  carBody().setVelocity({3.0f, 0.0f, 4.0f});
  carBody().setAngularVelocity({0.0f, 1.0f, 0.0f});
  controller().resetSpeed();
  EXPECT_EQ(carBody().velocity(), Vector3::zero());
  EXPECT_EQ(carBody().angularVelocity(), (Vector3{0.0f, 1.0f, 0.0f}));
}

}  // namespace
}  // namespace cd::test
