#pragma once
// The GL back-end of render/: the only files that speak OpenGL (through epoxy). The context
// (context.h), the display a run draws into (display.h), programs and shaders, resources
// on the GPU, the screen kept after each frame (screen.h) and this renderer.
//
// The OpenGL renderer: the main camera's view of every visible renderer, lit by the sun
// (the first directional light) with one shadow map around the camera, ambient light from the
// sky, and the nearest few point lights; skid marks as fading quads on the ground; the camera's
// background colour as the sky; particles as soft round sprites facing the camera, blended
// with the translucent materials, farthest first. Renderers sharing a mesh and texture are drawn in one
// instanced call, their transforms and colours in one buffer filled once a frame. Materials
// whose colour has alpha below 1 are blended over the rest, farthest first, and cast no shadow.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/gl/context.h"
#include "engine/render/gl/program.h"
#include "engine/render/gl/resources.h"
#include "engine/render/renderer.h"
#include "engine/render/view.h"

namespace cd::engine {

struct RenderStats {
  int draws = 0;      ///< draw calls, both passes
  int triangles = 0;  ///< drawn, both passes
  int skidQuads = 0;
  int particles = 0;
  bool shadowMapDrawn = false;  ///< false when last frame's map served: nothing in it moved
};

class GlRenderer final : public Renderer {
 public:
  /// Needs the context current; draws into its default framebuffer at its drawable size.
  explicit GlRenderer(GlContext& context);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void render(RenderScene& scene) override;
  const RenderStats& lastFrame() const { return stats_; }
  std::size_t meshesOnGpu() const { return resources_->meshCount(); }

  /// Texels a side of the shadow map in use; 1 when the quality casts no shadows.
  int shadowMapSize() const { return shadowSize_; }
  /// Pixels of the target the 3D view was drawn into last frame (the drawable at full scale).
  int sceneWidth() const { return sceneWidth_; }
  int sceneHeight() const { return sceneHeight_; }

 private:
  struct Item {
    const GpuMesh* mesh;
    GLuint texture;
    float distance2;  ///< from the eye, so that a batch draws nearest first and hides the rest early
    InstanceData instance;
  };
  struct Batch {
    const GpuMesh* mesh;
    GLuint texture;
    std::size_t first;  ///< instance index in the buffer
    GLsizei count;
  };
  struct ParticleVertex {
    float position[3];
    float corner[2];
    float colour[4];
  };
  struct SortedParticle {
    float distance2;
    const Particle* particle;
  };
  struct PointLight {
    float distance2;
    const Light* light;
  };

  /// Fills visible_, translucent_ and casters_: casters are the opaque renderers within reach
  /// of the shadow box's centre across the sun's beams (light space x and y).
  /// Also sums a fingerprint of every caster's mesh and placement into casterPrint_.
  void collect(RenderScene& scene, Vector3 eye, const glm::mat4& lightView, glm::vec2 shadowCentre, float shadowReach);
  /// The lit shader's sun, shadow lookup, ambient, fog and point lights.
  void setLighting(RenderScene& scene, const CameraView& view, const Light* sun, const glm::mat4& lightViewProjection,
                   float texel, Color sky);
  void upload();
  static void makeBatches(std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches);
  /// Far to near, with neighbours that share a mesh and texture in one batch.
  static void makeBlendedBatches(std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches);
  /// One batch per run of items that share a mesh and texture, in the items' order.
  static void groupRuns(const std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches);
  void drawBatches(const std::vector<Batch>& batches);
  /// boundTexture: what is bound to texture 0, kept up to date.
  void drawBatch(const Batch& batch, GLuint& boundTexture);
  void drawSkidMarks(RenderScene& scene, const glm::mat4& viewProjection);
  /// The translucent batches and the particles, farthest first among them all.
  void drawTranslucent(const glm::mat4& viewProjection);
  /// Fills particleVertices_ with the scene's particles as quads facing the eye, farthest first,
  /// and particleDistances_ with each quad's squared distance from the eye.
  void collectParticles(RenderScene& scene, const CameraView& view);
  void uploadParticles(const glm::mat4& viewProjection);
  /// Quads from..to of particleVertices_.
  void drawParticles(std::size_t from, std::size_t to);
  /// The shadow map at the size the quality asks for; with no shadows, one texel at the far plane.
  void sizeShadowMap(int size);
  /// The framebuffer the 3D view goes into: the default one at full scale, else one of its own.
  GLuint sceneTarget(int width, int height);

  GlContext& context_;
  GlProgram lit_;
  GlProgram shadow_;
  GlProgram skid_;
  GlProgram particle_;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;  // bytes
  std::unique_ptr<GlResources> resources_;
  GLuint shadowMap_ = 0;
  GLuint shadowFramebuffer_ = 0;
  int shadowSize_ = 0;
  bool shadowsCast_ = true;
  // What the map in shadowMap_ was drawn from; a frame that would draw the same reuses it.
  bool shadowMapValid_ = false;
  glm::mat4 shadowDrawnFrom_{0.0f};
  std::uint64_t shadowDrawnPrint_ = 0;
  std::uint64_t casterPrint_ = 0;
  GLuint sceneFramebuffer_ = 0;
  GLuint sceneColour_ = 0;
  GLuint sceneDepth_ = 0;
  int sceneWidth_ = 0, sceneHeight_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  GLuint skidArray_ = 0;
  GLuint skidBuffer_ = 0;
  std::size_t skidCapacity_ = 0;  // bytes
  GLuint particleArray_ = 0;
  GLuint particleBuffer_ = 0;
  std::size_t particleCapacity_ = 0;  // bytes
  GLuint particleSprite_ = 0;

  // Kept between frames so that a steady frame allocates nothing.
  std::vector<Item> visible_;
  std::vector<Item> casters_;
  std::vector<Item> translucent_;
  std::vector<InstanceData> instances_;
  std::vector<Batch> visibleBatches_;
  std::vector<Batch> casterBatches_;
  std::vector<Batch> translucentBatches_;
  std::vector<float> skidVertices_;
  std::vector<SortedParticle> sortedParticles_;
  std::vector<ParticleVertex> particleVertices_;
  std::vector<float> particleDistances_;
  RenderStats stats_;
};

}  // namespace cd::engine
