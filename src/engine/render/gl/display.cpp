/*
 * Ties an OpenGL context to the render system for as long as a display exists. The renderer
 * belongs to the render system, and the display keeps only a plain pointer to it.
 */
#include "engine/render/gl/display.h"

namespace cd::engine {

std::unique_ptr<GlDisplay> GlDisplay::open(RenderSystem& render, const GlContextOptions& options, std::string& error) {
  auto context = GlContext::create(options, error);
  if (!context) return nullptr;
  // Taken before the move, since the order in which the arguments are evaluated is not fixed.
  GlContext& held = *context;
  return std::unique_ptr<GlDisplay>(new GlDisplay(render, held, std::move(context)));
}

std::unique_ptr<GlDisplay> GlDisplay::over(RenderSystem& render, GlContext& context) {
  context.makeCurrent();
  return std::unique_ptr<GlDisplay>(new GlDisplay(render, context, nullptr));
}

GlDisplay::GlDisplay(RenderSystem& render, GlContext& context, std::unique_ptr<GlContext> owned)
    : render_(render), owned_(std::move(owned)), context_(context) {
  auto renderer = std::make_unique<GlRenderer>(context_);
  renderer_ = renderer.get();
  render_.setRenderer(std::move(renderer));
  screen_ = std::make_unique<GlScreen>(context_);
}

GlDisplay::~GlDisplay() {
  screen_.reset();
  // Replacing the renderer here, before the members go, leaves an owned context alive for its
  // clean-up.
  render_.setRenderer(std::make_unique<HeadlessRenderer>());
}

}  // namespace cd::engine
