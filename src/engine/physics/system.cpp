#include "engine/physics/system.h"

#include "engine/core/world.h"
#include "engine/physics/scene.h"
#include "platform/log.h"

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
  if (scene_) scene_->step(dt);
}

}  // namespace cd::engine
