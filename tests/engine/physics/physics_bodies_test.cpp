/*
 * Builds small scenes of boxes, spheres, capsules and meshes, steps them by a fixed 0.02 s and
 * compares the outcome with figures worked out by hand. The tests mostly change something, step,
 * then read, since a force or a moved transform is taken up by the next step. PhysicsBodies holds
 * what they share, and the parameterised suites derive from it, with each row of a table supplying
 * the shape, force, inertia or bad call to try. The bounds are often loose on purpose, to leave
 * room for contact and solver error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/physics/physics_fixture.h"

namespace cd {
namespace {

using ::testing::SizeIs;

class PhysicsBodies : public test::PhysicsTest {
 protected:
  /// A body on its own in zero gravity and without drag, well apart from the others.
  Rigidbody& floating(float mass) {
    // Floaters stand at x = 0, 10, 20 and so on, far enough apart for metre boxes never to touch.
    // The count starts again in each test, as GoogleTest makes a new fixture object for each.
    GameObject o = box("Float", {10.0f * static_cast<float>(floaters_++), 10.0f, 0.0f});
    Rigidbody& rb = body(o, mass);
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    return rb;
  }
  // Seconds per step, used in the expected values: 50 steps are one second.
  static constexpr float dt = 0.02f;

 private:
  int floaters_ = 0;
};

// The tolerance holds for each component on its own, not for the length of the difference.
void expectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(PhysicsBodies, ABoxDroppedOnTheGroundComesToRestOnItAndSleeps) {
  ground();
  GameObject crate = box("Crate", {0.0f, 3.0f, 0.0f});
  Rigidbody& rb = body(crate, 20.0f);
  // One second is enough to fall the 2.5 m to the ground, which takes about 0.7 s, but not to
  // settle and sleep.
  steps(50);
  EXPECT_LT(crate.position().y, 2.0f);
  EXPECT_FALSE(rb.isSleeping());
  steps(250);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.01f);
  EXPECT_NEAR(crate.position().x, 0.0f, 1e-3f);
  EXPECT_LT(Quaternion::angle(crate.rotation(), Quaternion::identity()), 0.5f);
  EXPECT_TRUE(rb.isSleeping());
  // Compared exactly, because a sleeping body has no velocity left at all, not merely a small one.
  EXPECT_EQ(rb.velocity(), Vector3::zero());

  // 400 N·s on 20 kg is 20 m/s, or about 0.4 m in one step, so the crate rises from 0.5 to about
  // 0.9. The impulse must also wake it, as nothing else here does.
  rb.addForce({0.0f, 400.0f, 0.0f}, ForceMode::Impulse);
  steps(1);
  EXPECT_FALSE(rb.isSleeping());
  EXPECT_GT(crate.position().y, 0.6f);
}

struct RestCase {
  const char* name;
  std::function<void(GameObject)> build;  // colliders on an object dropped from y = 3
  // Height of the object's own origin at rest, which need not be inside its collider.
  float restY;
};

class PhysicsRest : public PhysicsBodies, public ::testing::WithParamInterface<RestCase> {};

TEST_P(PhysicsRest, EveryShapeComesToRestOnItsLowestPoint) {
  ground();
  GameObject o = GameObject::create("Dropped");
  o.setPosition({0.0f, 3.0f, 0.0f});
  // The colliders are built before the body is added, so the body finds them already on the object
  // or its children.
  GetParam().build(o);
  body(o, 5.0f);
  steps(250);
  EXPECT_NEAR(o.position().y, GetParam().restY, 0.015f);
  EXPECT_NEAR(o.position().x, 0.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRest,
    ::testing::Values(RestCase{"Sphere", [](GameObject o) { o.addComponent<SphereCollider>(0.25f); }, 0.25f},
                      RestCase{"LyingCapsule",
                               [](GameObject o) { o.addComponent<CapsuleCollider>(0.3f, 2.0f, Axis::X); }, 0.3f},
                      RestCase{"ScaledBox",
                               [](GameObject o) {
                                 // The scale halves the metre box's height, which leaves 0.25 m
                                 // from its centre to the ground.
                                 o.setLocalScale({2.0f, 0.5f, 2.0f});
                                 o.addComponent<BoxCollider>();
                               },
                               0.25f},
                      RestCase{"BoxOffCentre",
                               [](GameObject o) {
                                 // The box's centre is 1 m above the origin and its underside 0.5
                                 // m above it, so the origin ends 0.5 m below the ground.
                                 o.addComponent<BoxCollider>(Vector3::one(), Vector3{0, 1, 0});
                               },
                               -0.5f},
                      // A body on the root, its boxes on children: the lower one carries it.
                      RestCase{"CompoundOfChildren",
                               [](GameObject o) {
                                 // The lower box is centred at -0.8 and is 0.4 high, so it reaches
                                 // down to -1.0 and holds the root 1 m up.
                                 for (float y : {0.8f, -0.8f}) {
                                   GameObject part = GameObject::create("Part");
                                   part.setParent(o, false);
                                   part.setLocalPosition({0.0f, y, 0.0f});
                                   part.addComponent<BoxCollider>(Vector3{2.0f, 0.4f, 2.0f});
                                 }
                               },
                               1.0f}),
    [](const ::testing::TestParamInfo<RestCase>& c) { return std::string(c.param.name); });

struct ForceCase {
  const char* name;
  bool torque;
  ForceMode mode;
  Vector3 expected;  // after one step, of a 2 kg body given (10, 0, 0) or a torque of (0, 0, 3)
};

class PhysicsForces : public PhysicsBodies, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForces, EachModeChangesTheVelocityAsItSays) {
  const ForceCase& k = GetParam();
  Rigidbody& rb = floating(2.0f);
  // A step goes by first, so the force meets a body that is already being simulated.
  steps(1);
  if (k.torque) {
    rb.addTorque({0.0f, 0.0f, 3.0f}, k.mode);
  } else {
    rb.addForce({10.0f, 0.0f, 0.0f}, k.mode);
  }
  steps(1);
  // One table serves both kinds of push, so k.torque picks which velocity to compare.
  expectNear(k.torque ? rb.angularVelocity() : rb.velocity(), k.expected, 1e-4f);
  // It applied once: the next step keeps that velocity.
  steps(1);
  expectNear(k.torque ? rb.angularVelocity() : rb.velocity(), k.expected, 1e-4f);
}

// Force is divided by the mass and spread over the step: 10 / 2 * 0.02 = 0.1 m/s. Acceleration
// leaves out the mass (0.2), Impulse leaves out the time (5), and VelocityChange leaves out both
// (10). The two torque rows use modes that ignore inertia, so no inertia is needed to state their
// result.
INSTANTIATE_TEST_SUITE_P(
    Modes, PhysicsForces,
    ::testing::Values(ForceCase{"Force", false, ForceMode::Force, {10.0f / 2.0f * 0.02f, 0, 0}},
                      ForceCase{"Acceleration", false, ForceMode::Acceleration, {10.0f * 0.02f, 0, 0}},
                      ForceCase{"Impulse", false, ForceMode::Impulse, {10.0f / 2.0f, 0, 0}},
                      ForceCase{"VelocityChange", false, ForceMode::VelocityChange, {10.0f, 0, 0}},
                      ForceCase{"AngularAcceleration", true, ForceMode::Acceleration, {0, 0, 3.0f * 0.02f}},
                      ForceCase{"AngularVelocityChange", true, ForceMode::VelocityChange, {0, 0, 3.0f}}),
    [](const ::testing::TestParamInfo<ForceCase>& c) { return std::string(c.param.name); });

TEST_F(PhysicsBodies, ATorqueOverAStepGivesDtOfWhatTheSameImpulseGives) {
  Rigidbody& a = floating(2.0f);
  Rigidbody& b = floating(2.0f);
  steps(1);
  a.addTorque({0.0f, 5.0f, 0.0f}, ForceMode::Force);
  b.addTorque({0.0f, 5.0f, 0.0f}, ForceMode::Impulse);
  steps(1);
  EXPECT_GT(a.angularVelocity().y, 0.0f);
  EXPECT_NEAR(a.angularVelocity().y, b.angularVelocity().y * dt, 1e-5f);
}

// One body's path through three steps: the inertia may be set before the first, reset or given a
// new mass after it, then read after the second, and the torque acts over the third.
struct InertiaCase {
  const char* name;
  Vector3 set;       // before the first step; zero: not set
  bool reset;        // after the first step
  float newMass;     // after the first step; 0: kept
  float yaw;         // degrees
  Vector3 torque;    // world frame, over the third step
  Vector3 inertia;   // read after the second step
  Vector3 spinRate;  // the angular acceleration the torque gives
};

class PhysicsInertia : public PhysicsBodies, public ::testing::WithParamInterface<InertiaCase> {};

// A 12 kg box of 2 x 1 x 4 m: m/12 (b² + c²) about each axis is (17, 20, 5) kg·m².
TEST_P(PhysicsInertia, ATorqueGivesTheAngularAccelerationTheInertiaSays) {
  const InertiaCase& k = GetParam();
  GameObject o = box("Spinner", {0.0f, 10.0f, 0.0f}, {2.0f, 1.0f, 4.0f});
  o.setRotation(Quaternion::euler(0.0f, k.yaw, 0.0f));
  Rigidbody& rb = body(o, 12.0f);
  rb.setUseGravity(false);
  rb.setAngularDrag(0.0f);
  // Zero can stand for "not set" because an inertia of zero is refused anyway, as the bad input
  // cases show.
  if (k.set != Vector3::zero()) rb.setInertia(k.set);
  steps(1);
  if (k.reset) rb.resetInertia();
  // Done after the first step, so that the change reaches a body already being simulated. An
  // inertia worked out from the shape follows the new mass, while one that was set stays as it is.
  if (k.newMass > 0.0f) rb.setMass(k.newMass);
  steps(1);
  expectNear(rb.inertia(), k.inertia, 1e-3f);
  rb.addTorque(k.torque);
  steps(1);
  // The body was at rest until the torque came, so its spin is one step's worth of torque over
  // inertia.
  expectNear(rb.angularVelocity(), k.spinRate * dt, 1e-4f);
}

// The spin rate is the torque divided by the inertia, axis by axis. Doubling the mass to 24 kg
// doubles (17, 20, 5) to (34, 40, 10) and halves the rate. With (2, 8, 0.5) set, a torque of 4
// about each axis gives (2, 0.5, 8). In the turned case, 4 about world x meets the body's z
// inertia of 0.5 and gives 8.
INSTANTIATE_TEST_SUITE_P(
    Inertias, PhysicsInertia,
    ::testing::Values(
        InertiaCase{"WorkedOutFromTheBox", {}, false, 0.0f, 0.0f, {17, 20, 5}, {17, 20, 5}, {1, 1, 1}},
        InertiaCase{"WorkedOutAgainForANewMass", {}, false, 24.0f, 0.0f, {17, 20, 5}, {34, 40, 10}, {0.5f, 0.5f, 0.5f}},
        InertiaCase{"AsSet", {2, 8, 0.5f}, false, 0.0f, 0.0f, {4, 4, 4}, {2, 8, 0.5f}, {2, 0.5f, 8}},
        InertiaCase{"AsSetThroughANewMass", {2, 8, 0.5f}, false, 24.0f, 0.0f, {4, 4, 4}, {2, 8, 0.5f}, {2, 0.5f, 8}},
        // Turned a quarter about y, its z axis lies along world x.
        InertiaCase{"AboutTheBodysOwnAxes", {2, 8, 0.5f}, false, 0.0f, 90.0f, {4, 0, 0}, {2, 8, 0.5f}, {8, 0, 0}},
        InertiaCase{"WorkedOutAgainAfterAReset", {2, 8, 0.5f}, true, 0.0f, 0.0f, {17, 20, 5}, {17, 20, 5}, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<InertiaCase>& c) { return std::string(c.param.name); });

TEST_F(PhysicsBodies, AForceOffTheCentreOfMassAlsoTurnsTheBodyAndPointsMoveWithIt) {
  Rigidbody& rb = floating(1.0f);
  const Vector3 centre = rb.gameObject().position();
  steps(1);
  rb.addForceAtPosition({0.0f, 0.0f, 1.0f}, centre + Vector3{0.5f, 0.0f, 0.0f}, ForceMode::Impulse);
  steps(1);
  // The full impulse goes into the straight motion, 1 N·s on 1 kg, however far off the centre it
  // is applied.
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);
  // r x F = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0): it turns about -y.
  EXPECT_LT(rb.angularVelocity().y, -0.1f);
  EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-5f);
  const Vector3 side = rb.worldCentreOfMass() + Vector3{1.0f, 0.0f, 0.0f};
  expectNear(rb.getPointVelocity(side), rb.velocity() + Vector3::cross(rb.angularVelocity(), {1.0f, 0.0f, 0.0f}),
             1e-5f);
  // The turn about -y carries a point on the +x side towards +z, so it moves faster than the
  // centre.
  EXPECT_GT(rb.getPointVelocity(side).z, rb.velocity().z);
}

TEST_F(PhysicsBodies, ABodySpinsAboutItsCentreOfMass) {
  Rigidbody& rb = floating(1.0f);
  const Vector3 start = rb.gameObject().position();
  rb.setCentreOfMass({1.0f, 0.0f, 0.0f});
  rb.setAngularVelocity({0.0f, 2.0f, 0.0f});
  // Read after the centre of mass is moved, since that is the point that must stay still.
  const Vector3 centre = rb.worldCentreOfMass();
  // 0.8 s at 2 rad/s is 1.6 rad. The object's origin goes round a circle of 1 m radius, so it ends
  // about 1.43 m from where it began.
  steps(40);
  expectNear(rb.worldCentreOfMass(), centre, 1e-3f);
  EXPECT_NEAR(Vector3::distance(rb.gameObject().position(), centre), 1.0f, 1e-3f);
  EXPECT_GT(Vector3::distance(rb.gameObject().position(), start), 1.0f);
}

TEST_F(PhysicsBodies, DragTakesItsShareOfTheVelocityEachStep) {
  Rigidbody& rb = floating(1.0f);
  rb.setDrag(2.0f);
  rb.setVelocity({10.0f, 0.0f, 0.0f});
  steps(1);
  // The velocity is divided by 1 + drag * dt: 10 / 1.04 is about 9.615. Multiplying by 1 - drag *
  // dt would give 9.6, which the tolerance tells apart.
  EXPECT_NEAR(rb.velocity().x, 10.0f / (1.0f + 2.0f * dt), 1e-3f);
}

TEST_F(PhysicsBodies, GravityIsSettableReachesSleepersAndABodyMayIgnoreIt) {
  EXPECT_EQ(Physics::gravity(), (Vector3{0.0f, -9.81f, 0.0f}));
  ground();
  GameObject sleeper = box("Sleeper", {10.0f, 0.5f, 0.0f});
  Rigidbody& sleeps = body(sleeper);
  steps(150);
  ASSERT_TRUE(sleeps.isSleeping());

  // Gravity now points up at 1 m/s², so after a second of it a body's speed reads as 1.
  Physics::setGravity({0.0f, 1.0f, 0.0f});
  GameObject faller = box("Faller", {0.0f, 10.0f, 0.0f});
  Rigidbody& falls = body(faller);
  Rigidbody& floats = body(box("Floater", {5.0f, 10.0f, 0.0f}));
  floats.setUseGravity(false);
  steps(50);
  EXPECT_NEAR(falls.velocity().y, 1.0f, 1e-3f);
  // An exact comparison, because with gravity off nothing acts on this body.
  EXPECT_EQ(floats.gameObject().position().y, 10.0f);
  floats.setUseGravity(true);
  // A new mass falls as fast.
  falls.setMass(50.0f);
  steps(50);
  // The floater has had gravity for one second and the faller for two, hence 1 and 2 m/s. The
  // faller's new mass makes no difference.
  EXPECT_NEAR(floats.velocity().y, 1.0f, 1e-3f);
  EXPECT_NEAR(falls.velocity().y, 2.0f, 1e-3f);
  sleeps.wakeUp();
  steps(10);
  // Ten steps of the new gravity give about 0.2 m/s upwards.
  EXPECT_GT(sleeps.velocity().y, 0.1f);
}

TEST_F(PhysicsBodies, ARigidBodyAddedToAStaticPropTakesItsCollidersAndMakesItFall) {
  ground();
  GameObject prop = box("Prop", {0.0f, 3.0f, 0.0f});
  GameObject lamp = GameObject::create("Lamp");
  lamp.setParent(prop, false);
  lamp.setLocalPosition({0.0f, 1.0f, 0.0f});
  // The lamp has its own collider on a child, so the body added later must gather colliders from
  // below it as well as from its own object.
  lamp.addComponent<SphereCollider>(0.3f);
  steps(20);
  EXPECT_EQ(prop.position().y, 3.0f);
  EXPECT_FALSE(prop.getComponent<BoxCollider>()->attachedRigidbody());

  // Until now both colliders were static and the prop hung in the air. After 0.4 s of falling it
  // should have dropped about 0.8 m.
  Rigidbody& rb = prop.addComponent<Rigidbody>(110.0f);
  steps(20);
  EXPECT_LT(prop.position().y, 2.5f);
  EXPECT_EQ(prop.getComponent<BoxCollider>()->attachedRigidbody().get(), &rb);
  EXPECT_EQ(lamp.getComponent<SphereCollider>()->attachedRigidbody().get(), &rb);
  // The lamp keeps its local offset of 1 m, which shows that the hierarchy moves as one body.
  EXPECT_NEAR(lamp.position().y, prop.position().y + 1.0f, 1e-4f);
  steps(200);
  EXPECT_NEAR(prop.position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsBodies, ASecondRigidBodyIsRefusedAndTheFirstIsGivenBack) {
  GameObject o = box("Car", {});
  Rigidbody& first = o.addComponent<Rigidbody>(1200.0f);
  // The call still has to return a reference, so it gives back the first body, and the 5 kg is
  // ignored.
  Rigidbody& second = o.addComponent<Rigidbody>(5.0f);
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(first.mass(), 1200.0f);
  std::vector<Rigidbody*> bodies;
  o.getComponents(bodies);
  EXPECT_THAT(bodies, SizeIs(1));
  EXPECT_THAT(logs, ::testing::Contains("warning: \"Car\" already has a cd::Rigidbody; a second one is not added"));
}

TEST_F(PhysicsBodies, SettingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  GameObject o = box("Jumper", {0.0f, 10.0f, 0.0f});
  Rigidbody& rb = body(o);
  rb.setDrag(0.0f);
  steps(10);
  const float fallSpeed = rb.velocity().y;
  o.setPosition({20.0f, 50.0f, 0.0f});
  o.setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
  steps(1);
  EXPECT_EQ(o.position().x, 20.0f);
  // Gravity is added to the velocity before the position moves, so the step uses the new speed.
  // From 0.2 s of fall, about -1.96 m/s, it moves at about -2.16 m/s and drops some 0.043 m.
  EXPECT_NEAR(o.position().y, 50.0f + (fallSpeed - 9.81f * dt) * dt, 1e-4f);
  EXPECT_LT(Quaternion::angle(o.rotation(), Quaternion::euler(0.0f, 90.0f, 0.0f)), 0.01f);
  EXPECT_NEAR(rb.velocity().y, fallSpeed - 9.81f * dt, 1e-4f);
}

TEST_F(PhysicsBodies, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  ground();
  GameObject pusher = box("Pusher", {-3.0f, 0.5f, 0.0f});
  Rigidbody& k = body(pusher, 1000.0f);
  k.setKinematic(true);
  GameObject crate = box("Crate", {0.0f, 0.5f, 0.0f});
  body(crate, 1.0f);
  for (int i = 1; i <= 100; ++i) {
    // A kinematic body is driven through its transform: 0.04 m in each 0.02 s step is 2 m/s, and
    // 100 steps take it from -3 to 1. The velocity read below comes from these moves, as none is
    // set.
    pusher.setPosition({-3.0f + 0.04f * static_cast<float>(i), 0.5f, 0.0f});
    steps(1);
  }
  EXPECT_NEAR(pusher.position().x, 1.0f, 1e-5f);
  EXPECT_EQ(pusher.position().y, 0.5f);
  EXPECT_NEAR(k.velocity().x, 2.0f, 1e-2f);
  // With the pusher's centre at 1, two half metres put the crate's centre at 2 or further.
  EXPECT_GT(crate.position().x, 1.9f);
  EXPECT_FALSE(k.isSleeping());
}

TEST_F(PhysicsBodies, AnInactiveBodyHoldsItsPlaceAndGoesOnWhenActiveAgain) {
  GameObject o = box("Paused", {0.0f, 10.0f, 0.0f});
  Rigidbody& rb = body(o);
  steps(10);
  o.setActive(false);
  const Vector3 held = o.position();
  steps(10);
  EXPECT_EQ(o.position(), held);
  o.setActive(true);
  steps(1);
  EXPECT_LT(o.position().y, held.y);
  // Ten steps of fall had brought it to about -1.96 m/s. Starting again from rest, one step would
  // give only about -0.2, so this shows that the velocity was kept through the pause.
  EXPECT_LT(rb.velocity().y, -1.0f);
}

TEST_F(PhysicsBodies, LayersTheMatrixIgnoresPassThroughEachOther) {
  ground();
  GameObject ghost = box("Ghost", {0.0f, 2.0f, 0.0f});
  // The ground and the crate stay on layer 0, so only the ghost is affected by the pair ignored
  // below.
  ghost.getComponent<BoxCollider>()->setLayer(3);
  body(ghost);
  GameObject crate = box("Crate", {3.0f, 2.0f, 0.0f});
  body(crate);
  Physics::ignoreLayerCollision(0, 3);
  // Asked in the opposite order, since the matrix is symmetric.
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(3, 0));
  steps(100);
  EXPECT_LT(ghost.position().y, -2.0f);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.01f);

  // Pairs already touching part too when the matrix changes.
  crate.getComponent<BoxCollider>()->setLayer(5);
  // Changing the layer alone must not drop the crate, because layers 5 and 0 still collide. Only
  // the next change of the matrix may.
  steps(5);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.01f);
  Physics::ignoreLayerCollision(5, 0);
  // 0.6 s of free fall is about 1.8 m, well below the ground from a start of 0.5.
  steps(30);
  EXPECT_LT(crate.position().y, 0.0f);
}

TEST_F(PhysicsBodies, AStaticMeshCarriesABoxAndAMeshUnderABodyIsLeftOut) {
  GameObject floor = GameObject::create("Floor");
  // Two triangles make a 10 m square at y = 0. Both are wound the same way, so that their normals
  // point up.
  floor.addComponent<MeshCollider>(std::vector<Vector3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                   std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
  GameObject crate = box("Crate", {0.0f, 2.0f, 0.0f});
  body(crate);
  GameObject bad = GameObject::create("Bad");
  bad.setPosition({8.0f, 2.0f, 0.0f});
  bad.addComponent<MeshCollider>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                 std::vector<std::uint32_t>{0, 1, 2});
  // The body lives on without a collider. It falls beside the floor, which ends at x = 5.
  body(bad);
  steps(150);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.01f);
  EXPECT_LT(bad.position().y, 0.0f);
  EXPECT_THAT(logs, ::testing::Contains(::testing::HasSubstr("\"Bad\": mesh colliders are static only")));
}

TEST_F(PhysicsBodies, MaterialsOfBothSidesDecideSlidingAndBouncing) {
  GameObject floor = ground();
  floor.getComponent<BoxCollider>()->setMaterial({0.0f, 0.8f});
  GameObject slider = box("Slider", {0.0f, 0.5f, 0.0f});
  slider.getComponent<BoxCollider>()->setMaterial({0.0f, 0.0f});
  body(slider).setVelocity({5.0f, 0.0f, 0.0f});
  GameObject sticker = box("Sticker", {0.0f, 0.5f, 5.0f});
  // Friction is the mean of both sides, (2 + 0) / 2 = 1. At 5 m/s that stops the box in about v² /
  // 2g = 1.3 m, while the slider, with no friction on either side, covers about 10 m in the 2 s.
  sticker.getComponent<BoxCollider>()->setMaterial({2.0f, 0.0f});  // with the floor's 0: 1
  body(sticker).setVelocity({5.0f, 0.0f, 0.0f});
  GameObject ball = GameObject::create("Ball");
  ball.setPosition({-10.0f, 5.0f, 0.0f});
  // Restitution is 0.8 here and on the floor, so their mean is 0.8 as well.
  ball.addComponent<SphereCollider>(0.5f).setMaterial({0.5f, 0.8f});
  Rigidbody& bouncing = body(ball);
  bouncing.setDrag(0.0f);
  float highestAfterBounce = 0.0f;
  bool bounced = false;
  for (int i = 0; i < 100; ++i) {
    steps(1);
    // Stays true from the first upward motion on, so the drop height of 5 m is never taken for the
    // height of the bounce.
    bounced = bounced || bouncing.velocity().y > 0.0f;
    if (bounced) highestAfterBounce = std::max(highestAfterBounce, ball.position().y);
  }
  EXPECT_GT(slider.position().x, 9.0f);
  EXPECT_LT(sticker.position().x, 2.0f);
  // 4.5 m of fall; restitution 0.8 sends it back up about 0.64 of that.
  EXPECT_GT(highestAfterBounce, 0.5f + 0.5f * 4.5f);
}

TEST_F(PhysicsBodies, StaticCollidersFollowTheirObjectsSettingsAndActivation) {
  GameObject shelf = box("Shelf", {0.0f, 0.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
  GameObject other = box("Other", {20.0f, 0.0f, 0.0f}, {2.0f, 0.2f, 2.0f});
  other.setActive(false);
  steps(2);
  // A static collider has no body to move it, so this checks that its object's new place reaches
  // the simulation.
  shelf.setPosition({10.0f, 0.0f, 0.0f});
  GameObject crate = box("Crate", {10.0f, 2.0f, 0.0f});
  body(crate);
  steps(100);
  // Half the shelf's 0.2 m plus half the crate's metre gives 0.6.
  EXPECT_NEAR(crate.position().y, 0.6f, 0.01f);

  // The shelf's top rises from 0.1 to 0.5, into the crate, which must be pushed up to 1.0.
  shelf.getComponent<BoxCollider>()->setSize({2.0f, 1.0f, 2.0f});
  // A body asleep on the shelf need not notice that the shelf grew, so it is woken by hand.
  crate.getComponent<Rigidbody>()->wakeUp();
  steps(50);
  EXPECT_NEAR(crate.position().y, 1.0f, 0.01f);

  // One collider leaves and another joins in the same frame: both are seen.
  shelf.setActive(false);
  other.setActive(true);
  // Moved above the second shelf, the crate lands at 0.6 only if that shelf's collider has joined.
  crate.setPosition({20.0f, 2.0f, 0.0f});
  steps(100);
  EXPECT_NEAR(crate.position().y, 0.6f, 0.01f);
}

TEST_F(PhysicsBodies, AColliderReparentedUnderABodyBecomesPartOfIt) {
  GameObject car = box("Car", {0.0f, 5.0f, 0.0f});
  Rigidbody& rb = body(car);
  rb.setUseGravity(false);
  GameObject bumper = box("Bumper", {0.0f, 5.0f, 2.0f});
  steps(2);
  EXPECT_FALSE(bumper.getComponent<BoxCollider>()->attachedRigidbody());
  // The static collider must leave its old place and join the car's body. Ten steps at 3 m/s are
  // 0.6 m, and the bumper has to cover them too.
  bumper.setParent(car);
  rb.setVelocity({3.0f, 0.0f, 0.0f});
  steps(10);
  EXPECT_EQ(bumper.getComponent<BoxCollider>()->attachedRigidbody().get(), &rb);
  EXPECT_NEAR(bumper.position().x, car.position().x, 1e-4f);
  EXPECT_GT(car.position().x, 0.5f);
  // An empty GameObject as parent takes the bumper out of the car, and its collider becomes static
  // again.
  bumper.setParent(GameObject());
  steps(2);
  EXPECT_FALSE(bumper.getComponent<BoxCollider>()->attachedRigidbody());
}

TEST_F(PhysicsBodies, AStaticColliderSetAgainToItsOwnPoseStillFollowsItsNextMove) {
  // The shelf is watched through its own pose and through its rack's; either may be set again unchanged.
  for (const bool rackMoves : {false, true}) {
    SCOPED_TRACE(rackMoves ? "the rack moves" : "the shelf moves");
    GameObject rack = GameObject::create("Rack");
    rack.setPosition({0.0f, 0.0f, 40.0f});
    GameObject shelf = box("Shelf", {0.0f, 0.0f, 40.0f}, {2.0f, 0.2f, 2.0f});
    // The rays below look at z = 40, so the shelf must keep its world place when parented. Taken
    // as a local position, it would put the shelf at z = 80.
    shelf.setParent(rack);
    GameObject moved = rackMoves ? rack : shelf;
    steps(2);
    // Writes the pose without changing it. If the collider's watch on the transform were used up
    // by this, the real move that follows would be missed.
    moved.setLocalPosition(moved.localPosition());
    steps(1);
    moved.setLocalPosition(moved.localPosition() + Vector3{10.0f, 0.0f, 0.0f});
    steps(1);
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({10.0f, 5.0f, 40.0f}, -Vector3::up(), 10.0f, Physics::allLayers, hit, {}));
    // The old place must be empty too, which shows that the collider moved and left nothing
    // behind.
    EXPECT_FALSE(Physics::raycast({0.0f, 5.0f, 40.0f}, -Vector3::up(), 10.0f, Physics::allLayers, hit, {}));
    // Clears the scene for the second pass; a shelf left at x = 10 would give its first ray a hit
    // whether or not the new shelf moved.
    GameObject::destroy(rack);
    steps(1);
  }
}

// A wrong call or collider to apply to a 4 kg metre cube, and part of the single warning it must
// produce.
struct BadInput {
  const char* name;
  std::function<void(GameObject)> act;
  const char* warning;
};

class PhysicsBadInput : public PhysicsBodies, public ::testing::WithParamInterface<BadInput> {};

TEST_P(PhysicsBadInput, GetsOneLineAndChangesNothing) {
  ground();
  GameObject o = box("Thing", {0.0f, 2.0f, 0.0f});
  Rigidbody& rb = body(o, 4.0f);
  GetParam().act(o);
  steps(100);
  // ElementsAre allows exactly one line, so a warning repeated on each of the 100 steps would fail
  // the test.
  EXPECT_THAT(logs, ::testing::ElementsAre(::testing::HasSubstr(GetParam().warning)));
  EXPECT_EQ(rb.mass(), 4.0f);
  // For a cube with 1 m sides, m/12 * (1 + 1) is m/6, or 0.667 kg·m² about each axis.
  expectNear(rb.inertia(), Vector3::one() * (4.0f / 6.0f), 1e-5f);  // a metre cube's
  // The cube must still fall and land as usual. In the cases with a bad child collider, its own
  // box goes on carrying it.
  EXPECT_NEAR(o.position().y, 0.5f, 0.01f);
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadInput,
    ::testing::Values(BadInput{"ZeroMass", [](GameObject o) { o.getComponent<Rigidbody>()->setMass(0.0f); },
                               "mass must be above 0 kg"},
                      BadInput{"NanForce",
                               [](GameObject o) {
                                 o.getComponent<Rigidbody>()->addForce({nan, 0, 0});
                               },
                               "a force must be finite"},
                      BadInput{"ZeroInertia",
                               [](GameObject o) {
                                 o.getComponent<Rigidbody>()->setInertia({1.0f, 0.0f, 1.0f});
                               },
                               "inertia must be above 0 kg·m² about each axis"},
                      BadInput{"NanInertia",
                               [](GameObject o) {
                                 // NaN compares false with every number, so a check for values of
                                 // 0 or less would let it through.
                                 o.getComponent<Rigidbody>()->setInertia({nan, 1.0f, 1.0f});
                               },
                               "inertia must be above 0 kg·m² about each axis"},
                      BadInput{"NegativeDrag", [](GameObject o) { o.getComponent<Rigidbody>()->setDrag(-1.0f); },
                               "drag must be 0 or more"},
                      BadInput{"Layer40", [](GameObject o) { o.getComponent<BoxCollider>()->setLayer(40); },
                               "layer 40 is not one of 0..31"},
                      BadInput{"Bounce2",
                               [](GameObject o) {
                                 o.getComponent<BoxCollider>()->setMaterial({0.5f, 2.0f});
                               },
                               "restitution from 0 to 1"},
                      BadInput{"MatrixLayer99", [](GameObject) { Physics::ignoreLayerCollision(99, 0); },
                               "not both in 0..31"},
                      BadInput{"MeshIndexPastItsVertices",
                               [](GameObject o) {
                                 GameObject m = GameObject::create("Mesh");
                                 m.setParent(o, false);
                                 // Three vertices allow indices 0 to 2, and the last one here is
                                 // 7.
                                 m.addComponent<MeshCollider>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                                              std::vector<std::uint32_t>{0, 1, 7});
                               },
                               "\"Mesh\": mesh index 7 is past its vertices; the collider is left out"},
                      BadInput{"NanBox",
                               [](GameObject o) {
                                 // The bad box sits on a child, and the warning has to name that
                                 // child and not the body's object.
                                 GameObject b = GameObject::create("Box");
                                 b.setParent(o, false);
                                 b.addComponent<BoxCollider>(Vector3{nan, 1, 1});
                               },
                               "\"Box\": a box's size must be finite"}),
    [](const ::testing::TestParamInfo<BadInput>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace cd
