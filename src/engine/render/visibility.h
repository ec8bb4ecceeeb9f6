#pragma once
// The part of space a camera sees, and whether a box is in it.

#include <array>

#include "engine/render/view.h"
#include "platform/render.h"

namespace cd::engine {

/// Six planes facing inward: near, far, left, right, bottom, top.
class Frustum {
 public:
  explicit Frustum(const CameraView& view);
  static Frustum of(const Camera& camera) { return Frustum(CameraView::of(camera)); }

  /// True when some of the box may be inside; a box touching a plane from outside counts as
  /// inside. Near the frustum's edges, a box outside two planes at once may still count.
  bool intersects(const Bounds& box) const;

 private:
  struct Plane {
    Vector3 normal;     ///< toward the inside, any length
    float offset;       ///< dot(normal, p) + offset >= 0 inside
    Vector3 magnitude;  ///< of the normal's components
  };
  std::array<Plane, 6> planes_;
};

}  // namespace cd::engine
