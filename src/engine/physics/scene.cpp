#include "engine/physics/scene.h"

#include "engine/core/world.h"
#include "engine/physics/access.h"
#include "engine/physics/convert.h"

namespace cd::engine {

PhysicsScene::PhysicsScene(World& world) : world_(world), callbacks_(world, colliders_, bodies_) {
  installColliderHooks();
  layers_.fill(Physics::allLayers);
  bullet_.pairs().setOverlapFilterCallback(&filter_);
  bodyList_.serve(world);
  colliderList_.serve(world);
}

PhysicsScene::~PhysicsScene() {
  // Components outlive the scene when the world goes after it: they must not call back.
  btDiscreteDynamicsWorld& w = bullet_.world();
  colliders_.forEach([&](ColliderProxy& c) {
    PhysicsAccess::host(*c.component) = nullptr;
    if (c.present && c.collision) w.removeCollisionObject(c.collision.get());
  });
  bodies_.forEach([&](BodyProxy& b) {
    PhysicsAccess::host(*b.component) = nullptr;
    if (b.present) w.removeRigidBody(b.rigid.get());
  });
}

void PhysicsScene::step(float dt) {
  gathered_.id = 0;
  sync(dt);
  bullet_.step(dt);
  pullBodyState();
  // Ray casts until the next step see the triggers where their bodies are now (Bullet's bounds of
  // a moving body already reach to where it ends the step).
  placeAttachedTriggers();
  contacts_.update(bullet_.dispatcher());
  callbacks_.deliver(contacts_.events());
}

Vector3 PhysicsScene::gravity() const { return fromBullet(bullet_.world().getGravity()); }

void PhysicsScene::setGravity(Vector3 gravity) {
  bullet_.world().setGravity(toBullet(gravity));
  // Bullet tells only the bodies awake; sleeping ones would wake to the old gravity.
  bodies_.forEach([&](BodyProxy& b) {
    if (b.rigid && b.component->useGravity()) b.rigid->setGravity(toBullet(gravity));
  });
}

void PhysicsScene::setLayersMeet(int a, int b, bool meet) {
  const auto ua = static_cast<std::size_t>(a);
  const auto ub = static_cast<std::size_t>(b);
  const std::uint32_t before = layers_[ua];
  if (meet) {
    layers_[ua] |= 1u << b;
    layers_[ub] |= 1u << a;
  } else {
    layers_[ua] &= ~(1u << b);
    layers_[ub] &= ~(1u << a);
  }
  if (layers_[ua] != before) layersChanged_ = true;
}

bool PhysicsScene::layersMeet(int a, int b) const { return ((layers_[static_cast<std::size_t>(a)] >> b) & 1u) != 0; }

void PhysicsScene::colliderGone(std::uint32_t slot) {
  ColliderProxy* c = colliders_.at(slot);
  if (!c) return;
  gathered_.id = 0;
  if (c->seen == walk_) --servedColliders_;
  c->component = nullptr;
  detach(*c);
  colliders_.release(*c);
}

void PhysicsScene::bodyGone(std::uint32_t slot) {
  BodyProxy* b = bodies_.at(slot);
  if (!b) return;
  gathered_.id = 0;
  if (b->seen == step_) --servedBodies_;
  leave(*b);
  bodiesChanged_ = true;
  bodies_.release(*b);
}

}  // namespace cd::engine
