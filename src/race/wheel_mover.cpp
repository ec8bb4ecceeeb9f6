#include "race/wheel_mover.h"

namespace cd {

namespace {

// The wheel object's first child is its visible model; a wheel without one has nothing to pose.
void poseModel(const Ref<Wheel>& wheel) {
  if (!wheel) return;
  const GameObject object = wheel.gameObject();
  if (object.childCount() == 0) return;
  Vector3 position;
  Quaternion rotation;
  wheel->worldPose(position, rotation);
  GameObject model = object.child(0);
  model.setPosition(position);
  model.setRotation(rotation);
}

}  // namespace

void WheelMover::fixedUpdate() {
  poseModel(leftWheel);
  poseModel(rightWheel);
}

void WheelMover::describe(FieldWriter& out) const {
  out.object("leftWheel", leftWheel.gameObject());
  out.object("rightWheel", rightWheel.gameObject());
}

}  // namespace cd
