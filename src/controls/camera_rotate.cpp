#include "controls/camera_rotate.h"

#include <cmath>

#include "platform/input.h"
#include "platform/ui.h"

namespace cd {

namespace {

/// The angle between two directions, 0..180 degrees, whichever way round.
float unsignedAngle(Vector3 a, Vector3 b) {
  const float lengths = a.magnitude() * b.magnitude();
  if (lengths < 1e-12f) return 0.0f;
  // Rounding can push the quotient slightly past 1, where acos would give NaN.
  return std::acos(math::clamp(Vector3::dot(a, b) / lengths, -1.0f, 1.0f)) * math::rad2Deg;
}

}  // namespace

float CameraRotate::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most: 370 becomes 10, but 800 becomes 440 and then ends at max.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return math::clamp(angle, min, max);
}

void CameraRotate::Init() {
  GameObject self = gameObject();
  // A target made by an earlier Init is kept, so running this from both onEnable and start creates
  // just one.
  if (!targetObject) {
    targetObject = GameObject::create(madeTargetName);
    targetObject.setPosition(self.position() + self.forward() * averageDistance);
  }
  // Equal distances mean no zoom easing is pending when the orbit starts.
  currentDistance = desiredDistance = averageDistance;
  rotation = currentRotation = desiredRotation = self.rotation();
  // Unsigned: a camera set up turned one way starts out wanting the other.
  xDeg = unsignedAngle(Vector3::right(), self.right());
  yDeg = unsignedAngle(Vector3::up(), self.up());
  position = targetObject.position() - (rotation * Vector3::forward() * currentDistance + targetOffset);
}

void CameraRotate::lateUpdate() {
  GameObject self = gameObject();
  const auto minPitch = static_cast<float>(yMinLimit);
  const auto maxPitch = static_cast<float>(yMaxLimit);
  if (Input::getMouseButton(Input::middleButton) && Input::getKey(Key::LeftAlt) && Input::getKey(Key::LeftControl)) {
    desiredDistance +=
        Input::getAxis("Mouse Y") * -step * static_cast<float>(zoomSpeed) * 0.125f * std::fabs(desiredDistance);
  } else if (Input::getMouseButton(Input::primaryButton) && !UiPresses::pointerTaken()) {
    xDeg += Input::getAxis("Mouse X") * xSpeed * step;
    yDeg -= Input::getAxis("Mouse Y") * ySpeed * step;
    yDeg = ClampAngle(yDeg, minPitch, maxPitch);
    desiredRotation = Quaternion::euler(yDeg, xDeg, 0.0f);
    currentRotation = self.rotation();
    rotation = Quaternion::lerp(currentRotation, desiredRotation, math::clamp01(zoomDampening * step));
    self.setRotation(rotation);
    idleTimer = 0.0f;
    idleSmooth = 0.0f;
  } else {
    idleTimer += step;
    if (idleTimer > rotateOnOff && rotateOnOff > 0.0f) {
      idleSmooth = math::clamp01(idleSmooth + (idleSmooth + step) * 0.005f);
      xDeg += xSpeed * 0.001f * idleSmooth;
    }
    yDeg = ClampAngle(yDeg, minPitch, maxPitch);
    desiredRotation = Quaternion::euler(yDeg, xDeg, 0.0f);
    currentRotation = self.rotation();
    // Left alone, the camera settles twice as fast as under a drag.
    rotation = Quaternion::lerp(currentRotation, desiredRotation, math::clamp01(zoomDampening * step * 2.0f));
    self.setRotation(rotation);
  }
  zoomAndPlace();
}

void CameraRotate::zoomAndPlace() {
  // Proportional to the distance: each wheel unit changes it by the same fraction of itself.
  // The wheel over a control or an open dialog is the UI's, as a press there would be.
  const float wheel = UiPresses::pointerOver() ? 0.0f : Input::getAxis("Mouse ScrollWheel");
  float d = desiredDistance - wheel * step * static_cast<float>(zoomSpeed) * std::fabs(desiredDistance);
  d = math::clamp(d, minDistance, maxDistance);
  currentDistance += (d - currentDistance) * math::clamp01(zoomDampening * step);
  desiredDistance = d;
  position = targetObject.position() - (rotation * Vector3::forward() * currentDistance + targetOffset);
  gameObject().setPosition(position);
}

void CameraRotate::describe(FieldWriter& out) const {
  out.object("targetObject", targetObject);
  out.vector("targetOffset", targetOffset);
  out.number("averageDistance", averageDistance);
  out.number("maxDistance", maxDistance);
  out.number("minDistance", minDistance);
  out.number("xSpeed", xSpeed);
  out.number("ySpeed", ySpeed);
  out.integer("yMinLimit", yMinLimit);
  out.integer("yMaxLimit", yMaxLimit);
  out.integer("zoomSpeed", zoomSpeed);
  out.number("zoomDampening", zoomDampening);
  out.number("rotateOnOff", rotateOnOff);
  // The orbit's own state, so a script sees the camera turn.
  out.number("xDeg", xDeg);
  out.number("yDeg", yDeg);
  out.number("currentDistance", currentDistance);
}

}  // namespace cd
