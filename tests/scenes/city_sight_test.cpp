// What lets a player find the pickups: the beacons over them, the first ones in sight of the
// start, and the HUD's minimap following the ones left.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/physics/system.h"
#include "engine/render/system.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "race/minimap_feed.h"
#include "race/pickups.h"
#include "scenes/city/city_layout.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

// Fixture that loads the city and steps two frames, so tests meet components that have already
// run. The constructor body runs after every member is built, so the render and physics systems
// exist before the scene does.
class CitySight : public ::testing::Test {
 protected:
  CitySight() {
    runtime.setLogSink([](LogLevel, std::string_view) {});
    // Globals are static and outlive a fixture, so they are set again before the scene loads;
    // otherwise a value left by an earlier test would carry over.
    Globals::selectedCar = 0;
    Globals::carColor = Color::white();
    Globals::controlMode = ControlMode::TOUCH;
    Globals::sceneToLoad.clear();
    scenes::registerAll();
    runtime.start("city");
    race = GameObject::find("GameManager").getComponent<GameManager>().get();
    frames(2);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.step(1.0f / 60.0f);
  }

  // Goes by component, not by name, and counts hidden objects too if the world lists them. The
  // handles stay in the world's own order.
  std::vector<GameObject> pickups() {
    std::vector<GameObject> found;
    for (Id id : runtime.world().objects()) {
      const GameObject o(id);
      if (o.getComponent<CoinController>() || o.getComponent<ClockController>()) found.push_back(o);
    }
    return found;
  }

  Minimap& minimap() { return *GameObject::find("Minimap").getComponent<Minimap>(); }

  engine::Runtime runtime;
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  GameManager* race = nullptr;
};

/// The ground distance from a to b, or 0 when a static collider stands between them at height y.
float clearDistance(Vector3 a, Vector3 b, float y) {
  // Both ends are flattened to height y, so the ray runs level and a height difference adds
  // nothing: (3, 5, 0) to (0, 9, 4) measures 5.
  const Vector3 from{a.x, y, a.z};
  const Vector3 to{b.x, y, b.z};
  const float distance = (to - from).magnitude();
  std::vector<RaycastHit> hits;
  // Dividing by the distance makes the direction a unit vector, so a and b must not share the same
  // x and z. The same distance ends the ray at b, so a wall behind the pickup does not count.
  Physics::raycastAll(from, (to - from) * (1.0f / distance), distance, Physics::allLayers, hits);
  for (const RaycastHit& hit : hits) {
    if (!hit.rigidbody && !hit.collider->isTrigger()) return 0.0f;
  }
  return distance;
}

TEST_F(CitySight, EveryPickupStandsUnderATallSeeThroughBeaconThatTouchesNothing) {
  const auto all = pickups();
  ASSERT_FALSE(all.empty());
  // Reads the last height as the tallest, so the table has to end with its highest building.
  const float rooftops = scenes::city::buildingHeights.back();
  for (GameObject p : all) {
    SCOPED_TRACE(p.name());
    GameObject beacon = p.findChild("Beacon");
    ASSERT_TRUE(beacon);
    const Ref<MeshRenderer> look = beacon.getComponent<MeshRenderer>();
    ASSERT_TRUE(look);
    EXPECT_LT(look->sharedMaterialColor().a, 1.0f) << "blended, so it casts no shadow";
    EXPECT_GT(look->sharedMaterialColor().a, 0.0f);
    EXPECT_FALSE(beacon.getComponent<Collider>()) << "nothing to hit or trip a trigger";
    const Bounds box = look->worldBounds();
    EXPECT_NEAR(box.min().y, 0.0f, 0.05f) << "rising from the street";
    // With roofs at 20 the beacon's top must pass 36.
    EXPECT_GT(box.max().y, rooftops * 1.8f) << "well over the tallest roofs";
    EXPECT_LT(box.size().x * 10.0f, box.size().y) << "a thin column";
  }
}

TEST_F(CitySight, ACoinLiesInClearSightAheadOfTheStartAndAStraightDriveTakesItWithinTenSeconds) {
  const GameObject car = race->ourCar;
  const Vector3 start = car.position();
  const Vector3 ahead = car.forward();
  // Stays at this huge value when no pickup qualifies, which makes the check against 100 fail.
  float nearest = 1e9f;
  for (GameObject p : pickups()) {
    const Vector3 to = p.position() - start;
    // The dot product on the ground gives the distance ahead, negative behind the car. The cross
    // product in the next test gives the sideways offset, which may be up to half of that: 40
    // ahead allows 20 to either side, about 27 degrees.
    const float along = to.x * ahead.x + to.z * ahead.z;
    // Within the chase camera's view ahead, and not a wall in the way at the car's height.
    if (along <= 0.0f || std::fabs(to.x * ahead.z - to.z * ahead.x) > along * 0.5f) continue;
    const float d = clearDistance(start, p.position(), 1.0f);
    if (d > 0.0f && d < nearest) nearest = d;
  }
  EXPECT_LT(nearest, 100.0f) << "a pickup in clear sight, near enough to be seen as one";

  VehicleController& controller = *car.getComponent<VehicleController>();
  controller.hasDriver = false;
  // Set once and left for the whole drive, with the other command fields at their defaults.
  controller.command = {.throttle = 1.0f};
  // At most 600 steps of 1/60 s, which is ten seconds. Stopping at the first payment matters,
  // since a second coin would spoil the exact 25 below.
  for (int i = 0; i < 600 && race->coinsEarned == 0; ++i) frames(1);
  EXPECT_EQ(race->coinsEarned, 25) << "one coin, paid as any coin is";
  EXPECT_LT(race->timeLeft, 60.0f);
  EXPECT_GT(race->timeLeft, 50.0f) << "taken within the first ten seconds";
}

TEST_F(CitySight, TheMinimapDotsEveryPickupLeftAndATakenOnesDotGoes) {
  Minimap& map = minimap();
  const Vector3 car = race->ourCar.position();
  EXPECT_TRUE(map.showCar);
  EXPECT_NEAR(map.car.x, car.x, 0.01f);
  // The map is flat: world x stays x and world z becomes the map's y.
  EXPECT_NEAR(map.car.y, car.z, 0.01f);
  EXPECT_NEAR(map.heading.y, 1.0f, 0.01f) << "the car starts facing north";
  EXPECT_GE(map.streets.size(), scenes::city::streetXs.size() + scenes::city::streetZs.size());

  // Holds the map by reference, so each call searches the dots as they are then, including after a
  // pickup is taken.
  const auto dotAt = [&map](Vector3 at) {
    for (const Minimap::Dot& d : map.dots) {
      if (std::fabs(d.at.x - at.x) < 0.01f && std::fabs(d.at.y - at.z) < 0.01f) return true;
    }
    return false;
  };
  auto left = pickups();
  // With equal counts, a dot found at each pickup leaves no stray dots, as long as no two pickups
  // share a spot.
  ASSERT_EQ(map.dots.size(), left.size());
  for (GameObject p : left) EXPECT_TRUE(dotAt(p.position())) << p.name();

  GameObject coin;
  GameObject clock;
  for (GameObject p : left) {
    if (!coin && p.getComponent<CoinController>()) coin = p;
    if (!clock && p.getComponent<ClockController>()) clock = p;
  }
  ASSERT_TRUE(coin && clock);
  const MinimapFeed& feed = *GameObject::find("Minimap").getComponent<MinimapFeed>();
  // If the two colours matched, the colour check in the loop could not tell a coin from a clock.
  EXPECT_NE(feed.coinColor, feed.clockColor);
  std::size_t expected = left.size();
  for (GameObject p : {coin, clock}) {
    SCOPED_TRACE(p.name());
    // Copied now because the handle is dead once the pickup is taken, while its old place is still
    // needed to prove the dot has gone.
    const Vector3 at = p.position();
    const Color colour = p == coin ? feed.coinColor : feed.clockColor;
    bool dotted = false;
    for (const Minimap::Dot& d : map.dots) {
      dotted = dotted || (std::fabs(d.at.x - at.x) < 0.01f && std::fabs(d.at.y - at.z) < 0.01f && d.color == colour);
    }
    EXPECT_TRUE(dotted) << "in its kind's colour";
    // Puts the car straight onto the pickup; the frames after it let the contact, the removal and
    // the map's refresh happen before anything is checked.
    race->ourCar.setPosition({at.x, 0.0f, at.z});
    frames(3);
    ASSERT_FALSE(p) << "taken";
    // Counts down across the loop: from 12 pickups, 11 dots after the coin and 10 after the clock.
    // It also fails if the jump took a neighbour as well.
    EXPECT_EQ(map.dots.size(), --expected);
    EXPECT_FALSE(dotAt(at));
    EXPECT_NEAR(map.car.x, race->ourCar.position().x, 0.01f) << "the arrow went with the car";
  }
}

}  // namespace
}  // namespace cd::test
