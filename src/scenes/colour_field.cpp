/*
 * Turns a hue and a lightness into a colour and samples that function over a grid of texels.
 * makeColourField calls colourFieldColor for each texel, so the picture and the function agree on
 * the colour at a texel's place.
 */
#include "scenes/colour_field.h"

#include <cmath>
#include <cstddef>

namespace cd::scenes {

Color colourFieldColor(float hueDegrees, float lightness) {
  const float h = math::clamp(hueDegrees, 0.0f, 360.0f) / 30.0f;
  const float l = math::clamp01(lightness);
  const float reach = std::fmin(l, 1.0f - l);
  // Each channel rises and falls over the hue circle, offset by a third of it from the next.
  const auto channel = [h, l, reach](float offset) {
    const float k = std::fmod(offset + h, 12.0f);
    // Hue 120 at lightness 0.5 gives h = 4 and reach 0.5: k is 4 for red, 0 for green and 8 for
    // blue, so the channels come out as 0, 1 and 0.
    return l - reach * math::clamp(std::fmin(k - 3.0f, 9.0f - k), -1.0f, 1.0f);
  };
  return {channel(0.0f), channel(8.0f), channel(4.0f), 1.0f};
}

std::shared_ptr<const Texture> makeColourField() {
  auto field = std::make_shared<Texture>();
  field->width = colourFieldWidth;
  field->height = colourFieldHeight;
  field->wrap = TextureWrap::Clamp;
  field->pixels.reserve(static_cast<std::size_t>(colourFieldWidth) * colourFieldHeight);
  for (int j = 0; j < colourFieldHeight; ++j) {
    const float lightness = static_cast<float>(j) / static_cast<float>(colourFieldHeight - 1);
    for (int i = 0; i < colourFieldWidth; ++i) {
      const float hue = 360.0f * static_cast<float>(i) / static_cast<float>(colourFieldWidth - 1);
      field->pixels.push_back(colourFieldColor(hue, lightness));
    }
  }
  return field;
}

}  // namespace cd::scenes
