#pragma once
// The colour picker for general UI use: the garage picker's field and thumb, but its colour
// changes go to a list of callbacks (a UIColorWidget's OnColorChange, say).

#include <functional>
#include <memory>
#include <vector>

#include "garage/color_picker_behaviour.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// Laid out as MyColorPicker: on the picker's own object, whose Widget gives the field's
/// size, with the thumb a child of it.
class MyUIColorPicker : public ColorPickerBehaviour<MyUIColorPicker> {
 public:
  // Set by the scene.
  std::vector<std::function<void()>> onChange;
  Ref<TexturedWidget> colorSpectrum;
  Ref<Sprite> thumb;

  static inline Ref<MyUIColorPicker> current;
  Color mValue = Color::white();
  GameObject thumbTrans;
  Ref<Widget> uiWidget;
  std::shared_ptr<const Texture> texture;

  /// Each channel within a millionth of the larger magnitude, or within 8 of the smallest
  /// positive (denormal) float near 0.
  static bool CompareColorEquality(Color color1, Color color2);

  /// Writes Value; then, while the picker's object is active, calls every callable entry
  /// of onChange in order.
  void setValue(Color value);

  void start() override;
};

}  // namespace cd
