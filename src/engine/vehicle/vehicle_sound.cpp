#include "engine/vehicle/vehicle_controller_model.h"
#include "platform/audio.h"

namespace cd {

namespace {
// Pitch at idle and at the redline: the recording is of a mid-range engine note.
constexpr float idlePitch = 0.6f;
constexpr float redlinePitch = 2.0f;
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

}  // namespace cd
