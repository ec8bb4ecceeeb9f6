/*
 * Keeps a camera behind and above a car, easing toward its place after the frame's other updates
 * and looking at a point over the car. A shake decays on top of that without entering the eased
 * position.
 */
#include <cmath>

#include "platform/time.h"
#include "platform/vehicle.h"

namespace cd {

namespace {
constexpr float shakeDecay = 6.0f;       // 1/s: half a second takes most of it away
constexpr float shakeFrequency = 31.0f;  // rad/s of the wobble
}  // namespace

void VehicleCamera::setTarget(VehicleController& car) {
  target_ = car;
  car.camera_ = *this;
  placeBehind(1.0f);
}

// The stronger shake wins; they do not add up.
void VehicleCamera::shake(float amount) { shake_ = std::fmax(shake_, amount); }

void VehicleCamera::placeBehind(float follow) {
  const VehicleController* car = target_.get();
  if (!car) return;
  GameObject self = gameObject();
  GameObject followed = car->gameObject();
  Vector3 back = followed.forward();
  back.y = 0.0f;
  // A car pointing straight up or down has no level heading, so the world's forward stands in.
  back = back.sqrMagnitude() > 1e-4f ? back.normalized() : Vector3::forward();
  const Vector3 wanted = followed.position() - back * distance + Vector3::up() * height;
  smoothed_ = Vector3::lerp(smoothed_, wanted, follow);
  const Vector3 focus = followed.position() + Vector3::up() * lookHeight;
  const Quaternion look = Quaternion::lookRotation(focus - smoothed_);
  // A wobble from its own phase rather than a random source keeps headless runs repeatable.
  const Vector3 wobble{std::sin(shakePhase_), std::sin(1.7f * shakePhase_ + 1.0f), 0.0f};
  self.setPosition(smoothed_ + look * wobble * shake_);
  self.setRotation(look);
}

void VehicleCamera::lateUpdate() {
  const float dt = Time::deltaTime();
  // Exponential, so the lag does not depend on the frame rate.
  placeBehind(1.0f - std::exp(-followRate * dt));
  // Wraps after 10 whole turns, which is 17 of the 1.7 wave, so neither sine jumps.
  shakePhase_ = std::fmod(shakePhase_ + shakeFrequency * dt, 2.0f * math::pi * 10.0f);
  shake_ *= std::exp(-shakeDecay * dt);
  if (shake_ < 1e-3f) shake_ = 0.0f;
}

void VehicleCamera::describe(FieldWriter& out) const {
  out.object("target", target_.gameObject());
  out.number("shake", shake_);
}

}  // namespace cd
