#pragma once
// The render system's access to what it records on each renderer.

#include <cstdint>

#include "platform/render.h"

namespace cd {

class RenderAccess {
 public:
  static bool& visible(MeshRenderer& r) { return r.visible_; }
  /// The visibility pass that last looked at the renderer.
  static std::uint64_t& lastPass(MeshRenderer& r) { return r.lastPass_; }
  /// The renderer's world bounds, worked out again only when its mesh or pose has changed
  /// since the last call (poseStamp: the world's stamp of the object's pose).
  static const Bounds& bounds(MeshRenderer& r, std::uint64_t poseStamp) {
    if (r.passPoseStamp_ != poseStamp || r.passMesh_ != r.mesh.get()) {
      r.passBounds_ = r.worldBounds();
      r.passPoseStamp_ = poseStamp;
      r.passMesh_ = r.mesh.get();
    }
    return r.passBounds_;
  }
};

}  // namespace cd
