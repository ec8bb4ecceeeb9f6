#pragma once
// What both colour pickers do with their colour field: sample it under the thumb and put
// the thumb under the pointer.

#include <cstdint>
#include <memory>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// The field's size in whole UI units, as the picker's widget gives it.
struct FieldSize {
  std::int32_t w = 0;
  std::int32_t h = 0;
};

/// The widget's size cut to whole units; an empty field without a widget.
FieldSize fieldSizeOf(const Widget* widget);

/// The texture's bilinear colour under the thumb's local position (origin at the field's
/// centre); outside the field the texture's wrap applies. Without a texture, `fallback`.
Color sampleUnderThumb(const Texture* texture, GameObject thumb, FieldSize field, Color fallback);

/// Where the thumb sits in UI units, or the picker's centre before it has a thumb.
Vector2 thumbPressPoint(GameObject thumb, GameObject picker);

/// Moves the thumb to the UI point under the screen pixel, held inside the screen and then
/// inside the field, with its local z at 0.
void placeThumbUnderPointer(GameObject thumb, FieldSize field, Vector2 screenPixels);

}  // namespace cd
