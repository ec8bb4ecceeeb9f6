/*
 * Hooks the UI painter into the runtime's frame: open makes a painter in the GL context, the
 * constructor registers the layer and present paints through it. The UI system and the context are
 * borrowed and must outlive the layer.
 */
#include "engine/ui/layer.h"

#include "engine/render/draw_timing.h"

namespace cd::engine {

std::unique_ptr<UiLayer> UiLayer::open(UiSystem& ui, GlContext& context, std::string& error) {
  context.makeCurrent();
  auto painter = UiPainter::create(error);
  if (!painter) return nullptr;
  return std::unique_ptr<UiLayer>(new UiLayer(ui, context, std::move(painter)));
}

UiLayer::UiLayer(UiSystem& ui, GlContext& context, std::unique_ptr<UiPainter> painter)
    : ui_(ui), context_(context), painter_(std::move(painter)) {
  if (auto* runtime = Runtime::current()) runtime->addSubsystem(this);
}

UiLayer::~UiLayer() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  // The painter is destroyed after this body and deletes GL objects, so the context must be
  // current by then.
  context_.makeCurrent();
}

void UiLayer::present() {
  const DrawScope drawing;
  painter_->paint(ui_, context_.drawableWidth(), context_.drawableHeight());
}

}  // namespace cd::engine
