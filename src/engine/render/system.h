#pragma once
// Area render/: what a camera sees and how it is drawn. Meshes, textures and renderers
// (mesh*.cpp, texture.cpp), particles and their sprite (particle_emitter.cpp,
// particle_sprite.h), the camera's view and frustum (view.h, visibility.h), the visibility
// callbacks and the hand-over of a frame's lists to a Renderer (renderer.h): none headless,
// OpenGL in gl/ (renderer, shaders, GPU resources, the window's screen and its read-back into
// PNG files).
//
// The frame's rendering work: it keeps the renderers, cameras, lights, skid marks and particle
// emitters of active objects and, in the present step, tells behaviours when their renderers come
// into or leave the main camera's view (see MeshRenderer), then has its renderer draw the frame
// (headless: nothing; a window build: OpenGL).

#include <cstdint>
#include <memory>

#include "engine/core/component_list.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "platform/particles.h"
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
  ComponentList<ParticleEmitter> particles_;
  std::unique_ptr<Renderer> renderer_ = std::make_unique<HeadlessRenderer>();
  std::uint64_t lastPass_ = 0;
};

}  // namespace cd::engine
