/*
 * Blends the object's own yaw and height a step towards those wanted from the target each frame,
 * then places it `distance` behind the target at that yaw. With no target it stays where it is.
 */
#include "controls/my_smooth_follow.h"

#include <cmath>

#include "platform/time.h"

namespace cd {

namespace {

/// The signed turn from `from` to `to` along the shorter arc, -180..180 degrees.
float shorterArc(float from, float to) {
  float d = to - from;
  // The floor brings the difference into 0..360 first: 350 to 10 gives -340, then 20; 10 to 350
  // gives 340, and the next line makes it -20.
  d = math::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace

void MySmoothFollow::lateUpdate() {
  if (!target) return;
  GameObject self = gameObject();
  const float dt = Time::deltaTime();

  const float wantedYaw = target.rotation().eulerAngles().y + sideAngle;
  const float wantedHeight = target.position().y + height;
  const float currentYaw = self.rotation().eulerAngles().y;
  const float currentHeight = self.position().y;

  // The share is held at 1, so a long frame lands on the wanted yaw instead of swinging past it.
  // Damping 3 at 0.02 s closes 6% of the gap.
  const float yaw = currentYaw + shorterArc(currentYaw, wantedYaw) * math::clamp01(rotationDamping * dt);
  const float newHeight = currentHeight + (wantedHeight - currentHeight) * math::clamp01(heightDamping * dt);

  const Quaternion r = Quaternion::euler(0.0f, yaw, 0.0f);
  Vector3 position = target.position() - r * Vector3::forward() * distance;
  position.y = newHeight;
  self.setPosition(position);
}

void MySmoothFollow::describe(FieldWriter& out) const {
  out.object("target", target);
  out.number("distance", distance);
  out.number("height", height);
  out.number("rotationDamping", rotationDamping);
  out.number("heightDamping", heightDamping);
}

}  // namespace cd
