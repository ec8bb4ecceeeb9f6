#include "engine/render/visibility.h"

#include <cmath>

namespace cd::engine {

namespace {
Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

Frustum::Frustum(const CameraView& view) {
  const Vector3 right = view.rotation * Vector3::right();
  const Vector3 up = view.rotation * Vector3::up();
  const Vector3 forward = view.rotation * Vector3::forward();
  const Vector3 eye = view.position;
  const float depth = Vector3::dot(forward, eye);
  // A side plane holds the eye; in the camera's frame, inside is x >= -tan * z and so on.
  const auto side = [eye](Vector3 normal) { return Plane{normal, -Vector3::dot(normal, eye), absolute(normal)}; };
  // In the order that turns most boxes away first: what is behind, then beside; the far plane
  // seldom does.
  planes_ = {Plane{forward, -(depth + view.nearPlane), absolute(forward)},
             side(right + forward * view.tanHalfWidth()),
             side(-right + forward * view.tanHalfWidth()),
             side(up + forward * view.tanHalfHeight),
             side(-up + forward * view.tanHalfHeight),
             Plane{-forward, depth + view.farPlane, absolute(forward)}};
}

bool Frustum::intersects(const Bounds& box) const {
  // Extents are taken as they come: world bounds never have negative ones.
  for (const Plane& p : planes_) {
    // The box corner farthest along the normal decides: if even it is outside, all of the box is.
    const float reach = Vector3::dot(p.magnitude, box.extents);
    if (Vector3::dot(p.normal, box.center) + p.offset + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace cd::engine
