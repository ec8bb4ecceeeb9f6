#pragma once
// The garage's paint picker: a colour field with a thumb that presses and drags move; its
// colour, the field's colour under the thumb, goes straight to the garage controller.

#include <memory>

#include "garage/color_picker_behaviour.h"
#include "garage/paint_listener.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// On the picker's own object, whose Widget gives the field's size; the thumb is a child
/// of it, so the thumb's local position is measured from the field's centre.
class MyColorPicker : public ColorPickerBehaviour<MyColorPicker> {
 public:
  // Set by the scene.
  Ref<TexturedWidget> colorSpectrum;
  Ref<Sprite> thumb;

  static inline Ref<MyColorPicker> current;
  Color mValue = Color::white();
  GameObject thumbTrans;
  Ref<Widget> uiWidget;
  std::shared_ptr<const Texture> texture;
  Ref<PaintListener> garageController;

  /// Writes Value and tells the garage controller.
  void setValue(Color value);

  void start() override;
};

}  // namespace cd
