#pragma once
// UI widgets: components laid out in UI units on a layout 768 units high, centred on the
// screen (x right, y up, origin at the screen centre). A widget's centre is its object's
// world x and y. Widget state holds no drawing library; hit testing works headless.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"

namespace cd {

/// Height of the UI layout in UI units, whatever the screen's pixel height.
inline constexpr float uiLayoutHeight = 768.0f;

/// Screen pixels (origin bottom left) to UI units (origin at the centre).
Vector2 screenToUi(Vector2 pixels);
Vector2 uiToScreen(Vector2 ui);

class Widget : public Component {
 public:
  /// Width and height in UI units.
  Vector2 size{160.0f, 48.0f};
  /// Whether presses and drags can land on this widget.
  bool raycastTarget = true;

  Vector2 centre() const;
  /// Whether a press at uiPoint lands on it: its rectangle, unless a kind says otherwise.
  virtual bool contains(Vector2 uiPoint) const;
};

class Label : public Widget {
 public:
  Label() { raycastTarget = false; }  // text on a button lets the press through to it
  std::string text;
  Color color = Color::white();
  float fontSize = 28.0f;
};

/// Calls onClick when pressed and released over it while enabled.
class Button : public Widget {
 public:
  bool enabled = true;
  std::function<void()> onClick;
};

/// A horizontal slider; value 0..1.
class Slider : public Widget {
 public:
  bool enabled = true;
  /// Called with the new value whenever it changes.
  std::function<void(float)> onChanged;

  float value() const { return value_; }
  /// Clamps to 0..1 and calls onChanged when the value changes.
  void setValue(float value);
  /// Sets the value without calling onChanged (scene set-up).
  void setValueWithoutNotify(float value) { value_ = math::clamp01(value); }

  /// The knob is a disc as tall as the slider, centred on the track at the value, so at 0 or
  /// 1 half of it stands out past the track's end; a press lands on the track or the knob.
  Vector2 knobCentre() const;
  bool onKnob(Vector2 uiPoint) const;
  bool contains(Vector2 uiPoint) const override;

 private:
  float value_ = 0.0f;
};

/// A picture; drawn only while enabled.
class Sprite : public Widget {
 public:
  bool enabled = true;
  std::string image;
  Color color = Color::white();
};

/// A panel whose opacity fades it and everything on it.
class Panel : public Widget {
 public:
  float alpha = 1.0f;
  Color color{0.1f, 0.1f, 0.12f, 0.9f};
};

/// The shade a dialog casts over the whole screen: on an object of its own under the dialog,
/// drawn just before the dialog and faded with it, it dims what lies round the dialog and is
/// solid (its colour, opaque) under the dialog's own rectangle, so nothing reads through it.
/// It takes every press that misses the dialog's own controls; as presses go to the newest
/// widget first, it goes on the dialog before anything else does.
class Backdrop : public Widget {
 public:
  Color color{0.0f, 0.0f, 0.0f, 0.7f};
  bool contains(Vector2) const override { return true; }
};

/// A widget showing a texture (the garage's colour field, say).
class TexturedWidget : public Widget {
 public:
  std::shared_ptr<const Texture> texture;
  Color color = Color::white();
};

/// A map of the ground seen from above, north (+z) up: `area` (ground x and z, metres) fills
/// the widget as far as its shape allows, centred. The streets lie over the ground colour, the
/// dots over them and the car's arrow over all; nothing of it spills past the widget.
class Minimap : public Widget {
 public:
  /// A rectangle of ground, by its x and z.
  struct Patch {
    Vector2 min;
    Vector2 max;
  };
  struct Dot {
    Vector2 at;  ///< ground x and z
    Color color;
  };

  Minimap() { raycastTarget = false; }

  Patch area{{-100.0f, -100.0f}, {100.0f, 100.0f}};
  Color ground{0.12f, 0.13f, 0.16f, 0.9f};
  Color street{0.55f, 0.57f, 0.62f, 0.9f};
  std::vector<Patch> streets;
  /// Rewritten as the things they mark come and go; cleared and refilled, it keeps its storage.
  std::vector<Dot> dots;
  /// UI units across.
  float dotSize = 9.0f;
  bool showCar = false;
  Vector2 car;                  ///< ground x and z
  Vector2 heading{0.0f, 1.0f};  ///< ground x and z the car faces, any length; none points north
  Color carColor = Color::white();
  /// UI units from the arrow's tip to its tail.
  float arrowSize = 18.0f;

  /// Where a ground point (x, z) lies on the screen, in UI units.
  Vector2 toUi(Vector2 groundPoint) const;
};

/// A bar filled from its left end by `fill` (0..1) of its width, over its own background.
class FillBar : public Widget {
 public:
  FillBar() { raycastTarget = false; }
  float fill = 1.0f;
  Color color = Color::white();
  Color background{0.0f, 0.0f, 0.0f, 0.5f};
};

/// What a press or drag learns: the input position in UI units and screen pixels.
struct PointerEvent {
  Vector2 position;        ///< UI units
  Vector2 screenPosition;  ///< pixels
  Vector2 delta;           ///< UI units moved since the last event
};

/// A component that wants presses and drags of the widget on its object. The press goes to
/// the topmost widget under the pointer; drags and the release go to the pressed one.
class PointerListener {
 public:
  virtual ~PointerListener() = default;
  virtual void onPointerDown(const PointerEvent& /*event*/) {}
  virtual void onDrag(const PointerEvent& /*event*/) {}
  virtual void onPointerUp(const PointerEvent& /*event*/) {}
  /// Where a press of the menu focus (a controller's A, Return) lands on the widget, in UI
  /// units; none, the default, keeps the focus off it. While that press is held the d-pad
  /// or the arrow keys drag it across the widget in steps, and a second press lets go.
  virtual std::optional<Vector2> focusPressPoint() const { return std::nullopt; }
};

/// Whose a press is. One that starts on a widget that takes presses (a control, a dialog or
/// its backdrop) or on a screen the game services or the ad show belongs to the UI to its
/// release, wherever it is dragged; what reads the pointer or the fingers for itself (a
/// camera) leaves such a press alone. Known from the frame the press starts.
class UiPresses {
 public:
  /// The primary pointer button's press, while it is held and in the frame it comes up.
  static bool pointerTaken();
  /// The touch of that finger.
  static bool touchTaken(int fingerId);
  /// Whether the pointer is over what a press there would go to (a control, a dialog or its
  /// backdrop, a sandbox screen): the wheel there is the UI's too.
  static bool pointerOver();
};

/// A horizontal list of pages (its children, `spacing` apart) dragged sideways; on release
/// it glides to the child nearest the centre.
class ScrollSnap : public Behaviour, public PointerListener {
 public:
  float spacing = 1024.0f;  ///< UI units between pages
  float snapSpeed = 10.0f;  ///< fraction of the gap closed per second, times the gap

  /// The child nearest the centre (a null handle without children).
  GameObject centredChild() const;
  int centredIndex() const;
  /// Jumps to page i at once.
  void snapTo(int index);

  void update() override;
  void onPointerDown(const PointerEvent& event) override;
  void onDrag(const PointerEvent& event) override;
  void onPointerUp(const PointerEvent& event) override;

 private:
  void layout();
  float offset_ = 0.0f;  // how far the pages are shifted left, UI units
  bool dragging_ = false;
};

/// The camera through which the UI toolkit shows its widgets and delivers presses and drags:
/// a flat view of the UI layout with the layout's centre at the screen's centre. World points
/// are UI units (as widget positions are); screen points are pixels from the bottom left;
/// viewport points run 0..1 across the screen from its bottom left. In all of them z is the
/// depth in front of the UI plane and passes through unchanged. A screen of no size counts
/// as one pixel each way.
class UiCamera {
 public:
  static Vector3 viewportToWorldPoint(Vector3 viewport);
  static Vector3 worldToViewportPoint(Vector3 world);
  static Vector3 screenToViewportPoint(Vector3 screen);
  static Vector3 viewportToScreenPoint(Vector3 viewport);
};

}  // namespace cd
