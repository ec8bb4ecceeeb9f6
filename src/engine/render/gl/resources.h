#pragma once
// Meshes and textures on the GPU, uploaded the first time they are drawn and kept while the
// scene holds them: scenes share a few meshes among many renderers, so the cache stays small.

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/render.h"

namespace cd::engine {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertices = 0;
  GLuint indices = 0;
  GLsizei indexCount = 0;
};

class GlResources {
 public:
  /// The instance attributes (3..7) of every mesh's vertex array read this buffer.
  explicit GlResources(GLuint instanceBuffer);
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  const GpuMesh& mesh(const std::shared_ptr<const Mesh>& mesh);
  /// White for no texture, so that every draw samples one.
  GLuint texture(const std::shared_ptr<const Texture>& texture);
  /// Meshes on the GPU now.
  std::size_t meshCount() const { return meshes_.size(); }

 private:
  // The address alone could be a new mesh's once the old one is gone: the owner tells.
  struct MeshEntry {
    std::weak_ptr<const Mesh> owner;
    GpuMesh gpu;
  };
  struct TextureEntry {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
  };

  GpuMesh upload(const Mesh& mesh);
  static void release(const GpuMesh& gpu);

  GLuint instanceBuffer_;
  GLuint white_ = 0;
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
};

/// One instance as the shaders read it: the model matrix's columns, then the colour.
struct InstanceData {
  float model[16];
  float color[4];
};

}  // namespace cd::engine
