#pragma once
// The soft round sprite every particle is drawn with, made once when the renderer starts.

#include <cstdint>
#include <vector>

namespace cd::engine {

/// side x side coverage values, rows from the bottom: 255 at the centre, falling smoothly to 0
/// a texel inside the inscribed circle and beyond it, so a sprite shows no edge and no corners.
std::vector<std::uint8_t> softRoundSprite(int side);

}  // namespace cd::engine
