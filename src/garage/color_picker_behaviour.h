#pragma once
// What both colour pickers do as behaviours: find the scene-wide picker, start on their field,
// and move the thumb and take its colour on a press or a drag. Each picker declares its own
// fields and its own Value write; this works on them through the picker's class.

#include <optional>
#include <string_view>

#include "garage/color_picker_field.h"
#include "garage/live_instances.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// Picker derives from ColorPickerBehaviour<Picker> and has colorSpectrum, thumb, a static
/// current, mValue, thumbTrans, uiWidget, texture and setValue(Color).
template <class Picker>
class ColorPickerBehaviour : public Behaviour, public PointerListener {
 public:
  ColorPickerBehaviour() { live_.add(this); }
  ~ColorPickerBehaviour() override { live_.remove(this); }

  /// The remembered scene-wide picker while it lives, else the first active one; nullptr
  /// when no picker is active.
  static Picker* Instance() { return live_.instance(Picker::current); }

  Color Value() const { return self().mValue; }
  /// The field's colour under the thumb; the current Value when the field has no texture.
  Color GetColor() const {
    return sampleUnderThumb(self().texture.get(), self().thumbTrans, fieldSizeOf(self().uiWidget.get()), self().mValue);
  }
  /// Moves the thumb under the last pointer position, held inside the field.
  void UpdateThumbPosition() {
    placeThumbUnderPointer(self().thumbTrans, fieldSizeOf(self().uiWidget.get()), pointerPixels_);
  }
  Vector3 GetThumbPosition() const { return self().thumbTrans.localPosition(); }
  /// Places the thumb exactly there, even off the field, and takes the colour under it.
  void SetThumbPosition(Vector3 pos) {
    self().thumbTrans.setLocalPosition(pos);
    self().setValue(GetColor());
  }

  void onPointerDown(const PointerEvent& event) override { pick(event.screenPosition); }
  void onDrag(const PointerEvent& event) override { pick(event.screenPosition); }
  /// A controller or keyboard press starts at the thumb, where the paint was picked.
  std::optional<Vector2> focusPressPoint() const override { return thumbPressPoint(self().thumbTrans, gameObject()); }
  void describe(FieldWriter& out) const override {
    out.color("mValue", self().mValue);
    out.vector("thumbPosition", GetThumbPosition());
  }

 protected:
  /// The start's work on the field: takes the thumb, the widget and the field's texture (or
  /// logs `noTexture` without one), then the colour under the thumb.
  void startOnField(std::string_view noTexture) {
    Picker& picker = self();
    picker.thumbTrans = picker.thumb.gameObject();
    picker.uiWidget = gameObject().template getComponent<Widget>();
    picker.texture = picker.colorSpectrum ? picker.colorSpectrum->texture : nullptr;
    if (!picker.texture) Log::warning(noTexture);
    picker.setValue(GetColor());
  }

 private:
  Picker& self() { return static_cast<Picker&>(*this); }
  const Picker& self() const { return static_cast<const Picker&>(*this); }

  void pick(Vector2 screenPixels) {
    pointerPixels_ = screenPixels;
    UpdateThumbPosition();
    self().setValue(GetColor());
  }

  // Its own list for each picker class: one class's Instance never finds the other's.
  static inline LiveInstances<ColorPickerBehaviour> live_;
  Vector2 pointerPixels_;  // of the last press or drag the UI delivered
};

}  // namespace cd
