#pragma once
// An SDL window holding an OpenGL 3.3 core context, functions loaded through epoxy. Shown for
// play, hidden for runs without a display (SDL_VIDEODRIVER=offscreen renders through EGL with
// no X server). The window loop, the renderer and the UI drawing share the one context.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/gl/window_server_size.h"

struct SDL_Window;

namespace cd::engine {

struct GlContextOptions {
  int width = 1280;
  int height = 720;
  bool visible = true;     ///< false: a hidden window
  bool offscreen = false;  ///< SDL's offscreen driver (EGL, no display at all); the window is hidden
  bool vsync = true;
  bool fullscreen = false;
  std::string title = "citydrift";
};

class GlContext {
 public:
  /// A window and its current context, or nullptr with error set to one line saying why.
  static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  void makeCurrent();
  void swap();
  /// The size in pixels drawn into, which a high-density display makes larger than the window's.
  /// On an X server it is the size the server last gave (see refreshSize).
  int drawableWidth() const { return sizes()[0]; }
  int drawableHeight() const { return sizes()[1]; }
  /// The window's size in points, what pointer events are measured in.
  int windowWidth() const { return sizes()[2]; }
  int windowHeight() const { return sizes()[3]; }
  /// Asks the display server for the window's size again, where SDL's record can fall behind
  /// (see window_server_size.h); true when a size above changed since the last call.
  bool refreshSize();
  SDL_Window* window() const { return window_; }
  /// The SDL_GLContext, for the UI drawing's backend.
  void* nativeContext() const { return context_; }

 private:
  GlContext(SDL_Window* window, void* context) : window_(window), context_(context) {}
  /// Drawable width and height, then the window's.
  std::array<int, 4> sizes() const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::optional<ServerSize> serverSize_;
  std::array<int, 4> lastSizes_{};
};

}  // namespace cd::engine
