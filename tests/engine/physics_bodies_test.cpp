/*
 * Drops a dynamic box onto a static floor and checks that it falls, settles upright and goes to
 * sleep.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace cd {
namespace {

class PhysicsBodies : public test::PhysicsTest {};

TEST_F(PhysicsBodies, ABoxDroppedOnTheGroundComesToRestOnItAndSleeps) {
  ground();
  GameObject crate = box("Crate", {0.0f, 3.0f, 0.0f});
  Rigidbody& rb = body(crate, 20.0f);
  steps(50);
  EXPECT_LT(crate.position().y, 2.0f);
  steps(250);
  // The floor's top is y = 0 and the box is one unit high, so its centre rests at 0.5.
  EXPECT_NEAR(crate.position().y, 0.5f, 0.01f);
  EXPECT_NEAR(crate.position().x, 0.0f, 1e-3f);
  EXPECT_LT(Quaternion::angle(crate.rotation(), Quaternion::identity()), 0.5f);
  EXPECT_TRUE(rb.isSleeping());
  EXPECT_EQ(rb.velocity(), Vector3::zero());
}

}  // namespace
}  // namespace cd
