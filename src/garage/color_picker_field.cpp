/*
 * Placing the thumb goes from screen pixels to a 0..1 viewport point, then to a world position,
 * and finally to a local position clamped to the field. Sampling starts from that local position
 * and turns it into texture coordinates.
 */
#include "garage/color_picker_field.h"

#include "platform/system.h"
#include "platform/ui.h"

namespace cd {

namespace {

// Pixel 960 on a 1280-wide screen gives 0.75, and pixels beyond an edge are held at 0 or 1. A
// screen without a size gives the middle.
float viewportCoordinate(float pixels, int screenSize) {
  return screenSize > 0 ? math::clamp01(pixels / static_cast<float>(screenSize)) : 0.5f;
}

}  // namespace

FieldSize fieldSizeOf(const Widget* widget) {
  if (!widget) return {};
  return {static_cast<std::int32_t>(widget->size.x), static_cast<std::int32_t>(widget->size.y)};
}

Color sampleUnderThumb(const Texture* texture, GameObject thumb, FieldSize field, Color fallback) {
  if (!texture) return fallback;
  const Vector3 local = thumb.localPosition();
  const float w = static_cast<float>(field.w);
  const float h = static_cast<float>(field.h);
  // Moves the origin from the centre to the corner: in a field 200 wide, local x -50 gives (-50 +
  // 100) / 200 = 0.25.
  const float u = (local.x + w / 2.0f) / w;
  const float v = (local.y + h * 0.5f) / h;
  return texture->sampleBilinear(u, v);
}

Vector2 thumbPressPoint(GameObject thumb, GameObject picker) {
  const Vector3 p = thumb ? thumb.position() : picker.position();
  return {p.x, p.y};
}

void placeThumbUnderPointer(GameObject thumb, FieldSize field, Vector2 screenPixels) {
  const Vector3 viewport{viewportCoordinate(screenPixels.x, Screen::width()),
                         viewportCoordinate(screenPixels.y, Screen::height()), 0.0f};
  thumb.setPosition(UiCamera::viewportToWorldPoint(viewport));
  const Vector3 local = thumb.localPosition();
  const float halfW = static_cast<float>(field.w) / 2.0f;
  const float halfH = static_cast<float>(field.h) / 2.0f;
  thumb.setLocalPosition({math::clamp(local.x, -halfW, halfW), math::clamp(local.y, -halfH, halfH), 0.0f});
}

}  // namespace cd
