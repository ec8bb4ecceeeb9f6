#include <cmath>

#include "platform/audio.h"
#include "platform/vehicle.h"

namespace cd {

namespace {
// Closing speeds (m/s) below this are bumps and scrapes, not crashes.
constexpr float crashSpeed = 3.0f;
// Closing speed of a crash at full volume and full shake.
constexpr float fullCrashSpeed = 20.0f;
constexpr float fullShake = 0.4f;  // m
}  // namespace

void VehicleController::onCollisionEnter(const Collision& collision) {
  onBodyCollisionEnter(collision);
  const float impact = std::fabs(Vector3::dot(collision.relativeVelocity, collision.normal));
  if (impact < crashSpeed) return;
  damage_ += impact;
  const float strength = math::clamp01(impact / fullCrashSpeed);
  if (Ref<AudioSource> sound = crashSound_.getComponent<AudioSource>()) {
    sound->volume = strength;
    sound->play();
  }
  if (VehicleCamera* camera = camera_.get()) camera->shake(fullShake * strength);
}

void VehicleController::onCollisionStay(const Collision& collision) { onBodyCollisionStay(collision); }

}  // namespace cd
