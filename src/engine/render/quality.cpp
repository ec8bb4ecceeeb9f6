/*
 * Keeps the process-wide quality choice and, while it is Auto, feeds drawing times into a
 * measurement that settles on a level. noteFrameTime drives the measurement, and Graphics reports
 * the level being tried until one is chosen. The state is plain globals without locking, so calls
 * must not overlap across threads.
 */
#include "engine/render/quality.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "platform/log.h"

namespace cd::engine {

namespace {
GraphicsQuality chosenQuality = GraphicsQuality::Auto;
AutoQuality measurement;

const char* levelName(GraphicsQuality level) {
  switch (level) {
    case GraphicsQuality::Low: return "Low";
    case GraphicsQuality::Medium: return "Medium";
    case GraphicsQuality::High: return "High";
    case GraphicsQuality::Auto: break;
  }
  return "Auto";
}

// Valid as an index only for Low, Medium and High; measured turns Auto away before calling it.
std::size_t slotOf(GraphicsQuality level) { return static_cast<std::size_t>(level); }
}  // namespace

void AutoQuality::frame(float seconds) {
  if (chosen_ || !std::isfinite(seconds) || seconds <= 0.0f) return;
  // The first 30 calls give -30 to -1 and are dropped, call 31 fills slot 0 and call 120 fills
  // slot 89, which completes the level.
  const int at = seen_++ - settleFrames;
  if (at < 0) return;
  frames_[static_cast<std::size_t>(at)] = seconds;
  if (at + 1 < measureFrames) return;
  // Rounds the rank up: (90 * 95 + 99) / 100 is 86, so this is the 86th smallest time at index 85,
  // and the four above it cannot sway the choice.
  auto p95 = frames_.begin() + (measureFrames * 95 + 99) / 100 - 1;
  // This reorders frames_, which does no harm because the next level overwrites every slot before
  // it is read.
  std::nth_element(frames_.begin(), p95, frames_.end());
  percentile95_[slotOf(trying_)] = *p95;
  // Low is accepted even over budget, as there is nothing below it to try.
  if (*p95 <= budgetSeconds || trying_ == GraphicsQuality::Low) {
    chosen_ = trying_;
    return;
  }
  trying_ = trying_ == GraphicsQuality::High ? GraphicsQuality::Medium : GraphicsQuality::Low;
  seen_ = 0;
}

float AutoQuality::measured(GraphicsQuality level) const {
  return level == GraphicsQuality::Auto ? 0.0f : percentile95_[slotOf(level)];
}

void noteFrameTime(float seconds) {
  if (chosenQuality != GraphicsQuality::Auto || measurement.chosen()) return;
  measurement.frame(seconds);
  // Only the call that completes the measurement gets past here; later ones return at the top, so
  // the choice is logged once.
  if (!measurement.chosen()) return;
  std::string tried;
  for (GraphicsQuality level : {GraphicsQuality::High, GraphicsQuality::Medium, GraphicsQuality::Low}) {
    if (const float s = measurement.measured(level); s > 0.0f) {
      tried += fmt::format("{}{} {:.1f} ms", tried.empty() ? "" : ", ", levelName(level), s * 1e3f);
    }
  }
  auto* runtime = Runtime::current();
  if (!runtime) return;
  runtime->logDrawing(LogLevel::Info, fmt::format("graphics quality Auto chose {}: drawing at the 95th percentile {} (budget {:.1f} ms)",
                        levelName(*measurement.chosen()), tried, AutoQuality::budgetSeconds * 1e3f));
}

}  // namespace cd::engine

namespace cd {

void Graphics::setQuality(GraphicsQuality quality) {
  engine::chosenQuality = quality;
  // Choosing Auto again discards any earlier result and starts over from High.
  if (quality == GraphicsQuality::Auto) engine::measurement = {};
}

GraphicsQuality Graphics::quality() { return engine::chosenQuality; }

GraphicsQuality Graphics::levelInForce() {
  if (engine::chosenQuality != GraphicsQuality::Auto) return engine::chosenQuality;
  // While measuring, the level under trial must really be drawn, or its times would describe
  // another one.
  return engine::measurement.chosen().value_or(engine::measurement.trying());
}

QualitySettings Graphics::settingsFor(GraphicsQuality level) {
  switch (level) {
    case GraphicsQuality::Low: return {0, 0.7f, 0.3f};
    case GraphicsQuality::High: return {2048, 1.0f, 1.0f};
    // Auto itself gets Medium's values; pass levelInForce() to get those of the level Auto is
    // using.
    case GraphicsQuality::Medium:
    case GraphicsQuality::Auto: break;
  }
  return {1024, 0.85f, 0.6f};
}

}  // namespace cd
