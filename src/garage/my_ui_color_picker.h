#pragma once
// The colour picker for general UI use: the garage picker's field and thumb, but its colour
// changes go to a list of callbacks (a UIColorWidget's OnColorChange, say).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "garage/live_instances.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd {

/// Laid out as MyColorPicker: on the picker's own object, whose Widget gives the field's
/// size, with the thumb a child of it.
class MyUIColorPicker : public Behaviour, public PointerListener {
 public:
  MyUIColorPicker();
  ~MyUIColorPicker() override;
  MyUIColorPicker(const MyUIColorPicker&) = delete;
  MyUIColorPicker& operator=(const MyUIColorPicker&) = delete;

  // Set by the scene.
  std::vector<std::function<void()>> onChange;
  Ref<TexturedWidget> colorSpectrum;
  Ref<Sprite> thumb;

  static inline Ref<MyUIColorPicker> current;
  Color mValue = Color::white();
  GameObject thumbTrans;
  Ref<Widget> uiWidget;
  std::shared_ptr<const Texture> texture;

  /// The remembered scene-wide picker while it lives, else the first active one; nullptr
  /// when no picker is active.
  static MyUIColorPicker* Instance();
  /// Each channel within a millionth of the larger magnitude, or within 8 of the smallest
  /// positive (denormal) float near 0.
  static bool CompareColorEquality(Color color1, Color color2);

  Color Value() const { return mValue; }
  /// Writes Value; then, while the picker's object is active, calls every callable entry
  /// of onChange in order.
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
  static inline LiveInstances<MyUIColorPicker> live_;
  Vector2 pointerPixels_;  // of the last press or drag the UI delivered
};

}  // namespace cd
