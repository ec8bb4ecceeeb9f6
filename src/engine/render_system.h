#pragma once
// The frame's rendering work headless: it keeps the renderers and cameras of active objects
// and, in the present step, tells behaviours when their renderers come into or leave the main
// camera's view (see MeshRenderer). A window build draws from the same lists.

#include <cstdint>

#include "engine/component_list.h"
#include "engine/runtime.h"
#include "platform/render.h"

namespace cd::engine {

class RenderSystem final : public Subsystem {
 public:
  /// Registers as the current render system and as a subsystem of the current runtime.
  RenderSystem();
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  static RenderSystem* current();

  /// See Camera::main.
  Ref<Camera> mainCamera();

  void present() override;

 private:
  void tellBehaviours(MeshRenderer& renderer, bool visible);

  ComponentList<MeshRenderer> renderers_;
  ComponentList<Camera> cameras_;
  std::uint64_t lastPass_ = 0;
};

}  // namespace cd::engine
