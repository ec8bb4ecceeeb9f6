#pragma once
// Area physics/: rigid bodies, colliders, triggers and ray casts on Bullet. The physics
// system owns one PhysicsScene per runtime (scene.h): its Bullet world (world.h), a proxy per
// collider and body kept in step with the components (proxies.h, sync.cpp), the contacts
// compared step to step (contacts.h) and delivered as enter, stay and exit callbacks
// (callbacks.h). No Bullet type leaves this folder: the rest of the engine uses
// platform/physics.h.
//
// The engine's physics: a subsystem that owns the physics world of the current runtime's
// scene graph and steps it once per fixed step. Each scene loaded gets a Bullet world of its
// own, built at its first step (gravity and which layers meet carried over), so that a scene
// plays the same whatever was loaded before it. Create one after the runtime, beside the
// other systems; Physics's static calls reach the newest one alive.

#include <cstdint>
#include <memory>

#include "engine/core/runtime.h"

namespace cd::engine {

class PhysicsScene;

class PhysicsSystem final : public Subsystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The newest physics system alive, or nullptr.
  static PhysicsSystem* current();

  void fixedStep(float dt) override;

  /// Null when there was no runtime to serve.
  PhysicsScene* scene() { return scene_.get(); }

 private:
  Runtime* runtime_;
  std::unique_ptr<PhysicsScene> scene_;
  std::uint32_t builtFor_ = 0;  // the world's scene the physics scene was built for
  PhysicsSystem* previous_;
};

}  // namespace cd::engine
