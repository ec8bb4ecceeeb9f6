#include "engine/render/particle_sprite.h"

#include <algorithm>
#include <cmath>

namespace cd::engine {

std::vector<std::uint8_t> softRoundSprite(int side) {
  side = std::max(side, 1);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  const float half = static_cast<float>(side) * 0.5f;
  // Clear a texel short of the edge: the texels on the edge are what a sprite's border shows.
  const float radius = std::max(half - 1.0f, 0.5f);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Texel centres, so the sprite is symmetric whichever way it is read.
      const float dx = (static_cast<float>(x) + 0.5f - half) / radius;
      const float dy = (static_cast<float>(y) + 0.5f - half) / radius;
      const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
      const float falloff = 1.0f - r * r;
      coverage[static_cast<std::size_t>(y * side + x)] = static_cast<std::uint8_t>(falloff * falloff * 255.0f + 0.5f);
    }
  }
  return coverage;
}

}  // namespace cd::engine
