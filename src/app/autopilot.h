#pragma once
// --autopilot: drives the player's car through its own controls, as a player would, by
// setting the driving axes and the handbrake key before each frame's physics. With no
// player's car in the scene (menus, the loader) it sets nothing.

#include "app/autopilot_decision.h"
#include "app/autopilot_sensing.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"

namespace cd::app {

class Autopilot final : public engine::Subsystem {
 public:
  /// Takes part in the runtime's frames from now on.
  Autopilot(engine::Runtime& runtime, engine::InputState& input);
  ~Autopilot() override;
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  void beginFrame() override;
  void fixedStep(float dt) override;

 private:
  /// Hands the controls back as it found them, once the car is gone.
  void letGo();
  /// The way around the car, looked for again after physics steps (every step near a wall,
  /// every other one in the open) or once the car was moved between them: the rays see the
  /// physics world, which moves in its steps.
  const Clearance& clearance(VehicleController& car);

  engine::Runtime& runtime_;
  engine::InputState& input_;
  CarFinder finder_;
  DriftPlanner planner_;
  bool driving_ = false;
  bool handbrake_ = false;
  Clearance clearance_;
  Ref<VehicleController> sensed_;  // the car clearance_ was sensed for, while it holds
  int stepsSinceSensed_ = 0;
  Vector3 sensedPosition_;
  Quaternion sensedRotation_;
  Vector3 sensedVelocity_;
};

}  // namespace cd::app
