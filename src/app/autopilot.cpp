#include "app/autopilot.h"

#include "platform/input.h"
#include "platform/time.h"

namespace cd::app {

Autopilot::Autopilot(engine::Runtime& runtime, engine::InputState& input) : runtime_(runtime), input_(input) {
  runtime_.addSubsystem(this);
}

Autopilot::~Autopilot() { runtime_.removeSubsystem(this); }

void Autopilot::beginFrame() {
  VehicleController* car = finder_.find();
  if (!car) {
    letGo();
    return;
  }
  driving_ = true;
  // Paused, the planner's clock stands still with the game's.
  const DrivingInput in = planner_.decide(senseCar(*car), clearance(*car), Time::deltaTime());
  input_.setAxis("Vertical", in.vertical);
  input_.setAxis("Horizontal", in.horizontal);
  if (in.handbrake != handbrake_) {
    if (in.handbrake) {
      input_.keyDown(Key::Space);
    } else {
      input_.keyUp(Key::Space);
    }
    handbrake_ = in.handbrake;
  }
}

void Autopilot::fixedStep(float) { sensed_ = {}; }

const Clearance& Autopilot::clearance(VehicleController& car) {
  const GameObject o = car.gameObject();
  const Rigidbody* body = car.rigidbody().get();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  if (sensed_.get() != &car || o.position() != sensedPosition_ || o.rotation() != sensedRotation_ ||
      velocity != sensedVelocity_) {
    clearance_ = senseClearance(car);
    sensed_ = car;
    sensedPosition_ = o.position();
    sensedRotation_ = o.rotation();
    sensedVelocity_ = velocity;
  }
  return clearance_;
}

void Autopilot::letGo() {
  sensed_ = {};
  if (!driving_) return;
  input_.setAxis("Vertical", 0.0f);
  input_.setAxis("Horizontal", 0.0f);
  if (handbrake_) input_.keyUp(Key::Space);
  handbrake_ = false;
  driving_ = false;
  planner_ = {};
}

}  // namespace cd::app
