/*
 * Compiles a vertex and a fragment shader and links them into one program. Each failure is logged
 * with the program's name and leaves the id at 0, which callers see through valid().
 */
#include "engine/render/gl/program.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace cd::engine {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length counts the closing null, which becomes a space below. With no log the text is a
  // single space.
  std::string text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  // One line: the driver's message may run over several.
  for (char& c : text) {
    if (c == '\n' || c == '\0') c = ' ';
  }
  return text;
}

GLuint compile(const std::string& name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + infoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Both stages are compiled even if the first fails, so one run logs the errors of both.
GlProgram::GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vertex && fragment) {
    id_ = glCreateProgram();
    glAttachShader(id_, vertex);
    glAttachShader(id_, fragment);
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::error("shader " + name + " does not link: " + infoLog(id_, true));
      glDeleteProgram(id_);
      id_ = 0;
    }
  }
  // A shader still attached is only marked here and goes with its program. Zero, from a failed
  // compile, is ignored.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    // The old program goes first, or it would leak; the self-move test keeps this from deleting
    // the one being moved.
    glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

}  // namespace cd::engine
