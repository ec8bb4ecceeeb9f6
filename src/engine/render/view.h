#pragma once
// A camera's settings made safe to divide by, and its frame: the one place the camera's
// conversions and its visibility frustum take them from, so the two always agree.

#include "platform/math.h"
#include "platform/render.h"

namespace cd::engine {

struct CameraView {
  Vector3 position;
  Quaternion rotation;
  float tanHalfHeight = 0.0f;  ///< of half the vertical field of view
  float aspect = 1.0f;
  float nearPlane = 0.0f;
  float farPlane = 0.0f;

  static CameraView of(const Camera& camera);
  float tanHalfWidth() const { return tanHalfHeight * aspect; }
  /// World point into the camera's frame: x right, y up, z forward.
  Vector3 toCamera(Vector3 world) const { return rotation.inverse() * (world - position); }
  Vector3 toWorld(Vector3 local) const { return position + rotation * local; }
};

}  // namespace cd::engine
