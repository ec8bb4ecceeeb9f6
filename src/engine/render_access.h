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
};

}  // namespace cd
