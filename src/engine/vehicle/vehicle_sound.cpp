#include <algorithm>

#include "engine/vehicle/vehicle_controller_model.h"
#include "platform/audio.h"

namespace cd {

namespace {
// Pitch at idle and at the redline: the clip is a mid-range engine note.
constexpr float idlePitch = 0.6f;
constexpr float redlinePitch = 2.0f;
// Slip past a wheel's start of slipping at which its squeal is at full volume.
constexpr float fullSkidSlip = 0.5f;
}  // namespace

void VehicleController::tuneEngineSound() {
  if (!model_) return;
  const engine::vehicle::EngineSettings& e = model_->settings.engine;
  const float share = math::clamp01((engineRpm() - e.idleRpm) / (e.redlineRpm - e.idleRpm));
  const float pitch = math::lerp(idlePitch, redlinePitch, share);
  const float throttle = math::clamp01(command.throttle);
  if (Ref<AudioSource> on = engineOn_.getComponent<AudioSource>()) {
    on->pitch = pitch;
    on->volume = throttle;
  }
  if (Ref<AudioSource> off = engineOff_.getComponent<AudioSource>()) {
    off->pitch = pitch;
    off->volume = 1.0f - throttle;
  }
}

void VehicleController::tuneSkidSound() {
  Ref<AudioSource> skid = skidSound_.getComponent<AudioSource>();
  if (!skid) return;
  float loudest = 0.0f;
  for (const Ref<Wheel>& ref : wheels_) {
    const Wheel* w = ref.get();
    if (!w || !w->grounded()) continue;
    const float past = std::max(w->sidewaysSlip(), w->forwardSlip()) - w->startSlip;
    loudest = std::max(loudest, math::clamp01(past / fullSkidSlip));
  }
  skid->volume = loudest;
}

}  // namespace cd
