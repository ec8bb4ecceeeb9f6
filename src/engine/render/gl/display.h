#pragma once
// What a run that draws holds: the OpenGL context (its own offscreen, the game window's in a
// window), the renderer it puts in the render system, and the screen that keeps and shows
// each frame: the one swap of a frame.

#include <memory>
#include <string>

#include "engine/render/gl/context.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/screen.h"
#include "engine/render/system.h"

namespace cd::engine {

class GlDisplay {
 public:
  /// Opens the context and hands the render system an OpenGL renderer; nullptr with error
  /// set to one line when there is no OpenGL 3.3 context to be had.
  static std::unique_ptr<GlDisplay> open(RenderSystem& render, const GlContextOptions& options, std::string& error);
  /// The same over a context someone else holds (the game window's), which must outlive it.
  static std::unique_ptr<GlDisplay> over(RenderSystem& render, GlContext& context);
  /// Gives the render system back its headless renderer while the context still exists.
  ~GlDisplay();
  GlDisplay(const GlDisplay&) = delete;
  GlDisplay& operator=(const GlDisplay&) = delete;

  GlContext& context() { return context_; }
  GlRenderer& renderer() { return *renderer_; }
  GlScreen& screen() { return *screen_; }

 private:
  GlDisplay(RenderSystem& render, GlContext& context, std::unique_ptr<GlContext> owned);

  RenderSystem& render_;
  std::unique_ptr<GlContext> owned_;  // empty over someone else's context
  GlContext& context_;
  GlRenderer* renderer_ = nullptr;  // owned by the render system
  std::unique_ptr<GlScreen> screen_;
};

}  // namespace cd::engine
