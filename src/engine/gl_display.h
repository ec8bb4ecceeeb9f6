#pragma once
// What a run that draws holds: the OpenGL context, the renderer it puts in the render system,
// and the screen that keeps and shows each frame.

#include <memory>
#include <string>

#include "engine/gl_context.h"
#include "engine/gl_renderer.h"
#include "engine/gl_screen.h"
#include "engine/render_system.h"

namespace cd::engine {

class GlDisplay {
 public:
  /// Opens the context and hands the render system an OpenGL renderer; nullptr with error
  /// set to one line when there is no OpenGL 3.3 context to be had.
  static std::unique_ptr<GlDisplay> open(RenderSystem& render, const GlContextOptions& options, std::string& error);
  /// Gives the render system back its headless renderer while the context still exists.
  ~GlDisplay();
  GlDisplay(const GlDisplay&) = delete;
  GlDisplay& operator=(const GlDisplay&) = delete;

  GlContext& context() { return *context_; }
  GlRenderer& renderer() { return *renderer_; }
  GlScreen& screen() { return *screen_; }

 private:
  GlDisplay(RenderSystem& render, std::unique_ptr<GlContext> context);

  RenderSystem& render_;
  std::unique_ptr<GlContext> context_;
  GlRenderer* renderer_ = nullptr;  // owned by the render system
  std::unique_ptr<GlScreen> screen_;
};

}  // namespace cd::engine
