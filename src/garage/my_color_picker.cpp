#include "garage/my_color_picker.h"

namespace cd {

void MyColorPicker::setValue(Color value) {
  mValue = value;
  // The call carries no colour, so mValue is written before it; a listener reading Value() inside
  // the call then gets the new one.
  if (PaintListener* controller = garageController.get()) controller->OnMultiColorChange();
}

void MyColorPicker::start() {
  // First, so that the colour the start takes already reaches the controller.
  garageController = GameObject::find("GarageController").getComponent<PaintListener>();
  startOnField("MyColorPicker: the colour field has no texture; the paint stays as it is");
}

}  // namespace cd
