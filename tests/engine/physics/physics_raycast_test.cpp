/*
 * Checks what rays report in scenes whose surfaces lie at distances worked out from the sizes and
 * positions of the shapes. One fixture sets a row of objects along +z and steps the engine once;
 * its tests then cast for the nearest hit, for all hits, or through a gathered set of parallel
 * rays. Single casts are the reference for the parallel ones, which must agree with them exactly.
 * A test that adds, moves or removes objects steps again before it casts. A second fixture repeats
 * short downward rays on ground boxes from 10 m to 20 km wide.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/physics_fixture.h"

namespace cd {
namespace {

using ::testing::ElementsAre;

/// Along +z from (0, 1, 0): a trigger zone at 4 m, a wall (layer 1) at 9.5 m, a car (layer 2,
/// kinematic, two boxes) from 14 m, and a vertical mesh at 20 m; the ground below it all.
class PhysicsRaycast : public test::PhysicsTest {
 protected:
  // The expected distances below follow from these numbers: a box's near face is its centre less
  // half its depth, so the wall at z = 10 and 1 m deep is met at 9.5. Moving or resizing anything
  // here changes them.
  PhysicsRaycast() {
    ground();
    GameObject zone = box("Zone", {0.0f, 1.0f, 5.0f}, {2.0f, 2.0f, 2.0f});
    zone.getComponent<BoxCollider>()->setTrigger(true);
    GameObject wall = box("Wall", {0.0f, 1.0f, 10.0f}, {4.0f, 4.0f, 1.0f});
    wall.getComponent<BoxCollider>()->setLayer(1);
    car = box("Car", {0.0f, 1.0f, 15.0f}, {2.0f, 1.0f, 2.0f});
    car.getComponent<BoxCollider>()->setLayer(2);
    carBody = &body(car, 1200.0f);
    // Kinematic, so the car does not drop under gravity during the steps and its front face stays
    // at z = 14.
    carBody->setKinematic(true);
    GameObject boot = box("Boot", {}, {2.0f, 1.0f, 1.0f});
    boot.setParent(car, false);
    // Relative to the car at z = 15 this puts the boot's centre at 16.5 and its near face at 16,
    // flush with the car's back. It has no body of its own and belongs to the car's, so ignoring
    // carBody drops both boxes.
    boot.setLocalPosition({0.0f, 0.0f, 1.5f});
    boot.getComponent<BoxCollider>()->setLayer(2);
    GameObject ramp = GameObject::create("Ramp");
    ramp.setPosition({0.0f, 0.0f, 20.0f});
    // Both triangles wind so that their normals point along +z, away from the origin; the rays
    // therefore meet the back of the mesh.
    ramp.addComponent<MeshCollider>(std::vector<Vector3>{{-2, 0, 0}, {2, 0, 0}, {2, 3, 0}, {-2, 3, 0}},
                                    std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
    steps(1);
  }

  static constexpr Vector3 origin{0.0f, 1.0f, 0.0f};
  static constexpr Vector3 ahead{0.0f, 0.0f, 1.0f};
  GameObject car;
  Rigidbody* carBody = nullptr;
};

// One cast from the origin and the hit it should give. The distance is not looked at when no
// object is expected.
struct RayCase {
  const char* name;
  float maxDistance;
  std::uint32_t mask;
  bool hitTriggers;
  bool ignoreCar;
  const char* object;  // nullptr: no hit
  float distance;
};

class PhysicsFirstHit : public PhysicsRaycast, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsFirstHit, IsTheNearestColliderTheMaskAndFilterLetThrough) {
  const RayCase& k = GetParam();
  RaycastHit hit;
  // A distance no hit can have, so that a miss which wrote to the result would show.
  hit.distance = -1.0f;
  const RayFilter filter{k.hitTriggers, k.ignoreCar ? carBody : nullptr};
  // The direction is three units long on purpose: distances are in metres, not in multiples of the
  // direction, so the wall is still expected at 9.5 and not at a third of that.
  const bool found = Physics::raycast(origin, ahead * 3.0f, k.maxDistance, k.mask, hit, filter);
  EXPECT_EQ(Physics::raycastAny(origin, ahead * 3.0f, k.maxDistance, k.mask, filter), k.object != nullptr);
  if (!k.object) {
    EXPECT_FALSE(found);
    EXPECT_EQ(hit.distance, -1.0f);  // untouched
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.object.name(), k.object);
  EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
  // The ray starts at z = 0 and runs straight along z, so the hit's z equals its distance.
  EXPECT_NEAR(hit.point.z, k.distance, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);  // facing the ray, the mesh's back face too
  EXPECT_EQ(hit.collider.gameObject(), hit.object);
  // Of the objects named in the cases only the car has a body; for the others the hit's rigidbody
  // must be empty.
  EXPECT_EQ(hit.rigidbody.get(), std::string(k.object) == "Car" ? carBody : nullptr);
}

constexpr std::uint32_t all = Physics::allLayers;
// A mask has one bit per layer, so this clears bit 1, the wall's, and keeps the rest.
constexpr std::uint32_t noWall = ~(1u << 1);

// TooShort passes through the zone at 4 m, which is skipped as a trigger, and ends half a metre
// before the wall. IgnoringTheCar expects the ramp at 20, not the boot at 16, because the boot
// goes with the car's body.
INSTANTIATE_TEST_SUITE_P(Rays, PhysicsFirstHit,
                         ::testing::Values(RayCase{"TriggersAreSkipped", 100.0f, all, false, false, "Wall", 9.5f},
                                           RayCase{"TriggersWhenAsked", 100.0f, all, true, false, "Zone", 4.0f},
                                           RayCase{"AMaskWithoutTheWallsLayer", 100.0f, noWall, false, false, "Car",
                                                   14.0f},
                                           RayCase{"IgnoringTheCar", 100.0f, noWall, false, true, "Ramp", 20.0f},
                                           RayCase{"TooShort", 9.0f, all, false, false, nullptr, 0.0f},
                                           RayCase{"NoLayers", 100.0f, 0u, true, false, nullptr, 0.0f},
                                           RayCase{"NoLength", 0.0f, all, false, false, nullptr, 0.0f}),
                         [](const ::testing::TestParamInfo<RayCase>& c) { return std::string(c.param.name); });

TEST_F(PhysicsRaycast, AllHitsComeOnePerColliderNearestFirst) {
  std::vector<RaycastHit> hits;
  EXPECT_EQ(Physics::raycastAll(origin, ahead, 100.0f, all, hits, {true, nullptr}), 5);
  std::vector<std::string> names;
  // Distances are rounded to tenths of a metre, 9.5 becoming 95, so that float noise cannot change
  // the text.
  for (const RaycastHit& h : hits)
    names.push_back(h.object.name() + " " + std::to_string(std::lround(h.distance * 10)));
  EXPECT_THAT(names, ElementsAre("Zone 40", "Wall 95", "Car 140", "Boot 160", "Ramp 200"));

  // The vector still holds the five hits from before; each call must replace them, and a call that
  // finds nothing must leave it empty.
  EXPECT_EQ(Physics::raycastAll(origin, ahead, 100.0f, noWall, hits, {false, carBody}), 1);
  EXPECT_EQ(hits[0].object.name(), "Ramp");
  EXPECT_EQ(Physics::raycastAll(origin, ahead, 5.0f, 1u << 1, hits), 0);
  EXPECT_TRUE(hits.empty());
}

/// The same hit, to the bit, or both none.
void expectSameHit(bool foundOne, const RaycastHit& one, bool foundOther, const RaycastHit& other) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller's loop
  // goes on to its next ray.
  ASSERT_EQ(foundOne, foundOther);
  if (!foundOne) return;
  EXPECT_EQ(one.object, other.object);
  EXPECT_EQ(one.collider.get(), other.collider.get());
  EXPECT_EQ(one.distance, other.distance);
  EXPECT_EQ(one.point, other.point);
  EXPECT_EQ(one.normal, other.normal);
}

TEST_F(PhysicsRaycast, ParallelRaysHitWhatEachRayAloneHits) {
  const Vector3 starts[] = {{-1.5f, 0.5f, 0.0f}, {1.5f, 1.5f, 0.0f}};
  const ParallelRays rays(starts, ahead, 30.0f);
  struct Filtered {
    std::uint32_t mask;
    RayFilter filter;
  };
  // Crossed with the two lengths below, these cover misses too: without the wall's layer, a 12 m
  // ray ends before the car at 14 and both casts must find nothing.
  const Filtered filters[] = {{all, {}}, {all, {true, nullptr}}, {noWall, {}}, {noWall, {false, carBody}}};
  // Rays inside the gathered way; then from beyond its end and longer than it, which are cast
  // as single rays.
  const Vector3 inside[] = {{-1.5f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, {1.5f, 1.5f, 0.0f}, {1.0f, 0.6f, 0.0f}};
  for (const Filtered& f : filters) {
    for (Vector3 start : inside) {
      for (float length : {30.0f, 12.0f}) {
        SCOPED_TRACE(testing::Message() << start.x << " " << start.y << " " << length << " " << f.mask);
        RaycastHit alone;
        RaycastHit parallel;
        const bool a = Physics::raycast(start, ahead, length, f.mask, alone, f.filter);
        expectSameHit(a, alone, rays.raycast(start, length, f.mask, parallel, f.filter), parallel);
      }
    }
  }
  RaycastHit hit;
  EXPECT_TRUE(rays.raycast({0.0f, 1.0f, 0.0f}, 30.0f, all, hit));
  EXPECT_EQ(hit.object.name(), "Wall");
  // This ray would run from z = 12 to 42, past the 30 m the set was made for. It meets the car 2 m
  // ahead.
  EXPECT_TRUE(rays.raycast({0.0f, 1.0f, 12.0f}, 30.0f, noWall, hit)) << "a start beyond the way";
  EXPECT_EQ(hit.object.name(), "Car");
  EXPECT_TRUE(rays.raycast({0.0f, 1.0f, 0.0f}, 100.0f, noWall, hit, {false, carBody})) << "longer than the way";
  EXPECT_EQ(hit.object.name(), "Ramp");
}

TEST_F(PhysicsRaycast, ParallelRaysSeeTheWorldAsItIsOnceItChanges) {
  const Vector3 starts[] = {{0.0f, 1.0f, 0.0f}};
  // Made while the wall still stands, so an answer from stale contents would name the wall.
  const ParallelRays before(starts, ahead, 30.0f);
  GameObject::destroy(GameObject::find("Wall"));
  // Destroying only marks the object; it leaves the world as the frame is run.
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(before.raycast({0.0f, 1.0f, 0.0f}, 30.0f, all, hit));
  EXPECT_EQ(hit.object.name(), "Car");
  // Only the latest gathering holds: an older one is cast as single rays.
  const ParallelRays older(starts, ahead, 30.0f);
  const Vector3 upwards[] = {{0.0f, 0.5f, 0.0f}};
  // Nothing of the scene lies in this upward way, so the older set would miss the car if it read
  // what this one gathered.
  const ParallelRays newer(upwards, Vector3::up(), 5.0f);
  ASSERT_TRUE(older.raycast({0.0f, 1.0f, 0.0f}, 30.0f, all, hit));
  EXPECT_EQ(hit.object.name(), "Car");
  EXPECT_FALSE(newer.raycast({0.0f, 0.5f, 0.0f}, 5.0f, all, hit));
}

// The car's centre is 1 m above the ground, which has no body, hence the distance and the empty
// rigidbody.
TEST_F(PhysicsRaycast, AWheelRayFromInsideItsCarHitsTheGroundWhenItIgnoresTheCar) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(car.position(), -Vector3::up(), 5.0f, all, hit, {false, carBody}));
  EXPECT_EQ(hit.object.name(), "Ground");
  EXPECT_NEAR(hit.distance, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  EXPECT_FALSE(hit.rigidbody);
}

TEST_F(PhysicsRaycast, RaysThatCannotBeCastFindNothing) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast(origin, Vector3::zero(), 100.0f, all, hit));
  EXPECT_FALSE(Physics::raycast({nan, 0, 0}, ahead, 100.0f, all, hit));
  // An infinite direction is refused, unlike an infinite length, which is accepted below.
  EXPECT_FALSE(Physics::raycast(origin, {0, 0, inf}, 100.0f, all, hit));
  EXPECT_FALSE(Physics::raycast(origin, ahead, nan, all, hit));
  EXPECT_FALSE(Physics::raycast(origin, ahead, -1.0f, all, hit));
  // No end to the ray is cut to the longest one.
  EXPECT_TRUE(Physics::raycast(origin, ahead, inf, all, hit));
}

TEST_F(PhysicsRaycast, RaysSeeABodyAndItsTriggersWhereTheyAreAfterTheStep) {
  GameObject dart = box("Dart", {-50.0f, 5.0f, 30.0f});
  mover(dart, {150.0f, 0.0f, 0.0f});  // 3 m a step: three times its size
  GameObject sensor = GameObject::create("Sensor");
  sensor.setParent(dart, false);
  sensor.setLocalPosition({0.0f, 2.0f, 0.0f});
  sensor.addComponent<SphereCollider>(0.5f).setTrigger(true);
  steps(10);
  RaycastHit hit;
  // Taken from the dart's position after the steps: were the world one step behind, this ray would
  // pass 3 m from a box only 1 m wide. The sensor's top is at 5 + 2 + 0.5 = 7.5, above the dart's
  // at 5.5, so it comes first once triggers count.
  const Vector3 above = dart.position() + Vector3{0.0f, 5.0f, 0.0f};
  ASSERT_TRUE(Physics::raycast(above, -Vector3::up(), 10.0f, all, hit));
  EXPECT_EQ(hit.object, dart);
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  ASSERT_TRUE(Physics::raycast(above, -Vector3::up(), 10.0f, all, hit, {true, nullptr}));
  EXPECT_EQ(hit.object, sensor);
  EXPECT_NEAR(hit.point.y, 7.5f, 1e-3f);
}

/// A wheel's ray, straight down from half a metre above a static ground box, finds the top
/// face wherever it starts, however large the box: near its centre and out towards its edges.
class PhysicsGroundBox : public test::PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(PhysicsGroundBox, EveryWheelRayHitsTheTopFace) {
  const float size = GetParam();
  GameObject groundBox = GameObject::create("Ground");
  groundBox.addComponent<BoxCollider>(Vector3{size, 1.0f, size}, Vector3{0.0f, -0.5f, 0.0f});
  GameObject car = box("Car", {0.0f, 3.0f, 0.0f}, {2.0f, 1.0f, 4.0f});
  Rigidbody& carBody = body(car, 1000.0f);
  carBody.setKinematic(true);
  steps(1);
  for (float across : {0.0f, 0.013f, -0.1f, 0.25f, -0.37f, 0.48f}) {
    for (float along : {0.0f, 0.071f, -0.2f, 0.33f, -0.45f, 0.49f}) {
      // The factors are fractions of the box's width and stay within a half, so each ray starts
      // over the box: 0.49 of 20000 m is 9800 m out, 200 m from the edge.
      const Vector3 from{across * size, 0.5f, along * size};
      RaycastHit hit;
      ASSERT_TRUE(Physics::raycast(from, -Vector3::up(), 1.0f, all, hit, {false, &carBody}))
          << "from " << from.x << ", " << from.z;
      EXPECT_EQ(hit.object, groundBox);
      EXPECT_NEAR(hit.distance, 0.5f, 1e-3f) << "from " << from.x << ", " << from.z;
      EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
      EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhysicsGroundBox, ::testing::Values(10.0f, 200.0f, 1200.0f, 4000.0f, 20000.0f),
                         [](const ::testing::TestParamInfo<float>& c) {
                           // Test names may hold only letters, digits and underscores; the cast to
                           // int drops the decimal point that a float's text would have.
                           return std::to_string(static_cast<int>(c.param)) + "m";
                         });

TEST_F(PhysicsRaycast, AHugeSphereIsHitExactlyAndARayFromInsideAShapeDoesNotHitIt) {
  GameObject planet = GameObject::create("Planet");
  // The centre lies one radius down, so the top of the sphere just reaches y = 0. At z = -300 it
  // is clear of the ground box, which ends at z = -100.
  planet.setPosition({0.0f, -5000.0f, -300.0f});
  planet.addComponent<SphereCollider>(5000.0f);
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0.0f, 0.5f, -300.0f}, -Vector3::up(), 1.0f, all, hit));
  EXPECT_EQ(hit.object, planet);
  EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  // Starts half a metre under the surface and stays inside the sphere for its whole length.
  EXPECT_FALSE(Physics::raycast({0.0f, -0.5f, -300.0f}, -Vector3::up(), 1.0f, all, hit));
  EXPECT_FALSE(Physics::raycast({0.0f, -0.2f, 0.0f}, -Vector3::up(), 0.5f, all, hit));  // inside the ground
}

}  // namespace
}  // namespace cd
