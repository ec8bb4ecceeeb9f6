#include "controls/camera_smooth_look_at.h"

#include "platform/time.h"

namespace cd {

void CameraSmoothLookAt::update() {
  if (!targetObj) return;
  GameObject self = gameObject();
  const Vector3 aim = targetObj.position() - Vector3{0.0f, aimDrop, 0.0f};
  const Vector3 toAim = aim - self.position();
  // No direction to face: the camera would snap to an arbitrary rotation.
  if (toAim.sqrMagnitude() < 1e-10f) return;
  const Quaternion wanted = Quaternion::lookRotation(toAim, Vector3::up());
  self.setRotation(Quaternion::slerp(self.rotation(), wanted, math::clamp01(speed * Time::deltaTime())));
}

void CameraSmoothLookAt::describe(FieldWriter& out) const {
  out.object("targetObj", targetObj);
  out.number("speed", speed);
}

}  // namespace cd
