#pragma once
// A linked OpenGL shader program, owned.

#include <epoxy/gl.h>

#include <string>

namespace cd::engine {

class GlProgram {
 public:
  GlProgram() = default;
  /// Compiles and links; on a failure logs one error line naming the program and stays empty.
  GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace cd::engine
