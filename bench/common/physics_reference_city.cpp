/*
 * Builds static boxes and box-shaped cars directly in a Bullet world and steps them, pushing every
 * car first. The constructor only stores the drags; step() turns them into damping, which depends
 * on the step length. Cars keep the order they were given in, so carPosition() takes an index into
 * the constructor's list.
 */
#include "common/physics_reference_city.h"

#include "engine/physics/convert.h"
#include "engine/physics/world.h"

namespace cd::engine {

struct ReferenceCity::Bullet {
  BulletWorld world;
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> cars;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  float dampingStep = 0.0f;

  // Runs while the members are still alive, so the world lets go of each object before it is
  // freed. The members then go in reverse order: bodies, the shapes they point at, the world last.
  ~Bullet() {
    for (auto& c : cars) world.world().removeRigidBody(c.get());
    for (auto& s : statics) world.world().removeCollisionObject(s.get());
  }
};

ReferenceCity::ReferenceCity(const std::vector<Block>& statics, const std::vector<Car>& cars, Surface surface)
    : bullet_(std::make_unique<Bullet>()) {
  Bullet& b = *bullet_;
  b.drag = surface.drag;
  b.angularDrag = surface.angularDrag;
  for (const Block& block : statics) {
    // btBoxShape takes half extents: a 6 x 10 x 6 block becomes 3, 5, 3.
    b.shapes.push_back(std::make_unique<btBoxShape>(toBullet(block.size * 0.5f)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(b.shapes.back().get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(block.centre)));
    o->setFriction(surface.friction);
    b.world.world().addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                       btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    o->forceActivationState(ISLAND_SLEEPING);
    b.statics.push_back(std::move(o));
  }
  for (const Car& car : cars) {
    b.shapes.push_back(std::make_unique<btBoxShape>(toBullet(car.size * 0.5f)));
    btVector3 inertia;
    b.shapes.back()->calculateLocalInertia(car.mass, inertia);
    auto r = std::make_unique<btRigidBody>(car.mass, nullptr, b.shapes.back().get(), inertia);
    r->setWorldTransform(toBullet(car.position, Quaternion::euler(0.0f, car.headingDegrees, 0.0f)));
    r->setInterpolationWorldTransform(r->getWorldTransform());
    r->setSleepingThresholds(BulletWorld::sleepLinear, BulletWorld::sleepAngular);
    r->setFriction(1.0f);  // Bullet multiplies the two: the ground's is the pair's
    b.world.world().addRigidBody(r.get());
    b.cars.push_back(std::move(r));
  }
}

ReferenceCity::~ReferenceCity() = default;

void ReferenceCity::step(float dt, float force, float torque) {
  Bullet& b = *bullet_;
  // dampingStep starts at 0, so the first step with a non-zero dt sets the damping; later ones
  // redo it only when dt changes.
  if (b.dampingStep != dt) {
    for (auto& c : b.cars) c->setDamping(BulletWorld::damping(b.drag, dt), BulletWorld::damping(b.angularDrag, dt));
    b.dampingStep = dt;
  }
  for (auto& c : b.cars) {
    const btMatrix3x3& basis = c->getWorldTransform().getBasis();
    c->applyCentralForce(basis * btVector3(0.0f, 0.0f, force));
    c->applyTorque(basis * btVector3(0.0f, torque, 0.0f));
    // Applying a force does not wake a sleeping body in Bullet.
    c->activate();
  }
  b.world.step(dt);
}

// Throws std::out_of_range for an index past the last car.
Vector3 ReferenceCity::carPosition(std::size_t car) const {
  return fromBullet(bullet_->cars.at(car)->getWorldTransform().getOrigin());
}

}  // namespace cd::engine
