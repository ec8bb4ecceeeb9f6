/*
 * Ties an OpenGL context, a renderer and a screen to a render system for as long as the display
 * lives.
 */
#include "engine/gl_display.h"

namespace cd::engine {

std::unique_ptr<GlDisplay> GlDisplay::open(RenderSystem& render, const GlContextOptions& options, std::string& error) {
  auto context = GlContext::create(options, error);
  if (!context) return nullptr;
  return std::unique_ptr<GlDisplay>(new GlDisplay(render, std::move(context)));
}

GlDisplay::GlDisplay(RenderSystem& render, std::unique_ptr<GlContext> context)
    : render_(render), context_(std::move(context)) {
  auto renderer = std::make_unique<GlRenderer>(*context_);
  // Taken before the move below, which leaves the local unique_ptr empty and the render system as
  // owner.
  renderer_ = renderer.get();
  render_.setRenderer(std::move(renderer));
  screen_ = std::make_unique<GlScreen>(*context_);
}

GlDisplay::~GlDisplay() {
  screen_.reset();
  render_.setRenderer(std::make_unique<HeadlessRenderer>());
}

}  // namespace cd::engine
