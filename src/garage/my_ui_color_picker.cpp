/*
 * Runs a list of callbacks whenever a press, a drag or a placed thumb gives a new sample of the
 * colour field. Pointer events move the thumb first and sample second, so the colour belongs to
 * the held-in position, not to the raw pointer. start resolves the thumb, size and texture, then
 * reports the first colour before any press.
 */
#include "garage/my_ui_color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "garage/color_picker_field.h"

namespace cd {

namespace {

// At 0.5 the tolerance is about 0.0000005, so 0.5000004 matches and 0.500001 does not. The
// denormal floor matters when both channels are 0: the relative part is then 0, and the strict
// comparison would call equal values different.
bool sameChannel(float a, float b) {
  const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tolerance;
}

}  // namespace

MyUIColorPicker::MyUIColorPicker() { live_.add(this); }

MyUIColorPicker::~MyUIColorPicker() { live_.remove(this); }

MyUIColorPicker* MyUIColorPicker::Instance() { return live_.instance(current); }

bool MyUIColorPicker::CompareColorEquality(Color color1, Color color2) {
  return sameChannel(color1.r, color2.r) && sameChannel(color1.g, color2.g) && sameChannel(color1.b, color2.b) &&
         sameChannel(color1.a, color2.a);
}

void MyUIColorPicker::setValue(Color value) {
  mValue = value;
  // While inactive, the new colour is kept but the callbacks miss this change.
  if (!gameObject().activeInHierarchy()) return;
  // By index and through a copy: a callback may add to the list while it runs.
  for (std::size_t i = 0; i < onChange.size(); ++i) {
    // Calling an empty std::function would throw. The size is read again on each pass, so an entry
    // appended by a callback still runs in this same round.
    if (!onChange[i]) continue;
    const std::function<void()> call = onChange[i];
    call();
  }
}

Color MyUIColorPicker::GetColor() const {
  return sampleUnderThumb(texture.get(), thumbTrans, fieldSizeOf(uiWidget.get()), mValue);
}

void MyUIColorPicker::UpdateThumbPosition() { placeThumbUnderPointer(thumbTrans, fieldSizeOf(uiWidget.get()), pointerPixels_); }

Vector3 MyUIColorPicker::GetThumbPosition() const { return thumbTrans.localPosition(); }

void MyUIColorPicker::SetThumbPosition(Vector3 pos) {
  thumbTrans.setLocalPosition(pos);
  setValue(GetColor());
}

void MyUIColorPicker::start() {
  thumbTrans = thumb.gameObject();
  uiWidget = gameObject().getComponent<Widget>();
  texture = colorSpectrum ? colorSpectrum->texture : nullptr;
  if (!texture) Log::warning("MyUIColorPicker: the colour field has no texture; the colour stays as it is");
  setValue(GetColor());
}

void MyUIColorPicker::onPointerDown(const PointerEvent& event) {
  pointerPixels_ = event.screenPosition;
  UpdateThumbPosition();
  setValue(GetColor());
}

void MyUIColorPicker::onDrag(const PointerEvent& event) {
  pointerPixels_ = event.screenPosition;
  UpdateThumbPosition();
  setValue(GetColor());
}

std::optional<Vector2> MyUIColorPicker::focusPressPoint() const { return thumbPressPoint(thumbTrans, gameObject()); }

void MyUIColorPicker::describe(FieldWriter& out) const {
  out.color("mValue", mValue);
  out.vector("thumbPosition", GetThumbPosition());
}

}  // namespace cd
