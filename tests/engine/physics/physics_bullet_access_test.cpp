#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"
#include "engine/physics/scene.h"

namespace cd {
namespace {

class PhysicsBulletAccess : public test::PhysicsTest {
 protected:
  btDiscreteDynamicsWorld& bullet() { return physics.scene()->bulletWorld(); }
};

TEST_F(PhysicsBulletAccess, TheBulletWorldHoldsWhatTheLastStepLeft) {
  ground();
  GameObject crate = box("Crate", {0.0f, 3.0f, 0.0f});
  GameObject lid = box("Lid", {0.0f, 3.75f, 0.0f}, {1.0f, 0.5f, 1.0f});
  lid.setParent(crate);
  Rigidbody& rb = body(crate, 10.0f);
  steps(1);
  // The ground, and the crate with its lid as one compound body.
  ASSERT_EQ(bullet().getNumCollisionObjects(), 2);
  steps(60);
  const btRigidBody* moving = nullptr;
  for (int i = 0; i < bullet().getNumCollisionObjects(); ++i) {
    const btRigidBody* b = btRigidBody::upcast(bullet().getCollisionObjectArray()[i]);
    if (b && b->getInvMass() > 0.0f) moving = b;
  }
  ASSERT_NE(moving, nullptr);
  // Bullet's body sits at the centre of mass, wherever the fall left the crate.
  const btVector3 at = moving->getWorldTransform().getOrigin();
  const Vector3 centre = crate.transformPoint(rb.centreOfMass());
  EXPECT_NEAR(at.x(), centre.x, 1e-4f);
  EXPECT_NEAR(at.y(), centre.y, 1e-4f);
  EXPECT_NEAR(at.z(), centre.z, 1e-4f);
  EXPECT_LT(centre.y, 1.0f);

  GameObject::destroy(crate);
  steps(1);
  EXPECT_EQ(bullet().getNumCollisionObjects(), 1);
}

}  // namespace
}  // namespace cd
