#include "engine/render/quality.h"

#include <cmath>

namespace cd::engine {

namespace {
GraphicsQuality chosenQuality = GraphicsQuality::Auto;
AutoQuality measurement;
}  // namespace

GraphicsQuality AutoQuality::levelFor(float meanFrameSeconds) {
  if (meanFrameSeconds <= 1.0f / 45.0f) return GraphicsQuality::High;
  if (meanFrameSeconds <= 1.0f / 28.0f) return GraphicsQuality::Medium;
  return GraphicsQuality::Low;
}

void AutoQuality::frame(float seconds) {
  if (chosen_ || !std::isfinite(seconds) || seconds <= 0.0f) return;
  if (settled_ < settleSeconds) {
    settled_ += seconds;
    return;
  }
  measured_ += seconds;
  ++frames_;
  if (measured_ >= measureSeconds) chosen_ = levelFor(measured_ / static_cast<float>(frames_));
}

void noteFrameTime(float seconds) {
  if (chosenQuality == GraphicsQuality::Auto) measurement.frame(seconds);
}

}  // namespace cd::engine

namespace cd {

void Graphics::setQuality(GraphicsQuality quality) {
  engine::chosenQuality = quality;
  if (quality == GraphicsQuality::Auto) engine::measurement = {};
}

GraphicsQuality Graphics::quality() { return engine::chosenQuality; }

GraphicsQuality Graphics::levelInForce() {
  if (engine::chosenQuality != GraphicsQuality::Auto) return engine::chosenQuality;
  // Until measured, the picture is the one a fast machine gets.
  return engine::measurement.chosen().value_or(GraphicsQuality::High);
}

QualitySettings Graphics::settingsFor(GraphicsQuality level) {
  switch (level) {
    case GraphicsQuality::Low: return {0, 0.7f, 0.3f};
    case GraphicsQuality::High: return {2048, 1.0f, 1.0f};
    case GraphicsQuality::Medium:
    case GraphicsQuality::Auto: break;
  }
  return {1024, 0.85f, 0.6f};
}

}  // namespace cd
