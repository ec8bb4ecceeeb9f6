#include <cmath>

#include "platform/vehicle.h"

namespace cd {

namespace {
// Tilted further than this from upright (about 60 degrees) counts as on its side.
constexpr float uprightCosine = 0.5f;
// Righted this high above where it lay, so it drops onto its wheels.
constexpr float recoveryLift = 0.5f;  // m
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
  if (heading.sqrMagnitude() < 1e-4f) heading = -car.up();
  heading.y = 0.0f;
  const Quaternion upright = Quaternion::lookRotation(heading);
  Rigidbody* rb = body_.get();
  // Turned about its centre of mass, which stays clear of the ground either way up.
  const Vector3 pivot = rb ? rb->worldCentreOfMass() : car.position();
  const Vector3 centre = rb ? rb->centreOfMass() : Vector3{};
  car.setRotation(upright);
  car.setPosition(pivot - upright * centre + Vector3::up() * recoveryLift);
  if (rb) {
    rb->setVelocity({});
    rb->setAngularVelocity({});
  }
}

}  // namespace cd
