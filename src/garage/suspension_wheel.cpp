#include "garage/suspension_wheel.h"

namespace cd {

namespace {
// The controller's pivot heights: slider 0 holds a pivot here, slider 1 this far lower.
constexpr float pivotAtRest = -0.18f;  // m
constexpr float pivotTravel = 0.3f;    // m
}  // namespace

void SuspensionWheel::start() {
  model_ = gameObject().findChild("WheelModel");
  if (model_) restHeight_ = model_.localPosition().y;
}

void SuspensionWheel::lateUpdate() {
  if (!model_ || !standWheel) return;
  const float lowered = math::clamp01((pivotAtRest - standWheel.localPosition().y) / pivotTravel);
  Vector3 at = model_.localPosition();
  at.y = restHeight_ + lowered * rise;
  model_.setLocalPosition(at);
}

void SuspensionWheel::describe(FieldWriter& out) const {
  out.object("standWheel", standWheel);
  out.object("model", model_);
}

}  // namespace cd
