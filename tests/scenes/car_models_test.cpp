/*
 * Builds the player cars from their templates, and the display cars that have no physics, and
 * checks their object trees, paint, tuning and handling. Small recursive helpers search a car's
 * tree and count its components and triangles, so the tests do not depend on how deep a part sits.
 * The handling tests take the driver off, set the car's command directly and measure the slip
 * angle after each physics step. Cars under test are placed apart or destroyed before the next, so
 * that they do not meet.
 */
#include "scenes/car_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "car_fixture.h"
#include "engine/core/scene_dump.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "race/vehicle_hooks.h"
#include "scenes/car_templates.h"

namespace cd::test {
namespace {

constexpr int carCount = scenes::playerCarCount;

// Searches depth first, starting with the root itself, and returns an empty GameObject when no
// name matches. With duplicates, the first in child order wins.
GameObject find(GameObject root, const std::string& name) {
  if (root.name() == name) return root;
  for (int i = 0; i < root.childCount(); ++i) {
    if (GameObject found = find(root.child(i), name)) return found;
  }
  return {};
}

template <class T>
int countIn(GameObject root) {
  std::vector<T*> here;
  root.getComponents(here);
  int n = static_cast<int>(here.size());
  for (int i = 0; i < root.childCount(); ++i) n += countIn<T>(root.child(i));
  return n;
}

// Adds up what is drawn: a mesh shared by several renderers counts once for each of them.
std::size_t triangles(GameObject root) {
  std::size_t n = 0;
  if (Ref<MeshRenderer> r = root.getComponent<MeshRenderer>()) n += r->mesh->triangleCount();
  for (int i = 0; i < root.childCount(); ++i) n += triangles(root.child(i));
  return n;
}

// Looks at descendants only. The object's own "template" entry does not count.
bool templateBelow(const engine::JsonEvent& object) {
  for (const auto& child : object["children"]) {
    if (child.contains("template") || templateBelow(child)) return true;
  }
  return false;
}

Color bodyPaint(GameObject car) { return find(car, "Body").getComponent<MeshRenderer>()->sharedMaterialColor(); }

class CarModelsTest : public CarTest {
 protected:
  // Templates are looked up by name, so they must be registered before player() is called.
  CarModelsTest() { scenes::registerCarTemplates(); }

  static GameObject player(int n, Vector3 at = {}) {
    return Templates::instantiate("cars/car" + std::to_string(n), at, Quaternion::identity());
  }
};

TEST_F(CarModelsTest, EveryTemplateHasTheTreeTheRaceNeeds) {
  // Cars are numbered from 0, so this name is one past the last.
  EXPECT_FALSE(Templates::hasTemplate("cars/car6"));
  for (int n = 0; n < carCount; ++n) {
    SCOPED_TRACE("cars/car" + std::to_string(n));
    GameObject car = player(n);
    ASSERT_TRUE(car);
    EXPECT_TRUE(car.getComponent<RaceVehicleController>());
    EXPECT_TRUE(car.getComponent<Rigidbody>());
    // Together with the check above, this places the single Rigidbody on the root and none on a
    // child.
    EXPECT_EQ(countIn<Rigidbody>(car), 1);
    EXPECT_EQ(countIn<RaceWheel>(car), 4);
    EXPECT_EQ(find(car, "Chassis").parent(), car);
    EXPECT_EQ(find(car, "Body").parent(), find(car, "Chassis"));
    for (const char* name : {"EngineOnThrottle", "EngineOffThrottle", "CrashSound"}) {
      EXPECT_TRUE(find(car, name).getComponent<AudioSource>()) << name;
    }
    GameObject coins = find(car, "CoinCollider");
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins.tag(), "carCoinCollider");
    EXPECT_TRUE(coins.getComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(bodyPaint(car), scenes::playerCarModel(n).paint);
    EXPECT_LT(triangles(car), 600u);
    GameObject::destroy(car);
  }
  EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(CarModelsTest, TheDumpTellsTheCarsApartByTheTemplateEachWasMadeFrom) {
  std::vector<std::string> expected;
  for (int n = 0; n < carCount; ++n) {
    player(n, {4.0f * static_cast<float>(n), 0, 0});
    expected.push_back("cars/car" + std::to_string(n));
  }
  std::vector<std::string> templates;
  const engine::JsonEvent dump = engine::dumpScenes(runtime);
  for (const auto& scene : dump["scenes"]) {
    for (const auto& o : scene["objects"]) {
      // Objects not made from a template, such as the ground, have no entry. The rest must appear
      // in the order they were made.
      if (!o.contains("template")) continue;
      EXPECT_EQ(o["name"], "Car");  // the name alone tells no car from another
      templates.push_back(o["template"]);
      EXPECT_FALSE(templateBelow(o)) << o["template"];
    }
  }
  EXPECT_EQ(templates, expected);
}

// Within one car the cabin follows the body's paint, but two cars of the same model must not share
// that material.
TEST_F(CarModelsTest, PaintingOneCarLeavesAnotherOfTheSameModelAsItWas) {
  GameObject a = player(2);
  GameObject b = player(2, {5.0f, 0.0f, 0.0f});
  const Color before = bodyPaint(b);
  find(a, "Body").getComponent<MeshRenderer>()->setSharedMaterialColor(Color::white());
  EXPECT_EQ(bodyPaint(a), Color::white());
  EXPECT_EQ(find(a, "Cabin").getComponent<MeshRenderer>()->sharedMaterialColor(), Color::white())
      << "the cabin wears the body's paint";
  EXPECT_EQ(bodyPaint(b), before);
}

TEST_F(CarModelsTest, NoTwoCarsShareAMassATorqueOrAGripAndEachOutpullsTheLast) {
  // Starting at zero, each car's torque per kilogram must beat the one before it, so reordering
  // the models can break this test.
  float lastPull = 0.0f;
  for (int i = 0; i < carCount; ++i) {
    const VehicleTuning a = scenes::playerCarModel(i).tuning;
    const float pull = a.peakTorque / a.mass;
    EXPECT_GT(pull, lastPull) << "car " << i;
    lastPull = pull;
    for (int j = i + 1; j < carCount; ++j) {
      const VehicleTuning b = scenes::playerCarModel(j).tuning;
      EXPECT_NE(a.mass, b.mass) << i << " " << j;
      EXPECT_NE(a.peakTorque, b.peakTorque) << i << " " << j;
      // Two cars may share a front or a rear grip, but not the pair.
      EXPECT_FALSE(a.frontGrip == b.frontGrip && a.rearGrip == b.rearGrip) << i << " " << j;
    }
  }
}

TEST_F(CarModelsTest, ACarNumberOutOfRangeWarnsAndGivesCarZero) {
  // One number below the range and one above it. The lookup of car 0 must stay silent, so exactly
  // one warning is expected.
  for (int n : {-1, carCount}) {
    logs.clear();
    EXPECT_EQ(scenes::playerCarModel(n).tuning.mass, scenes::playerCarModel(0).tuning.mass);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "warning: car " + std::to_string(n) + ": there are cars 0 to 5; car 0 instead");
  }
}

TEST_F(CarModelsTest, DisplayCarsLookTheSameAndStandStillWithoutPhysics) {
  std::vector<GameObject> shown;
  for (int n = 0; n < carCount; ++n) {
    // Put in the air: a car with any physics would fall.
    GameObject car = scenes::buildDisplayCar(n, Color::grey());
    car.setPosition({6.0f * static_cast<float>(n), 2.0f, 0.0f});
    shown.push_back(car);
  }
  steps(stepsIn(2.0f));
  for (int n = 0; n < carCount; ++n) {
    SCOPED_TRACE("car " + std::to_string(n));
    GameObject car = shown[static_cast<std::size_t>(n)];
    EXPECT_EQ(car.position(), (Vector3{6.0f * static_cast<float>(n), 2.0f, 0.0f}));
    EXPECT_EQ(countIn<Rigidbody>(car), 0);
    EXPECT_EQ(countIn<Collider>(car), 0);
    EXPECT_EQ(countIn<Wheel>(car), 0);
    EXPECT_EQ(countIn<VehicleController>(car), 0);
    EXPECT_EQ(bodyPaint(car), Color::grey());
    // A driven car of the same model serves as the measure. It is compared before any step runs,
    // while its parts still stand where the builder put them.
    GameObject driven = player(n, {0.0f, 0.0f, 50.0f});
    for (const char* name : {"Chassis", "Body", "Cabin", "Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
      ASSERT_TRUE(find(car, name)) << name;
      EXPECT_EQ(find(car, name).localPosition(), find(driven, name).localPosition()) << name;
    }
    EXPECT_EQ(triangles(car), triangles(driven));
    GameObject::destroy(driven);
  }
}

/// Degrees the car's travel is off its heading, positive with the nose inside a right turn.
float slipAngle(const VehicleController& c) {
  // A car whose velocity is 5 m/s forward and 5 m/s to its left gives -atan2(-5, 5), which is +45
  // degrees: the nose points right of the travel.
  const Vector3 v = c.rigidbody()->velocity();
  return -std::atan2(Vector3::dot(v, c.gameObject().right()), Vector3::dot(v, c.gameObject().forward())) *
         math::rad2Deg;
}

TEST_F(CarModelsTest, EveryCarHoldsAKeyboardDriftAndStraightensWhenTheKeysGo) {
  constexpr float kick = 0.3f;  // s of handbrake at full lock
  for (int n = 0; n < carCount; ++n) {
    SCOPED_TRACE("car " + std::to_string(n));
    GameObject g = player(n, {60.0f * static_cast<float>(n), 0.0f, 0.0f});
    VehicleController& c = *g.getComponent<VehicleController>();
    c.hasDriver = false;
    drive(c, {.throttle = 1.0f}, 4.0f);
    EXPECT_GT(c.forwardSpeed(), 15.0f);
    cruiseUpTo(c, 15.0f);
    // Throttle down, and the steering keys as a player taps them: into the turn while the
    // slide is short of the aim, off within it, counter-steer past it, a few tenths ahead.
    float held = 0.0f;
    float leastUpright = 1.0f;
    float widest = 0.0f;
    float last = 0.0f;
    for (int k = 0; k < stepsIn(6.0f); ++k) {
      const float slip = slipAngle(c);
      // Looks 20 steps ahead at the present rate of change. A slip of 24 degrees growing by 0.5 a
      // step gives 34, inside the aim, so the steering is let go. Growing by 0.9 it gives 42, and
      // the player counter-steers.
      const float coming = slip + 20.0f * (slip - last);
      last = slip;
      const bool kicking = k < stepsIn(kick);
      // During the kick the handbrake and full right lock are held whatever the slip. After it,
      // only the steering follows the forecast.
      c.command = {.throttle = 1.0f,
                   .handbrake = kicking ? 1.0f : 0.0f,
                   .steer = kicking || coming < 30.0f ? 1.0f : (coming > 40.0f ? -1.0f : 0.0f)};
      steps(1);
      // Adds up the time spent in a real drift, which need not be unbroken. The speed limit leaves
      // out a nearly stopped car, whose slip angle says little.
      if (slipAngle(c) >= 20.0f && slipAngle(c) <= 45.0f && c.speed() > 8.0f) held += VehicleController::physicsStep;
      widest = std::max(widest, std::fabs(slipAngle(c)));
      leastUpright = std::min(leastUpright, uprightness(c));
    }
    EXPECT_GE(held, 4.0f) << "seconds between 20 and 45 degrees";
    EXPECT_LT(widest, 60.0f);
    // An up vector of 0.9 allows a lean of about 26 degrees.
    EXPECT_GT(leastUpright, 0.9f);
    // Off the throttle and the keys, the front wheels trail along the slide and end it.
    c.command = {};
    steps(stepsIn(2.0f));
    EXPECT_LT(std::fabs(slipAngle(c)), 10.0f);
    EXPECT_EQ(c.upsideDownTime(), 0.0f);
    GameObject::destroy(g);
    // Lets the destroyed car leave the physics before the next one is made.
    steps(1);
  }
}

TEST_F(CarModelsTest, AHandbrakeTurnAtFullLockLetGoOnTheThrottleDoesNotSpin) {
  for (int n = 0; n < carCount; ++n) {
    SCOPED_TRACE("car " + std::to_string(n));
    GameObject g = player(n, {60.0f * static_cast<float>(n), 0.0f, 0.0f});
    VehicleController& c = *g.getComponent<VehicleController>();
    c.hasDriver = false;
    // The same car does both turns, so the second also starts from how well it recovered from the
    // first.
    for (float speed : {12.0f, 18.0f}) {
      cruiseUpTo(c, speed);
      drive(c, {.throttle = 1.0f, .handbrake = 1.0f, .steer = 1.0f}, 0.4f);
      // Measured from the release on, with full throttle and the steering centred: the car has to
      // catch the slide without counter-steer.
      float widest = 0.0f;
      c.command = {.throttle = 1.0f};
      for (int k = 0; k < stepsIn(4.0f); ++k) {
        steps(1);
        widest = std::max(widest, std::fabs(slipAngle(c)));
      }
      EXPECT_LT(widest, 75.0f) << speed << " m/s";
      EXPECT_LT(std::fabs(slipAngle(c)), 10.0f) << speed << " m/s";
    }
    GameObject::destroy(g);
    steps(1);
  }
}

}  // namespace
}  // namespace cd::test
