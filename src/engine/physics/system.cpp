#include "engine/physics/system.h"

#include "engine/core/world.h"
#include "engine/physics/scene.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace cd::engine {

namespace {
PhysicsSystem* currentSystem = nullptr;
}  // namespace

PhysicsSystem::PhysicsSystem() : runtime_(Runtime::current()), previous_(currentSystem) {
  if (!runtime_) {
    Log::error("no engine running: physics is off");
  } else {
    scene_ = std::make_unique<PhysicsScene>(runtime_->world());
    runtime_->addSubsystem(this);
  }
  currentSystem = this;
}

PhysicsSystem::~PhysicsSystem() {
  if (runtime_) runtime_->removeSubsystem(this);
  if (currentSystem == this) currentSystem = previous_;
}

PhysicsSystem* PhysicsSystem::current() { return currentSystem; }

void PhysicsSystem::fixedStep(float dt) {
  if (!scene_) return;
  World& world = runtime_->world();
  if (world.currentScene() != builtFor_) {
    // Bullet's pair cache and solver keep the order of what came and went before: a scene's
    // world starts afresh, with what is in it now in creation order.
    if (builtFor_ != 0) {
      auto fresh = std::make_unique<PhysicsScene>(world);
      fresh->setGravity(scene_->gravity());
      for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = a; b < Physics::layerCount; ++b) fresh->setLayersMeet(a, b, scene_->layersMeet(a, b));
      }
      scene_ = std::move(fresh);
    }
    builtFor_ = world.currentScene();
  }
  scene_->step(dt);
}

}  // namespace cd::engine
