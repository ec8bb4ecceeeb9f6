#include "engine/render/draw_timing.h"

#include "engine/core/runtime.h"

namespace cd::engine {

// The headless renderer's empty pass is no drawing.
DrawScope::DrawScope() {
  if (auto* runtime = Runtime::current(); runtime && !runtime->config().headless) timing_ = runtime->drawTiming();
  if (timing_) timing_->drawBegan();
}

DrawScope::~DrawScope() {
  if (timing_) timing_->drawEnded();
}

}  // namespace cd::engine
