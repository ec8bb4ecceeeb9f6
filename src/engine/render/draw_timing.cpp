/*
 * Adds up the wall-clock time of drawing scopes until takeDrawnSeconds reads and clears it. One
 * total serves the whole process, without a lock, and nested scopes would count their shared time
 * twice.
 */
#include "engine/render/draw_timing.h"

#include "engine/core/runtime.h"

namespace cd::engine {

namespace {
double drawnSeconds = 0.0;
}  // namespace

// The headless renderer's empty pass is no drawing.
DrawScope::DrawScope() {
  auto* runtime = Runtime::current();
  draws_ = runtime && !runtime->config().headless;
  if (!draws_) return;
  begin_ = std::chrono::steady_clock::now();
  timing_ = runtime->drawTiming();
  if (timing_) timing_->drawBegan();
}

DrawScope::~DrawScope() {
  if (timing_) timing_->drawEnded();
  // Taken after drawEnded, so that call's time counts too.
  if (draws_) drawnSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
}

float DrawScope::takeDrawnSeconds() {
  const auto seconds = static_cast<float>(drawnSeconds);
  drawnSeconds = 0.0;
  return seconds;
}

}  // namespace cd::engine
