/*
 * Turns meshes and textures held in memory into GL objects and hands the same object back for as
 * long as its owner lives. A lookup goes by address and then checks the weak owner; a miss first
 * deletes the GL objects of expired owners, then uploads and stores the new one. The GL context
 * must be current for all of this, the destructor included. A miss also changes GL bindings: a new
 * texture stays bound to the active unit, and a mesh upload ends with no vertex array bound.
 */
#include "engine/render/gl/resources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cd::engine {

namespace {

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
};

// With a buffer bound, GL takes the pointer argument as a byte offset into it, here 0, 12 and 24
// for the three vertex fields.
const void* offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

GLuint uploadTexture(int width, int height, const std::vector<std::uint8_t>& rgba, TextureWrap wrap) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows from the bottom up, as the texture holds them.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The minifying filter below reads mipmaps; without the smaller levels the texture would be
  // incomplete and not sample properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  const GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
// 255.
std::uint8_t channel(float value) { return static_cast<std::uint8_t>(math::clamp01(value) * 255.0f + 0.5f); }

}  // namespace

GlResources::GlResources(GLuint instanceBuffer) : instanceBuffer_(instanceBuffer) {
  white_ = uploadTexture(1, 1, {255, 255, 255, 255}, TextureWrap::Clamp);
}

GlResources::~GlResources() {
  for (auto& [key, entry] : meshes_) release(entry.gpu);
  for (auto& [key, entry] : textures_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
}

// The mesh must not be null. The reference stays valid while the entry is kept, since an
// unordered_map does not move its elements when it grows.
const GpuMesh& GlResources::mesh(const std::shared_ptr<const Mesh>& mesh) {
  if (auto found = meshes_.find(mesh.get()); found != meshes_.end() && !found->second.owner.expired()) {
    return found->second.gpu;
  }
  // New meshes come with a new scene: the old scene's are let go of then.
  std::erase_if(meshes_, [](const auto& kept) {
    // GpuMesh is only a set of GL names, so erasing an entry without this release would leak them.
    if (!kept.second.owner.expired()) return false;
    release(kept.second.gpu);
    return true;
  });
  MeshEntry& entry = meshes_[mesh.get()];
  entry.owner = mesh;
  entry.gpu = upload(*mesh);
  return entry.gpu;
}

GLuint GlResources::texture(const std::shared_ptr<const Texture>& texture) {
  // The upload reads width * height pixels, so a 4 by 4 texture must hold exactly 16. Widening
  // before the multiplication keeps large sizes from overflowing int.
  if (!texture || texture->width <= 0 || texture->height <= 0 ||
      texture->pixels.size() != static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height)) {
    return white_;
  }
  if (auto found = textures_.find(texture.get()); found != textures_.end() && !found->second.owner.expired()) {
    return found->second.id;
  }
  std::erase_if(textures_, [](const auto& kept) {
    if (!kept.second.owner.expired()) return false;
    glDeleteTextures(1, &kept.second.id);
    return true;
  });
  std::vector<std::uint8_t> rgba;
  rgba.reserve(texture->pixels.size() * 4);
  for (const Color& c : texture->pixels) {
    rgba.insert(rgba.end(), {channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
  }
  TextureEntry& entry = textures_[texture.get()];
  entry.owner = texture;
  entry.id = uploadTexture(texture->width, texture->height, rgba, texture->wrap);
  return entry.id;
}

GpuMesh GlResources::upload(const Mesh& mesh) {
  std::vector<Vertex> vertices(mesh.positions().size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vector3 p = mesh.positions()[i];
    // Missing normals point up and missing uvs are zero, so shorter arrays are never read past
    // their end.
    const Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::up();
    const Vector2 uv = i < mesh.uvs().size() ? mesh.uvs()[i] : Vector2{};
    vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
  }
  GpuMesh gpu;
  gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, uv)));
  glGenBuffers(1, &gpu.indices);
  // The vertex array records this binding, so it must be bound here and unbound before the index
  // buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // The instance attributes; each draw points them at its own run of the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Four matrix columns and the colour, advancing once per instance instead of once per vertex.
  for (GLuint a = 3; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return gpu;
}

void GlResources::release(const GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(1, &gpu.vertices);
  glDeleteBuffers(1, &gpu.indices);
}

}  // namespace cd::engine
