/*
 * Draws one frame of a render scene: the sun's shadow map, opaque meshes, skid marks, then
 * translucent meshes and particles blended together, farthest first. collect sorts the mesh
 * renderers into visible, caster and translucent items; upload packs their instances in that order
 * into one buffer, which the batches address by index. The shadow map is kept between frames until
 * its casters, its matrix or its size change. Below full render scale the scene goes into a
 * smaller target, stretched over the drawable as render returns. The constructor and render need
 * the context to be current already.
 */
#include "engine/render/gl/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/shaders.h"
#include "engine/render/particle_sprite.h"
#include "engine/render/view.h"

namespace cd::engine {

namespace {

// The shadow box: half its width across the sun's beams and half its depth along them, m.
constexpr float shadowHalfWidth = 40.0f;
constexpr float shadowHalfDepth = 150.0f;
constexpr float skidLift = 0.02f;  // m above the ground, over the road's own surface
constexpr Color skidColour{0.06f, 0.06f, 0.06f, 1.0f};
constexpr int particleSpriteSide = 64;  // texels
constexpr float faintestParticle = 0.02f;

/// Writes a frame's data into an array buffer, on a fresh store each frame so that the driver
/// need not wait for last frame's draws; the store grows by doubling, capacity in bytes.
void streamArray(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  // The buffer stays bound to GL_ARRAY_BUFFER on return.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // With a capacity of 1000, 1200 bytes make it 2000 and 5000 bytes make it 5000.
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

glm::vec3 vec(Vector3 v) { return {v.x, v.y, v.z}; }
glm::vec3 rgb(Color c) { return {c.r, c.g, c.b}; }
/// One caster's mesh and placement as 64 bits; summed over casters, the order they come in
/// makes no difference.
std::uint64_t fingerprint(const void* mesh, const float (&model)[16]) {
  // FNV-1a over the matrix's bytes, starting from the mesh's address; the multiplication is meant
  // to wrap. Bytes are compared, not values, so 0.0 and -0.0 give different prints, which costs a
  // redraw at most.
  std::uint64_t h = 14695981039346656037ull ^ reinterpret_cast<std::uintptr_t>(mesh);
  const auto* bytes = reinterpret_cast<const unsigned char*>(model);
  for (std::size_t i = 0; i < sizeof(model); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

// glm's quaternion constructor takes w first.
glm::mat4 rotationOf(Quaternion q) { return glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)); }

/// World into a frame at position with rotation: x right, y up, z forward (left-handed).
glm::mat4 viewOf(Vector3 position, Quaternion rotation) {
  // A rotation's transpose is its inverse, so this moves the position to the origin and then turns
  // the axes back.
  return glm::transpose(rotationOf(rotation)) * glm::translate(glm::mat4(1.0f), -vec(position));
}

/// Forward z from near to far onto depth -1..1, as the camera's own conversions see it.
glm::mat4 projectionOf(const CameraView& view) {
  // glm indexes the column first, so p[2][3] copies z into w for the divide. With near 1 and far
  // 3, p[2][2] is 2 and p[3][2] is -3: z = 1 gives (2 - 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 =
  // 1.
  glm::mat4 p(0.0f);
  p[0][0] = 1.0f / view.tanHalfWidth();
  p[1][1] = 1.0f / view.tanHalfHeight;
  p[2][2] = (view.farPlane + view.nearPlane) / (view.farPlane - view.nearPlane);
  p[2][3] = 1.0f;
  p[3][2] = -2.0f * view.farPlane * view.nearPlane / (view.farPlane - view.nearPlane);
  return p;
}

// The first enabled directional light in the scene's order, or nullptr. Further ones add no light,
// as setLighting takes only this one and the point lights.
const Light* findSun(RenderScene& scene) {
  const Light* sun = nullptr;
  scene.lights.forEach([&sun](Light& light) {
    if (!sun && light.enabled && light.type == LightType::Directional) sun = &light;
  });
  return sun;
}

// Points attributes 3 to 6 at the model matrix's columns and 7 at the colour, starting from
// instance number first. OpenGL 3.3 has no draw call with a base instance, so the offset goes into
// the pointers. The instance buffer must be bound to GL_ARRAY_BUFFER, and the mesh's vertex array
// must be bound, since both are recorded here.
void pointInstanceAttributes(std::size_t first) {
  constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const std::size_t base = first * sizeof(InstanceData);
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + column * 4 * sizeof(float)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

}  // namespace

GlRenderer::GlRenderer(GlContext& context)
    : context_(context),
      lit_("lit", shaders::litVertex, shaders::litFragment),
      shadow_("shadow", shaders::shadowVertex, shaders::shadowFragment),
      skid_("skid marks", shaders::skidVertex, shaders::skidFragment),
      particle_("particles", shaders::particleVertex, shaders::particleFragment) {
  // Made before GlResources, which is given the buffer's name.
  glGenBuffers(1, &instanceBuffer_);
  resources_ = std::make_unique<GlResources>(instanceBuffer_);

  glGenTextures(1, &shadowMap_);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup then returns the outcome of comparing its reference depth with the stored one, not
  // the depth itself.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer holds depth only; in OpenGL 3.3 it would be incomplete while a missing colour
  // buffer is still selected for drawing or reading.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Gives the texture its storage and clears it through the framebuffer, so both have to exist by
  // now.
  sizeShadowMap(Graphics::settings().shadowMapSize);

  glGenVertexArrays(1, &skidArray_);
  glBindVertexArray(skidArray_);
  glGenBuffers(1, &skidBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, skidBuffer_);
  glEnableVertexAttribArray(0);
  // Three floats of place and one of opacity, as drawSkidMarks writes them. The pointer records
  // the buffer's name, so later uploads need not set it again.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glBindVertexArray(0);

  glGenVertexArrays(1, &particleArray_);
  glBindVertexArray(particleArray_);
  glGenBuffers(1, &particleBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  constexpr auto particleStride = static_cast<GLsizei>(sizeof(ParticleVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, particleStride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, particleStride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, particleStride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, colour)));
  glBindVertexArray(0);

  const std::vector<std::uint8_t> sprite = softRoundSprite(particleSpriteSide);
  glGenTextures(1, &particleSprite_);
  glBindTexture(GL_TEXTURE_2D, particleSprite_);
  // Texels are one byte each, so rows are read as packed instead of rounded up to four bytes. The
  // setting stays in the context afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, particleSpriteSide, particleSpriteSide, 0, GL_RED, GL_UNSIGNED_BYTE,
               sprite.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Sampler units are kept by the program, so setting them once is enough: 0 for the surface
  // texture, 1 for the shadow map, as render binds them.
  glUseProgram(lit_.id());
  glUniform1i(lit_.uniform("uTexture"), 0);
  glUniform1i(lit_.uniform("uShadowMap"), 1);
  glUseProgram(particle_.id());
  glUniform1i(particle_.uniform("uSprite"), 0);
  glUseProgram(0);
}

GlRenderer::~GlRenderer() {
  // The deletions below act on whichever context is current.
  context_.makeCurrent();
  // Released by hand while the context is known to be current. Names still at 0, such as a scene
  // target that was not needed, are ignored by the deletions that follow.
  resources_.reset();
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteFramebuffers(1, &sceneFramebuffer_);
  glDeleteTextures(1, &sceneColour_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteVertexArrays(1, &skidArray_);
  glDeleteBuffers(1, &skidBuffer_);
  glDeleteVertexArrays(1, &particleArray_);
  glDeleteBuffers(1, &particleBuffer_);
  glDeleteTextures(1, &particleSprite_);
}

// Sizes the map to the setting, cheap to call each frame as an unchanged size returns early. A
// size of 0 or less turns shadows off and leaves a single texel, so the lit shader still has a map
// to read.
void GlRenderer::sizeShadowMap(int size) {
  shadowsCast_ = size > 0;
  const int texels = shadowsCast_ ? size : 1;
  if (texels == shadowSize_) return;
  shadowSize_ = texels;
  // New storage loses the old picture, so the next frame with a sun and shadows has to draw it
  // again.
  shadowMapValid_ = false;
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // 16 bits hold depth to 5 mm over the box's 300 m, finer than the lookup's bias, at half the
  // memory and fill of 24.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Cleared once to the far plane, the map then shades nothing.
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, texels, texels);
  // glClear leaves depth untouched while depth writes are off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works out the size to draw the scene at and returns the framebuffer for it, 0 meaning the
// drawable itself. A 1920 by 1080 drawable at scale 0.5 gives 960 by 540, while scale 1 goes
// straight to the drawable and needs no copy. The size is left in sceneWidth_ and sceneHeight_ for
// render.
GLuint GlRenderer::sceneTarget(int width, int height) {
  const float scale = std::clamp(Graphics::settings().renderScale, 0.25f, 1.0f);
  sceneWidth_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  sceneHeight_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  if (sceneWidth_ >= width && sceneHeight_ >= height) {
    sceneWidth_ = width;
    sceneHeight_ = height;
    return 0;
  }
  // Made on first need, so a run at full scale has no extra target.
  if (!sceneFramebuffer_) {
    glGenFramebuffers(1, &sceneFramebuffer_);
    glGenTextures(1, &sceneColour_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  // Storage is replaced only when the size changes; otherwise the target of earlier frames serves
  // again.
  if (sceneWidth_ != targetWidth_ || sceneHeight_ != targetHeight_) {
    targetWidth_ = sceneWidth_;
    targetHeight_ = sceneHeight_;
    glBindTexture(GL_TEXTURE_2D, sceneColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sceneWidth_, sceneHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneWidth_, sceneHeight_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  }
  return sceneFramebuffer_;
}

void GlRenderer::render(RenderScene& scene) {
  stats_ = {};
  sizeShadowMap(Graphics::settings().shadowMapSize);
  const int fullWidth = context_.drawableWidth();
  const int fullHeight = context_.drawableHeight();
  const GLuint target = sceneTarget(fullWidth, fullHeight);
  const int width = sceneWidth_;
  const int height = sceneHeight_;
  // The smaller picture is stretched over the whole drawable, under the interface.
  struct Present {
    GLuint from;
    int w, h, fullW, fullH;
    // Runs on each way out of render, the early return included, so the plain background reaches
    // the drawable even without a camera. It leaves the drawable bound with the viewport at full
    // size.
    ~Present() {
      // At 0 the scene was drawn into the drawable directly, with nothing to copy.
      if (!from) return;
      glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, w, h, 0, 0, fullW, fullH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(0, 0, fullW, fullH);
    }
  } present{target, width, height, fullWidth, fullHeight};
  const Camera* camera = scene.camera;
  const Color sky = camera ? camera->backgroundColor : Color::black();
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glClearColor(sky.r, sky.g, sky.b, 1.0f);
  // Without depth writes the clear below would leave the last frame's depth in place.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The particle program is not asked for here: if it alone failed, the rest is drawn and
  // uploadParticles drops the puffs.
  if (!camera || !lit_.valid() || !shadow_.valid() || !skid_.valid()) return;

  const CameraView view = CameraView::of(*camera);
  const glm::mat4 viewProjection = projectionOf(view) * viewOf(view.position, view.rotation);
  const Light* sun = findSun(scene);

  // The shadow box sits ahead of the camera, where the eye looks, and moves in whole texels
  // so that shadow edges hold still as the camera moves.
  const Quaternion sunRotation = sun ? sun->gameObject().rotation().normalized() : Quaternion::identity();
  // Only the rotation, with no shift, so light space keeps the world's origin. The whole-texel
  // steps below rely on that: their grid does not move with the camera.
  const glm::mat4 lightView = glm::transpose(rotationOf(sunRotation));
  // 40 * 0.6 = 24 m ahead: looking straight across the beams, the box reaches from 16 m behind the
  // eye to 64 m in front.
  const Vector3 focus = view.position + view.rotation * Vector3::forward() * (shadowHalfWidth * 0.6f);
  glm::vec3 centre = glm::vec3(lightView * glm::vec4(vec(focus), 1.0f));
  // A texel's width on the ground across the beams: 80 m over 2048 texels is about 0.039 m. A
  // centre at 10.03 is then 256.8 texels out and steps down to 256, which is 10.0.
  const float texel = 2.0f * shadowHalfWidth / static_cast<float>(shadowSize_);
  centre.x = std::floor(centre.x / texel) * texel;
  centre.y = std::floor(centre.y / texel) * texel;
  // Takes the box around centre to -1..1 on each axis. Light z grows along the beams, so what is
  // nearer the sun gets the smaller depth.
  const glm::mat4 lightProjection =
      glm::scale(glm::mat4(1.0f), {1.0f / shadowHalfWidth, 1.0f / shadowHalfWidth, 1.0f / shadowHalfDepth}) *
      glm::translate(glm::mat4(1.0f), -centre);
  const glm::mat4 lightViewProjection = lightProjection * lightView;

  // 1.42 is just over the square root of 2, so a circle of 56.8 m takes in the corners of the
  // box's 80 m square.
  collect(scene, view.position, lightView, glm::vec2(centre), shadowHalfWidth * 1.42f);
  // Follows collect and comes before any draw, as the batches and the instance buffer are filled
  // here.
  upload();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Our meshes wind clockwise seen from the front.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  // The map can stay when the same casters stand in the same places and the box has not moved.
  // Comparing the whole matrix also catches a turned sun.
  const bool shadowKept =
      shadowMapValid_ && shadowDrawnPrint_ == casterPrint_ && shadowDrawnFrom_ == lightViewProjection;
  // Without a sun or with shadows off, the record of the last drawn map is left as it is.
  if (sun && shadowsCast_ && !shadowKept) {
    shadowMapValid_ = true;
    shadowDrawnFrom_ = lightViewProjection;
    shadowDrawnPrint_ = casterPrint_;
    stats_.shadowMapDrawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces in the map keep the lit faces clear of their own shadow.
    glCullFace(GL_FRONT);
    glUseProgram(shadow_.id());
    glUniformMatrix4fv(shadow_.uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    drawBatches(casterBatches_);
    glCullFace(GL_BACK);
    // The lit pass goes into the scene's target again, at the scene's size and not the map's.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
  }

  glUseProgram(lit_.id());
  glUniformMatrix4fv(lit_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  setLighting(scene, view, sun, lightViewProjection, texel, sky);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  // drawBatch binds textures on the active unit, so unit 0 has to be active again or it would
  // displace the shadow map.
  glActiveTexture(GL_TEXTURE0);
  drawBatches(visibleBatches_);
  // After the opaque meshes, since marks blend with the colour already there and are tested
  // against its depth.
  drawSkidMarks(scene, viewProjection);
  // Fills the distances that drawTranslucent merges with the panes, so it has to run first.
  collectParticles(scene, view);
  drawTranslucent(viewProjection);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Fills the lit program's uniforms. That program must already be in use, since glUniform writes to
// the current one.
void GlRenderer::setLighting(RenderScene& scene, const CameraView& view, const Light* sun,
                             const glm::mat4& lightViewProjection, float texel, Color sky) {
  // Without a sun everything reads as outside the map, which lights it.
  const glm::mat4 toShadowMap = sun ? glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                          glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * lightViewProjection
                                    : glm::translate(glm::mat4(0.0f), glm::vec3(2.0f));
  // With a sun, the half scale and half shift turn clip coordinates into the 0..1 of texture
  // lookups: -1 becomes 0 and 1 stays 1.
  glUniformMatrix4fv(lit_.uniform("uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(toShadowMap));
  // Two texels in metres, so the offset grows as the map gets coarser: about 0.08 m at 2048
  // texels.
  glUniform1f(lit_.uniform("uShadowOffset"), 2.0f * texel);
  // The light shines along its forward axis, so the way to the sun is the reverse.
  const glm::vec3 toSun =
      sun ? -vec(sun->gameObject().rotation().normalized() * Vector3::forward()) : glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 sunColour = sun ? rgb(sun->color) * sun->intensity : glm::vec3(0.0f);
  // A higher base makes up for a missing sun: under a black sky the ambient light is 0.55 instead
  // of 0.3.
  const glm::vec3 ambient = (sun ? 0.3f : 0.55f) * glm::vec3(1.0f) + 0.25f * rgb(sky);
  glUniform3fv(lit_.uniform("uToSun"), 1, glm::value_ptr(toSun));
  glUniform3fv(lit_.uniform("uSunColor"), 1, glm::value_ptr(sunColour));
  glUniform3fv(lit_.uniform("uAmbient"), 1, glm::value_ptr(ambient));
  glUniform3fv(lit_.uniform("uSkyColor"), 1, glm::value_ptr(rgb(sky)));
  glUniform3fv(lit_.uniform("uEye"), 1, glm::value_ptr(vec(view.position)));
  // Fog is complete at the far plane or at 450 m, whichever is nearer, and starts at 35% of that:
  // 157.5 m for 450.
  const float fogEnd = std::min(view.farPlane, 450.0f);
  glUniform1f(lit_.uniform("uFogStart"), fogEnd * 0.35f);
  glUniform1f(lit_.uniform("uFogEnd"), fogEnd);

  // The nearest few point lights to the eye, nearest first.
  std::array<PointLight, shaders::maxPointLights> nearest{};
  int pointCount = 0;
  scene.lights.forEach([&](Light& light) {
    // A light with no intensity or range would take a slot from one that can be seen.
    if (!light.enabled || light.type != LightType::Point || light.intensity <= 0.0f || light.range <= 0.0f) return;
    const Vector3 d = light.gameObject().position() - view.position;
    const PointLight candidate{d.x * d.x + d.y * d.y + d.z * d.z, &light};
    // With the slots full, a light no nearer than the last one held is dropped; on a tie the
    // earlier light stays.
    if (pointCount == shaders::maxPointLights && candidate.distance2 >= nearest[pointCount - 1].distance2) return;
    // While there is room the list grows by one; once full, the farthest light's slot is reused.
    int at = pointCount < shaders::maxPointLights ? pointCount++ : pointCount - 1;
    // Shifts farther lights back until the candidate fits. With squared distances 4, 9 and 25
    // filling the slots, a light at 6 pushes 9 over 25, leaving 4, 6 and 9.
    for (; at > 0 && nearest[at - 1].distance2 > candidate.distance2; --at) nearest[at] = nearest[at - 1];
    nearest[at] = candidate;
  });
  std::array<glm::vec4, shaders::maxPointLights> places{};
  std::array<glm::vec3, shaders::maxPointLights> colours{};
  for (int i = 0; i < pointCount; ++i) {
    const Light& light = *nearest[i].light;
    places[i] = glm::vec4(vec(light.gameObject().position()), light.range);
    colours[i] = rgb(light.color) * light.intensity;
  }
  // The arrays go up whole, unused slots as zeros; this count says how many hold a light.
  glUniform1i(lit_.uniform("uPointCount"), pointCount);
  glUniform4fv(lit_.uniform("uPointPlaces"), shaders::maxPointLights, glm::value_ptr(places[0]));
  glUniform3fv(lit_.uniform("uPointColors"), shaders::maxPointLights, glm::value_ptr(colours[0]));
}

// Turns each renderer that can matter this frame into an item, with squared distance from the eye
// as the sort key. One that is shown and also casts goes into two lists, and so has two instances
// in the buffer.
void GlRenderer::collect(RenderScene& scene, Vector3 eye, const glm::mat4& lightView, glm::vec2 shadowCentre,
                         float shadowReach) {
  visible_.clear();
  casters_.clear();
  translucent_.clear();
  casterPrint_ = 0;
  scene.renderers.forEach([&](MeshRenderer& renderer) {
    if (!renderer.enabled || !renderer.mesh || renderer.mesh->triangleCount() == 0) return;
    const GameObject object = renderer.gameObject();
    const Vector3 scale = object.lossyScale();
    const Vector3 position = object.position();
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), vec(position)) *
                            rotationOf(object.rotation().normalized()) * glm::scale(glm::mat4(1.0f), vec(scale));
    const Bounds& bounds = renderer.mesh->bounds();
    // In the same light space as shadowCentre, so the two can be compared directly.
    const glm::vec3 centre = glm::vec3(lightView * model * glm::vec4(vec(bounds.center), 1.0f));
    // The length of the scaled extents reaches the box's corners whichever way it is turned:
    // extents of 1, 2 and 2 give 3. abs keeps a mirrored scale from mattering.
    const float radius = glm::length(vec(bounds.extents) * glm::abs(vec(scale)));
    const Material* material = renderer.sharedMaterial();
    const Color colour = material ? material->color : Color::white();
    // Written as a negation so that a NaN alpha is left out as well.
    if (!(colour.a > 0.0f)) return;
    const bool translucent = colour.a < 1.0f;
    // Only the distance across the beams counts, and translucent surfaces cast nothing.
    const bool casts = !translucent && glm::length(glm::vec2(centre) - shadowCentre) < shadowReach + radius;
    const bool shown = renderer.isVisible();
    // An object out of view is kept while it casts, since its shadow may fall where the camera
    // looks. The rest leave before the resources are asked for their mesh or texture.
    if (!casts && !shown) return;
    const Vector3 away = position - eye;
    // The mesh's address groups batches and enters the fingerprint, so it has to hold still while
    // items and a kept shadow map depend on it.
    Item item{&resources_->mesh(renderer.mesh),
              resources_->texture(material ? material->texture : nullptr),
              away.x * away.x + away.y * away.y + away.z * away.z,
              {}};
    std::memcpy(item.instance.model, glm::value_ptr(model), sizeof(item.instance.model));
    item.instance.color[0] = colour.r;
    item.instance.color[1] = colour.g;
    item.instance.color[2] = colour.b;
    item.instance.color[3] = colour.a;
    if (shown) (translucent ? translucent_ : visible_).push_back(item);
    if (casts) {
      casters_.push_back(item);
      // Adding makes the order of casters irrelevant; both the sum and the list start afresh each
      // frame.
      casterPrint_ += fingerprint(item.mesh, item.instance.model);
    }
  });
}

// The batches come first because making them sorts the items, and the instances must be appended
// in that sorted order. The offsets follow the order of the appends: with 3 visible items and 2
// casters, casters start at 3 and translucent items at 5.
void GlRenderer::upload() {
  instances_.clear();
  makeBatches(visible_, 0, visibleBatches_);
  makeBatches(casters_, visible_.size(), casterBatches_);
  makeBlendedBatches(translucent_, visible_.size() + casters_.size(), translucentBatches_);
  for (const Item& item : visible_) instances_.push_back(item.instance);
  for (const Item& item : casters_) instances_.push_back(item.instance);
  for (const Item& item : translucent_) instances_.push_back(item.instance);
  streamArray(instanceBuffer_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(InstanceData));
}

// Sorting by mesh and then texture brings items that can share a draw together. Within a run the
// nearest come first, so the depth test can reject more of what they hide.
void GlRenderer::makeBatches(std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches) {
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.texture != b.texture ? a.texture < b.texture : a.distance2 < b.distance2;
  });
  groupRuns(items, first, batches);
}

void GlRenderer::makeBlendedBatches(std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches) {
  // Blending needs farthest first, so mesh and texture have no say here and equal ones join only
  // when they happen to be neighbours.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance2 > b.distance2; });
  groupRuns(items, first, batches);
}

// Joins neighbours with the same mesh and texture into one batch. Items A, A, B with first = 3
// become A from 3 with count 2 and B from 5 with count 1. Items are not reordered, so A, B, A
// stays three batches.
void GlRenderer::groupRuns(const std::vector<Item>& items, std::size_t first, std::vector<Batch>& batches) {
  batches.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (batches.empty() || batches.back().mesh != items[i].mesh || batches.back().texture != items[i].texture) {
      batches.push_back({items[i].mesh, items[i].texture, first + i, 0});
    }
    ++batches.back().count;
  }
}

void GlRenderer::drawBatches(const std::vector<Batch>& batches) {
  // Carried from batch to batch, so that a texture shared by neighbours is bound once.
  GLuint boundTexture = 0;
  for (const Batch& batch : batches) drawBatch(batch, boundTexture);
}

// Draws one run of instances with the program in use, which the caller chooses. The attributes are
// pointed anew for each batch, as one mesh's vertex array may serve several runs at different
// places in the buffer.
void GlRenderer::drawBatch(const Batch& batch, GLuint& boundTexture) {
  // Bound before the pointers are set, since the vertex array is what records them.
  glBindVertexArray(batch.mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  pointInstanceAttributes(batch.first);
  if (batch.texture != boundTexture) {
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    boundTexture = batch.texture;
  }
  glDrawElementsInstanced(GL_TRIANGLES, batch.mesh->indexCount, GL_UNSIGNED_INT, nullptr, batch.count);
  ++stats_.draws;
  stats_.triangles += batch.mesh->indexCount / 3 * batch.count;
}

void GlRenderer::drawSkidMarks(RenderScene& scene, const glm::mat4& viewProjection) {
  skidVertices_.clear();
  scene.skidMarks.forEach([this](SkidMarks& marks) {
    for (const SkidSegment& segment : marks.segments()) {
      const float alpha = marks.opacity(segment);
      if (alpha <= 0.0f) continue;
      const glm::vec3 start = vec(segment.start);
      const glm::vec3 end = vec(segment.end);
      const glm::vec3 normal = vec(segment.normal);
      // At right angles to both the normal and the direction of travel, so the mark lies flat on
      // its surface.
      const glm::vec3 across = glm::cross(normal, end - start);
      const float length = glm::length(across);
      // A segment without length, or one running along its normal, has no sideways direction, and
      // the division below would fail. The negated test drops NaN too.
      if (!(length > 1e-6f)) continue;
      // Half the width to each side: a mark 0.2 m wide reaches 0.1 m either way.
      const glm::vec3 side = across / length * (segment.width * 0.5f);
      const glm::vec3 lift = normal * skidLift;
      const glm::vec3 corners[6] = {start - side, start + side, end + side, start - side, end + side, end - side};
      for (const glm::vec3& c : corners) {
        skidVertices_.insert(skidVertices_.end(), {c.x + lift.x, c.y + lift.y, c.z + lift.z, alpha * 0.85f});
      }
      ++stats_.skidQuads;
    }
  });
  if (skidVertices_.empty()) return;
  glBindVertexArray(skidArray_);
  streamArray(skidBuffer_, skidCapacity_, skidVertices_.data(), skidVertices_.size() * sizeof(float));
  glUseProgram(skid_.id());
  glUniformMatrix4fv(skid_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3f(skid_.uniform("uColor"), skidColour.r, skidColour.g, skidColour.b);
  // Marks lie either way round, and never hide what is behind them.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Nearer in depth as well as lifted: far off, at a grazing angle, the lift alone is less than
  // the depth buffer tells apart, and the mark would break up into the surface under it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  // Four floats make a vertex, so one segment's 24 floats give 6 vertices. All marks go in a
  // single draw.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(skidVertices_.size() / 4));
  ++stats_.draws;
  // Blending, depth writes and culling go back to how the mesh passes left them; drawTranslucent
  // relies on culling being on for its panes.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

// Merges two lists already sorted farthest first, panes and puffs. For panes at squared distances
// 100, 64 and 9 in one batch and puffs at 81 and 16, the draws run 100, 81, 64, 16, 9.
void GlRenderer::drawTranslucent(const glm::mat4& viewProjection) {
  if (translucentBatches_.empty() && particleDistances_.empty()) return;
  // Goes before the merge, because it empties the distances when puffs cannot be drawn; the panes
  // then go on alone.
  uploadParticles(viewProjection);
  // Seen through, so they hide nothing behind them, not even one another: the panes and the
  // puffs go together, farthest first, a batch split where puffs come between its panes.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Batches count from the start of the instance buffer, translucent_ from its own; base is the
  // difference.
  const std::size_t base = visible_.size() + casters_.size();
  std::size_t particle = 0;
  const auto particlesBeyond = [&](float distance2) {
    // Draws the puffs still waiting that lie farther than the given distance, and moves particle
    // past them.
    const std::size_t from = particle;
    while (particle < particleDistances_.size() && particleDistances_[particle] > distance2) ++particle;
    drawParticles(from, particle);
  };
  for (const Batch& batch : translucentBatches_) {
    std::size_t from = batch.first - base;
    const std::size_t end = from + static_cast<std::size_t>(batch.count);
    while (from < end) {
      particlesBeyond(translucent_[from].distance2);
      // At least one pane is taken each round, so the loop ends. The run then grows while no
      // waiting puff is farther than the next pane.
      std::size_t to = from + 1;
      while (to < end &&
             (particle == particleDistances_.size() || translucent_[to].distance2 >= particleDistances_[particle])) {
        ++to;
      }
      // Puffs drawn in between switch the program. The lit uniforms set earlier in the frame are
      // still held by this one.
      glUseProgram(lit_.id());
      // Starting from 0 makes the pane bind its texture again, since puffs leave their sprite on
      // the same unit.
      GLuint boundTexture = 0;
      drawBatch({batch.mesh, batch.texture, base + from, static_cast<GLsizei>(to - from)}, boundTexture);
      from = to;
    }
  }
  // Below any squared distance, so it draws all the puffs that remain, even one exactly at the
  // eye.
  particlesBeyond(-1.0f);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Builds a camera-facing square for each live particle, farthest first. Entry i of
// particleDistances_ belongs to vertices 6i to 6i + 5, which is how drawParticles finds them, so
// both are added only for puffs that are kept.
void GlRenderer::collectParticles(RenderScene& scene, const CameraView& view) {
  sortedParticles_.clear();
  particleVertices_.clear();
  particleDistances_.clear();
  const Vector3 eye = view.position;
  scene.particles.forEach([&](ParticleEmitter& emitter) {
    for (const Particle& p : emitter.live()) {
      const Vector3 away = p.position - eye;
      // Points into the emitter's own particles, and is read only further down in this call.
      sortedParticles_.push_back({away.x * away.x + away.y * away.y + away.z * away.z, &p});
    }
  });
  std::sort(sortedParticles_.begin(), sortedParticles_.end(),
            [](const SortedParticle& a, const SortedParticle& b) { return a.distance2 > b.distance2; });
  const glm::vec3 right = vec(view.rotation * Vector3::right());
  const glm::vec3 up = vec(view.rotation * Vector3::up());
  // Two triangles, with corners in 0..1 that also serve as sprite coordinates.
  constexpr float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (const SortedParticle& sorted : sortedParticles_) {
    const Particle& p = *sorted.particle;
    const float alpha = ParticleEmitter::opacity(p);
    // A puff this thin no longer shows, yet at its largest it would cost the most to fill.
    if (!(alpha > faintestParticle)) continue;
    const float half = ParticleEmitter::size(p) * 0.5f;
    // Pulled towards the eye by its own radius, a sprite low over the road stays clear of it
    // instead of being cut along a hard line where it would pass into it.
    const glm::vec3 toEye = vec(eye) - vec(p.position);
    const float eyeDistance = glm::length(toEye);
    // At most half the way to the eye, so a large puff close by is not pulled past it: one of size
    // 4 at 1 m moves 0.5 m, not 2.
    const float pull = std::min(half, eyeDistance * 0.5f);
    // A puff almost at the eye has no usable direction and stays where it is.
    const glm::vec3 centre = vec(p.position) + (eyeDistance > 1e-4f ? toEye / eyeDistance * pull : glm::vec3(0.0f));
    for (const auto& c : corners) {
      // Takes a corner from 0..1 to -1..1, so the square reaches half a size each way from its
      // centre.
      const glm::vec3 at = centre + (right * (c[0] * 2.0f - 1.0f) + up * (c[1] * 2.0f - 1.0f)) * half;
      particleVertices_.push_back({{at.x, at.y, at.z}, {c[0], c[1]}, {p.colour.r, p.colour.g, p.colour.b, alpha}});
    }
    // The distance of the particle itself, before the pull, on the same scale as the panes'
    // distances.
    particleDistances_.push_back(sorted.distance2);
    ++stats_.particles;
  }
}

// Sends the frame's puffs to the buffer once, for however many drawParticles calls follow.
void GlRenderer::uploadParticles(const glm::mat4& viewProjection) {
  if (particleVertices_.empty() || !particle_.valid()) {
    // The distances drive the merge, so emptying them keeps drawParticles from being called with
    // anything to draw.
    particleDistances_.clear();
    return;
  }
  streamArray(particleBuffer_, particleCapacity_, particleVertices_.data(),
              particleVertices_.size() * sizeof(ParticleVertex));
  glUseProgram(particle_.id());
  glUniformMatrix4fv(particle_.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
}

// Draws puffs from up to but not including to, six vertices each: 2 to 5 starts at vertex 12 and
// takes 18.
void GlRenderer::drawParticles(std::size_t from, std::size_t to) {
  // The merge often finds no puff between two panes; returning here spares the state changes.
  if (from >= to) return;
  glUseProgram(particle_.id());
  glBindVertexArray(particleArray_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, particleSprite_);
  // Sprites are drawn whichever way they wind.
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(from * 6), static_cast<GLsizei>((to - from) * 6));
  ++stats_.draws;
  stats_.triangles += static_cast<int>((to - from) * 2);
  // Panes drawn next expect their back faces to be culled.
  glEnable(GL_CULL_FACE);
}

}  // namespace cd::engine
