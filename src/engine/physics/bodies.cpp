// Rigid bodies in and out of Bullet: how they are built, what they are told before a step
// (teleports, velocities, forces) and what they tell their objects after it.

#include <cstring>

#include "engine/core/world.h"
#include "engine/physics/access.h"
#include "engine/physics/convert.h"
#include "engine/physics/scene.h"

namespace cd::engine {

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

btTransform shifted(Vector3 offset) { return btTransform(btQuaternion::getIdentity(), toBullet(offset)); }

/// Within rounding of the body's centre-of-mass frame (a collider on the body's own object).
bool atCentre(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return t.getOrigin().length2() < 1e-12f && btVector3(q.x(), q.y(), q.z()).length2() < 1e-10f;
}

}  // namespace

btTransform PhysicsScene::bodyTransform(const BodyProxy& b) const {
  return toBullet(b.position, b.rotation) * shifted(b.centreOfMass);
}

void PhysicsScene::buildBodies(float dt) {
  for (BodyProxy* b : liveBodies_) {
    if (!b->built || b->revision != PhysicsAccess::revision(*b->component) || b->dampingStep != dt) configure(*b, dt);
    if (b->massDirty) updateMass(*b);
    if (b->filterDirty) updateFilter(*b);
    if (!b->present) addToWorld(*b);
  }
}

void PhysicsScene::addToWorld(BodyProxy& b) {
  bullet_.world().addRigidBody(b.rigid.get(), -1, -1);
  // Bullet puts bodies without mass to sleep as it adds them; a kinematic one must stay awake.
  if (b.motion == Motion::Kinematic) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
  b.present = true;
}

void PhysicsScene::useShape(BodyProxy& b, btCollisionShape* shape) {
  if (!b.rigid || b.rigid->getCollisionShape() == shape) return;
  btRigidBody& r = *b.rigid;
  // Bullet's pair algorithms are made for the shapes they met: a body changing shape pairs up anew.
  const bool present = b.present;
  if (present) bullet_.world().removeRigidBody(&r);
  b.present = false;
  r.setCollisionShape(shape);
  if (present) addToWorld(b);
}

void PhysicsScene::configure(BodyProxy& b, float dt) {
  const Rigidbody& rb = *b.component;
  const Motion motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
  if (!b.rigid) {
    b.position = world_.worldPosition(b.object);
    b.rotation = world_.worldRotation(b.object);
    b.centreOfMass = rb.centreOfMass();
    b.rigid = std::make_unique<btRigidBody>(rb.mass(), nullptr, b.compound.get(), btVector3(1.0f, 1.0f, 1.0f));
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(static_cast<int>(ProxyKind::Body));
    b.rigid->setSleepingThresholds(BulletWorld::sleepLinear, BulletWorld::sleepAngular);
    b.rigid->setWorldTransform(bodyTransform(b));
    b.rigid->setInterpolationWorldTransform(bodyTransform(b));
  }
  btRigidBody& r = *b.rigid;
  if (b.present && motion != b.motion) {
    // Which pairs a body takes part in depends on whether it is kinematic: its pairs are made again.
    bullet_.world().removeRigidBody(&r);
    b.present = false;
  }
  b.motion = motion;
  if (motion == Motion::Kinematic) {
    r.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    r.setCollisionFlags(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
  }
  r.setDamping(BulletWorld::damping(rb.drag(), dt), BulletWorld::damping(rb.angularDrag(), dt));
  if (rb.useGravity()) {
    r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(bullet_.world().getGravity());
  } else {
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
  }
  if (!sameBits(b.centreOfMass, rb.centreOfMass())) {
    b.centreOfMass = rb.centreOfMass();
    r.setWorldTransform(bodyTransform(b));
    r.setInterpolationWorldTransform(bodyTransform(b));
  }
  b.revision = PhysicsAccess::revision(rb);
  b.dampingStep = dt;
  b.built = true;
  b.massDirty = true;
}

void PhysicsScene::updateMass(BodyProxy& b) {
  btCompoundShape& compound = *b.compound;
  const btTransform toCentre = shifted(-b.centreOfMass);
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    compound.updateChildTransform(static_cast<int>(i), toCentre * b.solids[i]->local, false);
  }
  compound.recalculateLocalAabb();
  // One collider at the centre of mass is the body's shape itself: cheaper pairs than a compound's.
  btCollisionShape* shape = &compound;
  if (b.solids.size() == 1 && atCentre(compound.getChildTransform(0))) shape = b.solids.front()->shape.shape.get();
  useShape(b, shape);
  Rigidbody& rb = *b.component;
  const float mass = rb.mass();
  btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);  // a metre cube's, for a body without solids
  if (!b.solids.empty()) shape->calculateLocalInertia(mass, inertia);
  PhysicsAccess::setComputedInertia(rb, fromBullet(inertia));
  btRigidBody& r = *b.rigid;
  if (b.motion == Motion::Kinematic) {
    r.setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    r.setMassProps(mass, PhysicsAccess::inertiaSet(rb) ? toBullet(rb.inertia()) : inertia);
  }
  r.updateInertiaTensor();
  if (b.present) {
    r.activate(true);
    bullet_.world().updateSingleAabb(&r);
  }
  b.massDirty = false;
}

void PhysicsScene::updateFilter(BodyProxy& b) {
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
  for (const ColliderProxy* c : b.solids) {
    group |= 1u << c->layer;
    mask |= c->mask;
  }
  const bool changed = group != b.group || mask != b.mask;
  b.group = group;
  b.mask = mask;
  b.filterDirty = false;
  if (changed && b.present) bullet_.world().refreshBroadphaseProxy(b.rigid.get());
}

void PhysicsScene::pushBodyState(float dt) {
  for (BodyProxy* b : liveBodies_) {
    const Vector3 position = world_.worldPosition(b->object);
    const Quaternion rotation = world_.worldRotation(b->object);
    const bool moved = !sameBits(position, b->position) || !sameBits(rotation, b->rotation);
    const PhysicsAccess::Pending pending = PhysicsAccess::takePending(*b->component);
    btRigidBody& r = *b->rigid;
    if (moved) {
      b->position = position;
      b->rotation = rotation;
      r.setWorldTransform(bodyTransform(*b));
    }
    // A kinematic body's velocity is what Bullet makes of its move.
    if (b->motion == Motion::Kinematic) continue;
    if (moved) {
      r.setInterpolationWorldTransform(r.getWorldTransform());
      r.activate(true);
    }
    if (!pending.any()) continue;
    btVector3 velocity = pending.velocitySet ? toBullet(pending.velocity) : r.getLinearVelocity();
    btVector3 spin = pending.angularVelocitySet ? toBullet(pending.angularVelocity) : r.getAngularVelocity();
    velocity += toBullet(pending.velocityChange);
    spin += toBullet(pending.angularVelocityChange + pending.angularAcceleration * dt);
    r.setLinearVelocity(velocity);
    r.setAngularVelocity(spin);
    r.applyTorqueImpulse(toBullet(pending.angularImpulse));
    r.applyCentralForce(toBullet(pending.force));
    r.applyTorque(toBullet(pending.torque));
    r.activate(true);
  }
}

void PhysicsScene::rememberVelocities(float dt) {
  for (BodyProxy* b : liveBodies_) {
    const btRigidBody& r = *b->rigid;
    b->centreBefore = r.getCenterOfMassPosition();
    if (b->motion == Motion::Kinematic) {
      btTransformUtil::calculateVelocity(r.getInterpolationWorldTransform(), r.getWorldTransform(), dt,
                                         b->velocityBefore, b->spinBefore);
    } else {
      b->velocityBefore = r.getLinearVelocity();
      b->spinBefore = r.getAngularVelocity();
    }
  }
}

void PhysicsScene::pullBodyState() {
  for (BodyProxy* b : liveBodies_) {
    const btRigidBody& r = *b->rigid;
    const btTransform& t = r.getWorldTransform();
    const bool asleep = r.getActivationState() == ISLAND_SLEEPING;
    if (b->motion == Motion::Dynamic && !asleep) {
      const Quaternion rotation = fromBullet(t.getRotation());
      world_.setWorldPosition(b->object, fromBullet(t.getOrigin()) - rotation * b->centreOfMass);
      world_.setWorldRotation(b->object, rotation);
      // As the object holds them, so that the next step sees no move that was not made.
      b->position = world_.worldPosition(b->object);
      b->rotation = world_.worldRotation(b->object);
    }
    PhysicsAccess::setState(*b->component, fromBullet(r.getLinearVelocity()), fromBullet(r.getAngularVelocity()),
                            asleep);
  }
}

void PhysicsScene::placeAttachedTriggers() {
  btDiscreteDynamicsWorld& w = bullet_.world();
  for (BodyProxy* b : liveBodies_) {
    if (b->triggers.empty()) continue;
    const btTransform origin = b->rigid->getWorldTransform() * shifted(-b->centreOfMass);
    for (ColliderProxy* c : b->triggers) {
      const btTransform t = origin * c->local;
      c->collision->setWorldTransform(t);
      // Bullet bounds a moving object by both transforms: the trigger does not sweep.
      c->collision->setInterpolationWorldTransform(t);
      w.updateSingleAabb(c->collision.get());
    }
  }
}

}  // namespace cd::engine
