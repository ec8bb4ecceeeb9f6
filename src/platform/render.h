#pragma once
// What the game sees of rendering: textures it can sample.

#include <vector>

#include "platform/math.h"

namespace cd {

/// An RGBA image in memory, rows from the bottom up.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  ///< width * height, row-major

  Color pixel(int x, int y) const;
  /// Bilinear sample at normalised coordinates u, v in 0..1 (clamped at the edges).
  Color sampleBilinear(float u, float v) const;
};

}  // namespace cd
