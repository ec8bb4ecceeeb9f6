#include "race/wheel_mover.h"

namespace cd {

namespace {

// The wheel object's first child is its visible model; a wheel without one has nothing to pose.
// A pose the model already has is left alone, so that what is drawn of it is not worked out again.
void poseModel(const Ref<Wheel>& wheel) {
  if (!wheel) return;
  const GameObject object = wheel.gameObject();
  if (object.childCount() == 0) return;
  Vector3 position;
  Quaternion rotation;
  wheel->mountPose(position, rotation);
  GameObject model = object.child(0);
  if (model.localPosition() != position) model.setLocalPosition(position);
  if (model.localRotation() != rotation) model.setLocalRotation(rotation);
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
