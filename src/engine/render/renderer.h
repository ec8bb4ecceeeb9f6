#pragma once
// What draws a frame: the render system hands it the scene's lists once visibility is known.
// Headless runs draw nothing; a window build puts the OpenGL renderer in its place.

#include "engine/core/component_list.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace cd::engine {

/// The frame's scene as the render system keeps it: renderers know whether they are in the
/// main camera's view (MeshRenderer::isVisible) by the time a renderer sees them.
struct RenderScene {
  ComponentList<MeshRenderer>& renderers;
  ComponentList<Light>& lights;
  ComponentList<SkidMarks>& skidMarks;
  const Camera* camera;  ///< the main camera; nullptr when there is none
  ComponentList<ParticleEmitter>& particles;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(RenderScene& scene) = 0;
};

class HeadlessRenderer final : public Renderer {
 public:
  void render(RenderScene& /*scene*/) override {}
};

}  // namespace cd::engine
