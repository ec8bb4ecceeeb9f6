/*
 * Tests traffic on a physics world: spawn points that make cars, the mover that drives a car and
 * puts it back when it is stuck, and the component that poses wheel models. Spawned models are
 * bare tagged objects, so those tests look at count, name and placement. The mover is tested on a
 * box car without gravity, often with its velocity overwritten at each physics step so that one
 * speed can be examined at a time. Cases within a test share one world, so each destroys its car
 * and steps once more before the next begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/physics/physics_fixture.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/vehicle.h"
#include "race/traffic_mover.h"
#include "race/traffic_spawner.h"
#include "race/wheel_mover.h"

namespace cd::test {
namespace {

/// Holds its body at a fixed velocity every physics step, ahead of the mover, and keeps the
/// velocity the previous step ended with.
class VelocityHold : public Behaviour {
 public:
  explicit VelocityHold(Vector3 velocity) : velocity_(velocity) {}
  // The velocity must be read before it is overwritten, since it still holds what the mover and
  // the solver did in the previous step. Setting it afresh keeps pushes from adding up, and the
  // mover that runs next sees exactly the held speed.
  void fixedUpdate() override {
    auto rb = gameObject().getComponent<Rigidbody>();
    afterStep = rb->velocity();
    rb->setVelocity(velocity_);
  }
  Vector3 afterStep;

 private:
  Vector3 velocity_;
};

class TrafficTest : public PhysicsTest {
 protected:
  // The templates are registered before any spawner runs. The number is captured by value because
  // a template is called long after the loop has ended.
  TrafficTest() {
    ground();
    for (int n = 1; n <= TrafficSpawner::modelCount; ++n) {
      Templates::registerTemplate("traffic/car" + std::to_string(n), [n] {
        GameObject car = GameObject::create("car" + std::to_string(n));
        car.setTag("Traffic");
        return car;
      });
    }
  }

  // The direction is set after the component is added, so this relies on the spawner reading it no
  // earlier than its first frame.
  TrafficSpawner& spawnPoint(const std::string& direction, Vector3 at = {3.0f, 0.5f, -2.0f}) {
    TrafficSpawner& s = GameObject::create("Spawn").addComponent<TrafficSpawner>();
    s.gameObject().setPosition(at);
    s.direction = direction;
    return s;
  }

  /// A floating box car with its mover; extra behaviours added first run before it each step.
  GameObject floatingCar(Vector3 at, float yawDegrees = 0.0f, Vector3 heldVelocity = {}, bool hold = false) {
    GameObject car = box("Car", at, {2.0f, 1.0f, 4.0f});
    car.setRotation(Quaternion::euler(0.0f, yawDegrees, 0.0f));
    Rigidbody& rb = body(car, 1000.0f);
    rb.setUseGravity(false);
    // Behaviours run in the order they are added, so the hold has to come before the mover.
    if (hold) hold_ = &car.addComponent<VelocityHold>(heldVelocity);
    car.addComponent<TrafficMover>();
    return car;
  }

  // Points to the hold of the latest car made with one. The car owns it, so the pointer is good
  // only until that car is destroyed.
  VelocityHold* hold_ = nullptr;
};

// Just the four exact lower-case texts choose a heading. Anything else, such as an empty text, a
// capital letter or a leading space, falls back to +x, so "-Z" faces +x and not -z.
TEST_F(TrafficTest, SpawnFacesTheHeadingOfItsDirection) {
  struct Case {
    const char* direction;
    Vector3 facing;
  };
  const Case cases[] = {
      {"x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"z", {0, 0, 1}},  {"-z", {0, 0, -1}},
      {"", {1, 0, 0}},  {"X", {1, 0, 0}},   {"-Z", {1, 0, 0}}, {" z", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("direction \"") + c.direction + "\"");
    const Vector3 at{static_cast<float>(std::string(c.direction).size()), 0.5f, 7.0f};
    spawnPoint(c.direction, at);
    frames(1);
    const auto cars = GameObject::findGameObjectsWithTag("Traffic");
    // Spawn points of earlier cases are still in the scene, so a count of one also shows that they
    // make no second car.
    ASSERT_EQ(cars.size(), 1u);
    const GameObject car = cars.front();
    EXPECT_NEAR(Vector3::distance(car.forward(), c.facing), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::dot(car.up(), Vector3::up()), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::distance(car.position(), at), 0.0f, 1e-5f);
    EXPECT_FALSE(car.parent());
    GameObject::destroy(car);
    frames(1);
  }
}

// The fixed seed makes the draw repeatable, and 600 draws leave plenty of room for each of the 12
// models to turn up. Comparing whole sets of names catches a number outside 1 to 12 as well as a
// model that is not drawn.
TEST_F(TrafficTest, EachSpawnPointMakesOneCarOfEveryModelButNeverAThirteenth) {
  Random::initState(7);
  constexpr int points = 600;
  for (int i = 0; i < points; ++i) spawnPoint("z", {static_cast<float>(i) * 5.0f, 0.5f, 0.0f});
  frames(3);
  TrafficSpawner& late = *GameObject::find("Spawn").getComponent<TrafficSpawner>();
  // A second call by hand on a spawn point that already made its car must add none, so the count
  // stays at 600.
  late.instantiate();
  frames(1);

  const auto cars = GameObject::findGameObjectsWithTag("Traffic");
  EXPECT_EQ(cars.size(), static_cast<std::size_t>(points));
  std::set<std::string> models;
  for (GameObject car : cars) models.insert(car.name());
  std::set<std::string> all;
  for (int n = 1; n <= 12; ++n) all.insert("car" + std::to_string(n));
  EXPECT_EQ(models, all);
  EXPECT_TRUE(logs.empty()) << logs.front();
}

// The car's front is at z = 2 and the wall's near face at z = 3.5, so the car has 1.5 m to drive
// before it is stopped.
TEST_F(TrafficTest, CarStandingAgainstAWallResetsOnlyAfterMoreThanTheLimit) {
  box("Wall", {0.0f, 0.5f, 4.0f}, {10.0f, 4.0f, 1.0f});
  GameObject car = floatingCar({0.0f, 0.6f, 0.0f});
  const Vector3 start = car.position();
  TrafficMover& mover = *car.getComponent<TrafficMover>();

  // Drive into the wall and come to rest against it.
  bool standing = false;
  for (int i = 0; i < 300 && !standing; ++i) {
    steps(1);
    // The timer may also run while the car has yet to get going, so it counts as stuck only after
    // moving more than half a metre.
    standing = car.position().z > start.z + 0.5f && mover.deadTimer > 0.0f;
  }
  ASSERT_TRUE(standing);

  float longest = 0.0f;
  bool reset = false;
  for (int i = 0; i < 200 && !reset; ++i) {
    // The timer is read before each step, because the step that resets the car also sets it back
    // to zero. The longest value seen therefore lies within about a step of the limit and not
    // above it.
    longest = std::max(longest, mover.deadTimer);
    steps(1);
    reset = Vector3::distance(car.position(), start) < 0.05f;
  }
  ASSERT_TRUE(reset);
  EXPECT_GT(longest, TrafficMover::standingLimit - Time::fixedDeltaTime() * 1.5f);
  EXPECT_LE(longest, TrafficMover::standingLimit + 1e-4f);
  EXPECT_EQ(mover.deadTimer, 0.0f);
  EXPECT_NEAR(Quaternion::angle(car.rotation(), Quaternion::identity()), 0.0f, 0.5f);
}

// A car counts as standing strictly below 0.01 m/s: 0.009 resets and 0.01 does not. At or above
// that speed the timer stays at zero.
TEST_F(TrafficTest, StandingTimerFollowsTheSpeedLimit) {
  struct Case {
    float speed;
    bool resets;
  };
  const Case cases[] = {{0.0f, true}, {0.009f, true}, {0.01f, false}, {0.02f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    GameObject car = floatingCar({0.0f, 20.0f, 0.0f}, 0.0f, {0.0f, 0.0f, c.speed}, true);
    car.setPosition({0.0f, 20.0f, 0.0f});
    TrafficMover& mover = *car.getComponent<TrafficMover>();
    steps(1);
    // A reset to the height the car already has could not be seen, so the place it returns to is
    // moved from 20 to 30. With gravity off, a height above 29 then means a reset.
    mover.initialPosition = {0.0f, 30.0f, 0.0f};
    bool reset = false;
    for (int i = 0; i < 250 && !reset; ++i) {
      steps(1);
      reset = car.position().y > 29.0f;
    }
    EXPECT_EQ(reset, c.resets);
    if (!c.resets) {
      EXPECT_EQ(mover.deadTimer, 0.0f);
    }
    GameObject::destroy(car);
    steps(1);
  }
}

// The push stops at exactly 5 m/s: 4.99 still gains speed and 5.0 does not. The car is turned by
// 90 degrees, so its heading is +x, and a push along a fixed world axis would show.
TEST_F(TrafficTest, PushesAlongItsHeadingOnlyBelowFiveMetresASecond) {
  struct Case {
    float speed;
    bool pushed;
  };
  const Case cases[] = {{0.0f, true}, {4.99f, true}, {5.0f, false}, {8.0f, false}};
  // The speed gained in one step is force over mass times the step's length; 1000 is the mass
  // floatingCar gives the car.
  const float gain = TrafficMover::pushForce / 1000.0f * Time::fixedDeltaTime();
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    GameObject car = floatingCar({0.0f, 20.0f, 0.0f}, 90.0f, {c.speed, 0.0f, 0.0f}, true);
    VelocityHold& hold = *hold_;
    // The hold sees the result of a step at the start of the next one, so more than one step is
    // needed before afterStep is meaningful.
    steps(3);
    const Vector3 expected{c.speed + (c.pushed ? gain : 0.0f), 0.0f, 0.0f};
    EXPECT_NEAR(Vector3::distance(hold.afterStep, expected), 0.0f, 1e-3f);
    GameObject::destroy(car);
    steps(1);
  }
}

TEST_F(TrafficTest, WheelWithoutAModelIsSkippedAndItsPartnerStillPosed) {
  struct Case {
    bool leftHasModel;
    bool rightHasModel;
  };
  const Case cases[] = {{false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.leftHasModel) + std::to_string(c.rightHasModel));
    GameObject car = GameObject::create("Car");
    car.setPosition({0.0f, 2.0f, 0.0f});
    car.setRotation(Quaternion::euler(0.0f, 30.0f, 0.0f));
    // The model starts with an offset and a tilt of its own, so it can match the wheel's pose only
    // if the mover really set it.
    auto wheelAt = [&](Vector3 local, bool withModel) {
      GameObject w = GameObject::create("Wheel");
      w.setParent(car, false);
      w.setLocalPosition(local);
      if (withModel) {
        GameObject model = GameObject::create("Model");
        model.setParent(w, false);
        model.setLocalPosition({0.3f, -0.4f, 0.2f});
        model.setLocalRotation(Quaternion::euler(10.0f, 0.0f, 40.0f));
      }
      return Ref<Wheel>(w.addComponent<Wheel>());
    };
    WheelMover& mover = car.addComponent<WheelMover>();
    mover.leftWheel = wheelAt({-0.8f, 0.0f, 1.2f}, c.leftHasModel);
    mover.rightWheel = wheelAt({0.8f, 0.0f, 1.2f}, c.rightHasModel);
    steps(1);
    for (const Ref<Wheel>& w : {mover.leftWheel, mover.rightWheel}) {
      const GameObject mount = w.gameObject();
      // A mount without a child has no model to compare. The check that nothing was logged covers
      // it: the missing model is passed over quietly.
      if (mount.childCount() == 0) continue;
      Vector3 position;
      Quaternion rotation;
      // The pose is in world space, and the car is raised and turned by 30 degrees, so a pose
      // written as a local one would not match.
      w->worldPose(position, rotation);
      EXPECT_NEAR(Vector3::distance(mount.child(0).position(), position), 0.0f, 1e-5f);
      EXPECT_NEAR(Quaternion::angle(mount.child(0).rotation(), rotation), 0.0f, 0.01f);
    }
    EXPECT_TRUE(logs.empty());
    GameObject::destroy(car);
    steps(1);
  }
}

}  // namespace
}  // namespace cd::test
