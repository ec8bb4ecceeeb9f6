/*
 * Reads single texels and blends the four around a texture coordinate; sampleBilinear relies on
 * pixel to hold coordinates that fall past an edge.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

namespace cd {

Color Texture::pixel(int x, int y) const {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return Color::clear();
  }
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
}

Color Texture::sampleBilinear(float u, float v) const {
  // Texel centres sit at (i + 0.5) / size; outside them the edge texels hold.
  const float fx = math::clamp01(u) * static_cast<float>(width) - 0.5f;
  const float fy = math::clamp01(v) * static_cast<float>(height) - 0.5f;
  // floor and not a plain cast, which rounds towards zero: at width 4, u = 0 gives fx = -0.5, so
  // x0 = -1 and tx = 0.5, and pixel clamps -1 to 0, mixing texel 0 with itself.
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const Color bottom = Color::lerp(pixel(x0, y0), pixel(x0 + 1, y0), tx);
  const Color top = Color::lerp(pixel(x0, y0 + 1), pixel(x0 + 1, y0 + 1), tx);
  return Color::lerp(bottom, top, ty);
}

}  // namespace cd
