#pragma once
// The engine's physics: a subsystem that owns the physics world of the current runtime's
// scene graph and steps it once per fixed step. Create one after the runtime (app.cpp's
// play does); Physics's static calls reach the newest one alive.

#include <memory>

#include "engine/runtime.h"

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
  PhysicsSystem* previous_;
};

}  // namespace cd::engine
