/*
 * Places a wheel by building its steered, rolled and dropped pose in the mount's frame and
 * carrying that through the mount into the world, and writes its contact state out as named
 * fields.
 */
#include "platform/vehicle.h"

namespace cd {

void Wheel::worldPose(Vector3& position, Quaternion& rotation) const {
  GameObject mount = gameObject();
  Quaternion turned;
  mountPose(position, turned);
  position = mount.transformPoint(position);
  rotation = mount.rotation() * turned;
}

void Wheel::mountPose(Vector3& position, Quaternion& rotation) const {
  position = {0.0f, -drop_, 0.0f};
  // The right-hand factor acts first: the wheel rolls about its own axle, then that axle is
  // steered.
  rotation = Quaternion::angleAxis(steer_, Vector3::up()) * Quaternion::angleAxis(spinAngle_, Vector3::right());
}

void Wheel::describe(FieldWriter& out) const {
  out.boolean("grounded", grounded_);
  out.number("sidewaysSlip", sidewaysSlip_);
  out.number("forwardSlip", forwardSlip_);
  out.number("startSlip", startSlip);
  out.number("compression", compression_);
  out.number("load", load_);
  out.number("spin", spin_);
}

}  // namespace cd
