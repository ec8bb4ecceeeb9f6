/*
 * Copies the UI picker's current colour into whichever supported widget type the target proves to
 * be; a missing widget or picker, or another type, changes nothing.
 */
#include "garage/ui_color_widget.h"

#include "garage/my_ui_color_picker.h"

namespace cd {

namespace {

void tint(Widget& widget, Color color) {
  if (auto* label = dynamic_cast<Label*>(&widget)) {
    label->color = color;
  } else if (auto* sprite = dynamic_cast<Sprite*>(&widget)) {
    sprite->color = color;
  } else if (auto* panel = dynamic_cast<Panel*>(&widget)) {
    panel->color = color;
  } else if (auto* textured = dynamic_cast<TexturedWidget*>(&widget)) {
    textured->color = color;
  }
}

}  // namespace

void UIColorWidget::OnColorChange() {
  Widget* target = widget.get();
  // Looked up scene-wide, so it need not be the picker whose callback led here.
  const MyUIColorPicker* picker = MyUIColorPicker::Instance();
  if (target && picker) tint(*target, picker->Value());
}

}  // namespace cd
