/*
 * Turns presses and drags on the colour field into the garage controller's paint colour. Each
 * pointer event stores its position, moves the thumb under it, samples the texture there and
 * passes the result to setValue, which stores it and notifies the controller. start has to come
 * first, since it fills the references that sampling, thumb placement and notification use.
 */
#include "garage/my_color_picker.h"

#include "garage/color_picker_field.h"

namespace cd {

MyColorPicker::MyColorPicker() { live_.add(this); }

MyColorPicker::~MyColorPicker() { live_.remove(this); }

MyColorPicker* MyColorPicker::Instance() { return live_.instance(current); }

void MyColorPicker::setValue(Color value) {
  mValue = value;
  // The call carries no colour, so mValue is written before it; a listener reading Value() inside
  // the call then gets the new one.
  if (PaintListener* controller = garageController.get()) controller->OnMultiColorChange();
}

Color MyColorPicker::GetColor() const { return sampleUnderThumb(texture.get(), thumbTrans, fieldSizeOf(uiWidget.get()), mValue); }

void MyColorPicker::UpdateThumbPosition() { placeThumbUnderPointer(thumbTrans, fieldSizeOf(uiWidget.get()), pointerPixels_); }

Vector3 MyColorPicker::GetThumbPosition() const { return thumbTrans.localPosition(); }

void MyColorPicker::SetThumbPosition(Vector3 pos) {
  thumbTrans.setLocalPosition(pos);
  setValue(GetColor());
}

void MyColorPicker::start() {
  garageController = GameObject::find("GarageController").getComponent<PaintListener>();
  thumbTrans = thumb.gameObject();
  uiWidget = gameObject().getComponent<Widget>();
  texture = colorSpectrum ? colorSpectrum->texture : nullptr;
  if (!texture) Log::warning("MyColorPicker: the colour field has no texture; the paint stays as it is");
  // Comes last because sampling needs the references set above.
  setValue(GetColor());
}

void MyColorPicker::onPointerDown(const PointerEvent& event) {
  pointerPixels_ = event.screenPosition;
  UpdateThumbPosition();
  setValue(GetColor());
}

void MyColorPicker::onDrag(const PointerEvent& event) {
  pointerPixels_ = event.screenPosition;
  UpdateThumbPosition();
  setValue(GetColor());
}

std::optional<Vector2> MyColorPicker::focusPressPoint() const { return thumbPressPoint(thumbTrans, gameObject()); }

void MyColorPicker::describe(FieldWriter& out) const {
  out.color("mValue", mValue);
  out.vector("thumbPosition", GetThumbPosition());
}

}  // namespace cd
