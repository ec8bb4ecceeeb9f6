#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render.h"

namespace cd {

namespace {

/// The two texels one axis blends and how far toward the second, at coordinate t.
struct Taps {
  int first = 0;
  int second = 0;
  float weight = 0.0f;
};

Taps tapsAt(float t, int size, TextureWrap wrap) {
  if (!std::isfinite(t)) t = 0.0f;
  // Tiling needs only the fraction; taking it first keeps far coordinates exact enough.
  t = wrap == TextureWrap::Repeat ? t - std::floor(t) : math::clamp01(t);
  const float f = t * static_cast<float>(size) - 0.5f;
  const float lower = std::floor(f);
  Taps taps{static_cast<int>(lower), static_cast<int>(lower) + 1, f - lower};
  if (wrap == TextureWrap::Repeat) {
    taps.first = (taps.first % size + size) % size;
    taps.second = (taps.second % size + size) % size;
  }
  return taps;  // Clamp: pixel() holds the edge texel for -1 and size
}

}  // namespace

Color Texture::pixel(int x, int y) const {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return Color::clear();
  }
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

Color Texture::sampleBilinear(float u, float v) const {
  if (width <= 0 || height <= 0) return Color::clear();
  const Taps x = tapsAt(u, width, wrap);
  const Taps y = tapsAt(v, height, wrap);
  const Color bottom = Color::lerp(pixel(x.first, y.first), pixel(x.second, y.first), x.weight);
  const Color top = Color::lerp(pixel(x.first, y.second), pixel(x.second, y.second), x.weight);
  return Color::lerp(bottom, top, y.weight);
}

}  // namespace cd
