#include "engine/physics_world.h"

#include <new>

namespace cd::engine {

namespace {

// Through operator new, Bullet's memory is counted and checked like the rest of the engine's.
void* bulletAllocate(std::size_t size) { return ::operator new(size); }
void bulletFree(void* block) { ::operator delete(block); }

void routeBulletAllocations() {
  // Before Bullet's first allocation, so that no block is freed by a function it did not come from.
  static const bool routed = [] {
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
    return true;
  }();
  (void)routed;
}

}  // namespace

BulletWorld::BulletWorld() {
  routeBulletAllocations();
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static objects keep their boxes until they are moved; sleeping ones too.
  world_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() = default;

}  // namespace cd::engine
