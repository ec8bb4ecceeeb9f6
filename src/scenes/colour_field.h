#pragma once
// The colour field that the garage's paint picker shows and samples.

#include <memory>

#include "platform/math.h"
#include "platform/render.h"

namespace cd::scenes {

inline constexpr int colourFieldWidth = 256;
inline constexpr int colourFieldHeight = 128;

/// The colour of a hue (degrees, 0 and 360 both red) at full saturation and a lightness
/// from 0 (black) through 0.5 (the pure hue) to 1 (white). Values outside are held at the ends.
Color colourFieldColor(float hueDegrees, float lightness);

/// colourFieldWidth by colourFieldHeight texels: hue across, column i at 360 * i / (width - 1)
/// degrees so both side edges are red; lightness up, row j at j / (height - 1), black along
/// the bottom and white along the top. It clamps: a repeating field would blend the black
/// edge into the white one under a thumb at the top or bottom.
std::shared_ptr<const Texture> makeColourField();

}  // namespace cd::scenes
