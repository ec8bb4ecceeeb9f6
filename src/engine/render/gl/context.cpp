/*
 * Opens an SDL window with an OpenGL 3.3 core context and tracks its size. create undoes what it
 * has already opened on each failing path, so a GlContext exists only when every step has
 * succeeded. Sizes come from the display server when it gave one at the last refreshSize,
 * otherwise from SDL.
 */
#include "engine/render/gl/context.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace cd::engine {

namespace {
std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }
}  // namespace

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& options, std::string& error) {
  // SDL picks its video driver while starting up, so the hint has to come first.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = sdlError("cannot start SDL's video");
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  flags |= options.visible && !options.offscreen ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (!window) {
    // The message is read before the clean-up, whose own SDL calls could replace it.
    error = sdlError("cannot open a window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = sdlError("cannot create an OpenGL 3.3 core context");
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // epoxy gives ten times the major version plus the minor, so 3.3 reads as 33.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3";
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Offscreen drivers may refuse a swap interval; the frame then simply is not paced.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  auto made = std::unique_ptr<GlContext>(new GlContext(window, context));
  // Records the first sizes, so that the next refreshSize reports only a change since creation.
  made->refreshSize();
  return made;
}

// Undone in the reverse order of create: the context goes before its window, and the window before
// SDL's video.
GlContext::~GlContext() {
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

// An X server's windows are measured in pixels, points and drawable alike.
std::array<int, 4> GlContext::sizes() const {
  if (serverSize_) return {serverSize_->width, serverSize_->height, serverSize_->width, serverSize_->height};
  std::array<int, 4> s{};
  SDL_GL_GetDrawableSize(window_, &s[0], &s[1]);
  SDL_GetWindowSize(window_, &s[2], &s[3]);
  return s;
}

bool GlContext::refreshSize() {
  serverSize_ = windowServerSize(window_);
  const std::array<int, 4> now = sizes();
  const bool changed = now != lastSizes_;
  lastSizes_ = now;
  return changed;
}

}  // namespace cd::engine
