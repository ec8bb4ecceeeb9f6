#include "app/autopilot.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/time.h"

namespace cd::app {

namespace {
// In the open a look every second step is enough: at 50 steps a second it still meets a wall
// 40 m off some 25 times before a car at 40 m/s reaches it. A wall this near gets a look
// every step.
constexpr int stepsPerLook = 2;
constexpr float nearWall = 10.0f;  // m
}  // namespace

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

void Autopilot::fixedStep(float) { ++stepsSinceSensed_; }

const Clearance& Autopilot::clearance(VehicleController& car) {
  const GameObject o = car.gameObject();
  const Rigidbody* body = car.rigidbody().get();
  const Vector3 velocity = body ? body->velocity() : Vector3::zero();
  // A move with no physics step since the last look was made by hand, and is looked at at once.
  const bool movedByHand = stepsSinceSensed_ == 0 && (o.position() != sensedPosition_ ||
                                                      o.rotation() != sensedRotation_ || velocity != sensedVelocity_);
  const bool nearAWall = std::min(clearance_.nearest(-90.0f, 90.0f), clearance_.behind) < nearWall;
  const bool due = stepsSinceSensed_ >= stepsPerLook || (stepsSinceSensed_ > 0 && nearAWall);
  if (sensed_.get() != &car || due || movedByHand) {
    clearance_ = senseClearance(car);
    sensed_ = car;
    stepsSinceSensed_ = 0;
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
