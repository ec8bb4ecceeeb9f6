/*
 * Adds a small turn each update: speed 2 gives -10 degrees a second, so a 0.02 s frame turns the
 * object by -0.2.
 */
#include "controls/rotate_ray.h"

#include "platform/math.h"
#include "platform/object.h"
#include "platform/time.h"

namespace cd {

void RotateRay::update() {
  GameObject self = gameObject();
  const float angle = speed * degreesPerSecond * Time::deltaTime();
  // Multiplying on the right turns about the object's own axis; on the left it would be the
  // parent's.
  self.setLocalRotation(self.localRotation() * Quaternion::angleAxis(angle, Vector3::forward()));
}

void RotateRay::describe(FieldWriter& out) const { out.number("speed", speed); }

}  // namespace cd
