/*
 * Copies a camera's pose and lens settings into a CameraView, raising or capping the field of view
 * and clip planes so that later divisions have usable values.
 */
#include "engine/render/view.h"

#include <cmath>

namespace cd::engine {

namespace {
// Degrees. The cap keeps the half angle below 90, where the tangent has no bound: 179 gives
// tan(89.5), about 115.
constexpr float minFieldOfView = 0.01f;
constexpr float maxFieldOfView = 179.0f;
constexpr float minNearPlane = 0.001f;
}  // namespace

CameraView CameraView::of(const Camera& camera) {
  const GameObject object = camera.gameObject();
  CameraView view;
  view.position = object.position();
  view.rotation = object.rotation().normalized();
  // Written so that NaN settings fall to the limits too.
  const float fov =
      camera.fieldOfView > minFieldOfView ? std::fmin(camera.fieldOfView, maxFieldOfView) : minFieldOfView;
  view.tanHalfHeight = std::tan(fov * 0.5f * math::deg2Rad);
  view.aspect = camera.aspect();
  view.nearPlane = camera.nearClipPlane > minNearPlane ? camera.nearClipPlane : minNearPlane;
  // Keeps the depth range above zero: near 1 with far 0.5 gives far 1.001.
  const float minFar = view.nearPlane * 1.001f;
  view.farPlane = camera.farClipPlane > minFar ? camera.farClipPlane : minFar;
  return view;
}

}  // namespace cd::engine
