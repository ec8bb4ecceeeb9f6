#pragma once
// The Bullet world as the engine runs it: one configuration for the physics system and for
// the plain-Bullet scene the benchmark compares it with.

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace cd::engine {

class BulletWorld {
 public:
  /// Gravity (0, -9.81, 0). Bullet's allocations go through the engine's block lists from now on.
  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  btDiscreteDynamicsWorld& world() { return *world_; }
  const btDiscreteDynamicsWorld& world() const { return *world_; }
  btCollisionDispatcher& dispatcher() { return *dispatcher_; }
  btOverlappingPairCache& pairs() { return *broadphase_->getOverlappingPairCache(); }

  /// One step of exactly dt seconds, however long it is: the same steps give the same world.
  void step(float dt) { world_->stepSimulation(dt, 0); }

  /// Bodies slower than these (m/s, rad/s) for two seconds fall asleep.
  static constexpr float sleepLinear = 0.1f;
  static constexpr float sleepAngular = 0.1f;

  /// Bullet's damping for our drag: Bullet keeps (1 - d)^dt of a velocity each step, we keep
  /// 1 / (1 + drag * dt).
  static float damping(float drag, float dt);

 private:
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
};

}  // namespace cd::engine
