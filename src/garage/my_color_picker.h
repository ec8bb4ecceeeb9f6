#pragma once
// The garage's paint picker: a colour field with a thumb that presses and drags move; its
// colour, the field's colour under the thumb, goes straight to the garage controller.

#include <memory>
#include <optional>

#include "garage/live_instances.h"
#include "garage/paint_listener.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// On the picker's own object, whose Widget gives the field's size; the thumb is a child
/// of it, so the thumb's local position is measured from the field's centre.
class MyColorPicker : public Behaviour, public PointerListener {
 public:
  MyColorPicker();
  ~MyColorPicker() override;
  MyColorPicker(const MyColorPicker&) = delete;
  MyColorPicker& operator=(const MyColorPicker&) = delete;

  // Set by the scene.
  Ref<TexturedWidget> colorSpectrum;
  Ref<Sprite> thumb;

  static inline Ref<MyColorPicker> current;
  Color mValue = Color::white();
  GameObject thumbTrans;
  Ref<Widget> uiWidget;
  std::shared_ptr<const Texture> texture;
  Ref<PaintListener> garageController;

  /// The remembered scene-wide picker while it lives, else the first active one; nullptr
  /// when no picker is active.
  static MyColorPicker* Instance();

  Color Value() const { return mValue; }
  /// Writes Value and tells the garage controller.
  void setValue(Color value);
  /// The field's colour under the thumb; the current Value when the field has no texture.
  Color GetColor() const;
  /// Moves the thumb under the last pointer position, held inside the field.
  void UpdateThumbPosition();
  Vector3 GetThumbPosition() const;
  /// Places the thumb exactly there, even off the field, and takes the colour under it.
  void SetThumbPosition(Vector3 pos);

  void start() override;
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  /// A controller or keyboard press starts at the thumb, where the paint was picked.
  std::optional<Vector2> focusPressPoint() const override;
  void describe(FieldWriter& out) const override;

 private:
  static inline LiveInstances<MyColorPicker> live_;
  Vector2 pointerPixels_;  // of the last press or drag the UI delivered
};

}  // namespace cd
