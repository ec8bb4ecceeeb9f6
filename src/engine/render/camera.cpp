/*
 * Converts points between world, viewport and screen coordinates for a camera, and finds the main
 * one. The screen conversions go through the viewport ones, which take the pose and the half-angle
 * tangents from CameraView, so they share one projection. In each form z is the depth along the
 * view, not a distance from the eye.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/system.h"
#include "engine/render/view.h"
#include "platform/render.h"
#include "platform/system.h"

namespace cd {

namespace {

/// Keeps points in the camera's own plane from dividing by zero; their side is kept.
float awayFromZero(float depth) {
  constexpr float least = 1e-6f;
  if (std::fabs(depth) >= least) return depth;
  // signbit tells -0.0 from 0.0, which a comparison with zero would not.
  return std::signbit(depth) ? -least : least;
}

Vector2 screenSize() {
  // At least 1 by 1, because screenToWorldPoint divides by it.
  return {static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1))};
}

/// Without a render system the tagged objects are searched; the system keeps a list instead.
Ref<Camera> searchMainCamera() {
  for (GameObject o : GameObject::findGameObjectsWithTag(Camera::mainTag)) {
    for (const auto& c : detail::componentsOf(o.id())) {
      if (auto* camera = dynamic_cast<Camera*>(c.get()); camera && camera->enabled) return camera;
    }
  }
  return {};
}

}  // namespace

Ref<Camera> Camera::main() {
  if (auto* system = engine::RenderSystem::current()) return system->mainCamera();
  return searchMainCamera();
}

bool Camera::isMain() const { return main().get() == this; }

float Camera::aspect() const {
  const int w = Screen::width();
  const int h = Screen::height();
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}

// A point at local x = depth * tanHalfWidth lands at 1 * 0.5 + 0.5 = 1, the right edge. The
// returned z is the unclamped depth, negative behind the camera.
Vector3 Camera::worldToViewportPoint(Vector3 world) const {
  const auto view = engine::CameraView::of(*this);
  const Vector3 local = view.toCamera(world);
  const float depth = awayFromZero(local.z);
  return {local.x / (depth * view.tanHalfWidth()) * 0.5f + 0.5f, local.y / (depth * view.tanHalfHeight) * 0.5f + 0.5f,
          local.z};
}

// At depth 0, x and y drop out and the camera's own position comes back.
Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
  const auto view = engine::CameraView::of(*this);
  const float depth = viewport.z;
  return view.toWorld({(viewport.x * 2.0f - 1.0f) * view.tanHalfWidth() * depth,
                       (viewport.y * 2.0f - 1.0f) * view.tanHalfHeight * depth, depth});
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
  const Vector3 v = worldToViewportPoint(world);
  const Vector2 size = screenSize();
  return {v.x * size.x, v.y * size.y, v.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
  const Vector2 size = screenSize();
  return viewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Ray Camera::screenPointToRay(Vector3 screen) const {
  const auto view = engine::CameraView::of(*this);
  // The z passed in is ignored; the near plane's depth sets the origin apart from the eye, which
  // gives the ray its direction.
  const Vector3 origin = screenToWorldPoint({screen.x, screen.y, view.nearPlane});
  return {origin, (origin - view.position).normalized()};
}

}  // namespace cd
