#include <cmath>

#include "platform/vehicle.h"

namespace cd {

namespace {
// Tilted further than this from upright (about 60 degrees) counts as on its side.
constexpr float uprightCosine = 0.5f;
// Righted this high above where it lay, so it drops onto its wheels.
constexpr float recoveryLift = 1.0f;  // m
}  // namespace

void VehicleController::recover(float dt) {
  GameObject car = gameObject();
  if (Vector3::dot(car.up(), Vector3::up()) >= uprightCosine) {
    upsideDown_ = 0.0f;
    return;
  }
  upsideDown_ += dt;
  if (upsideDown_ < recoveryDelay) return;
  upsideDown_ = 0.0f;
  Vector3 heading = car.forward();
  heading.y = 0.0f;
  if (heading.sqrMagnitude() < 1e-4f) heading = car.up() * -1.0f;
  heading.y = 0.0f;
  car.setRotation(Quaternion::lookRotation(heading));
  car.setPosition(car.position() + Vector3::up() * recoveryLift);
  if (Rigidbody* rb = body_.get()) {
    rb->setVelocity({});
    rb->setAngularVelocity({});
  }
}

}  // namespace cd
