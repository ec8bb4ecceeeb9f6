#pragma once
// Tints a UI widget with the scene-wide UI colour picker's colour; meant as an entry of a
// MyUIColorPicker's onChange.

#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {

class UIColorWidget : public Behaviour {
 public:
  // Set by the scene: a label, sprite, panel or textured widget (others have no colour).
  Ref<Widget> widget;

  void OnColorChange();
};

}  // namespace cd
