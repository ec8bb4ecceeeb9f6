#pragma once
// The frame's rendering work: it keeps the renderers, cameras, lights and skid marks of
// active objects and, in the present step, tells behaviours when their renderers come into or
// leave the main camera's view (see MeshRenderer), then has its renderer draw the frame
// (headless: nothing; a window build: OpenGL).

#include <cstdint>
#include <memory>

#include "engine/component_list.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "platform/render.h"
#include "platform/vehicle.h"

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

  /// Replaces the renderer (the default draws nothing).
  void setRenderer(std::unique_ptr<Renderer> renderer);

  void present() override;

 private:
  void tellBehaviours(MeshRenderer& renderer, bool visible);

  ComponentList<MeshRenderer> renderers_;
  ComponentList<Camera> cameras_;
  ComponentList<Light> lights_;
  ComponentList<SkidMarks> skidMarks_;
  std::unique_ptr<Renderer> renderer_ = std::make_unique<HeadlessRenderer>();
  std::uint64_t lastPass_ = 0;
};

}  // namespace cd::engine
