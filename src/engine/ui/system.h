#pragma once
// Area ui/: the widget toolkit's engine side. This system routes presses, drags and clicks
// to widgets (widgets.cpp), focus.h moves a controller's or keyboard's focus through them,
// draw_list.h turns the frame's widgets into plain shapes in UI units, and painter.h draws
// those shapes with Dear ImGui over the scene in the UI layer (layer.h); camera.cpp maps
// the UI camera's viewport to world points; sandbox_screens.h draws the sandboxes' screens.
//
// Delivers the frame's pointer input and touches to the widgets: presses to the topmost
// widget under the pointer or finger, drags and the release to the pressed one, clicks to
// buttons. Scripts and tools queue clicks and slider moves by object, delivered at the same
// point of the frame.

#include <map>
#include <string>
#include <vector>

#include "engine/core/component_list.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "platform/ui.h"

namespace cd::engine {

class UiSystem final : public Subsystem {
 public:
  /// Registers as the current UI and as a subsystem of the current runtime.
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem* current();

  /// Clicks the button on object at this frame's UI point (if it still can be clicked then).
  void queueClick(GameObject object);
  void queueSliderValue(GameObject object, float value);

  /// The topmost widget under a UI point that presses can land on, or a null handle.
  GameObject hitTest(Vector2 uiPoint);
  /// The button, slider or listener a press at uiPoint would reach, or a null handle.
  GameObject reactingAt(Vector2 uiPoint) { return reactingAncestor(hitTest(uiPoint)); }
  /// The object a press is held on until its release, or a null handle.
  GameObject pressed() const { return pressed_.object; }
  /// Whether the primary pointer's press, or that finger's, is the UI's (see UiPresses).
  bool pointerTaken();
  bool touchTaken(int fingerId);
  bool pointerOver();
  /// Whether a finger that pressed object is down over it still.
  bool pressedByFinger(GameObject object) const;
  /// The served widgets in creation order, for the UI drawing.
  ComponentList<Widget>& widgets() { return widgets_; }

  /// The button, slider or pressable surface the menu moves have focused, while it can
  /// still be used and no widget above it covers its centre. Left and right (the d-pad's, or
  /// the arrow keys) move a focused slider by a tenth of its track; a press on a surface is
  /// held, moved a sixteenth of its size per step, until the next press.
  GameObject focused();
  /// The surface a press of the focus holds, if any.
  GameObject grabbed() const { return grabbed_; }

  void present() override;

 private:
  /// What a pointer or a finger holds from its press to its release.
  struct Press {
    GameObject object;        ///< the control pressed, or a null handle
    float knobOffset = 0.0f;  ///< from the press to the centre of the slider's knob it took, UI units
    bool taken = false;       ///< it started on a widget that takes presses
  };
  Press pressAt(const PointerEvent& event);
  void dragOn(const Press& press, const PointerEvent& event);
  /// Whether a press on the widget hit is the UI's: it is, or is on, a control or a panel.
  bool takesPresses(GameObject hit);
  /// Whether a press starting at that screen point would be the UI's.
  bool takesPressAt(Vector2 pixels);
  void releaseOn(GameObject released, const PointerEvent& event, bool clicks);
  void deliverPointer();
  void deliverTouches();
  void deliverMenuMoves();
  /// The enabled, active button, slider or pressable surface on object when a press at its
  /// centre reaches it.
  Widget* focusable(GameObject object);
  /// The first listener on object that takes presses from the focus.
  PointerListener* focusPad(GameObject object);
  /// Holds a press of the focus on the surface; false when object is none.
  bool grab(GameObject object);
  /// Moves or lets go of the held press; false when nothing is held any more.
  bool steerGrab(MenuMove move);
  void deliverArrowKeys();
  /// The object itself or its nearest ancestor that reacts to the pointer.
  GameObject reactingAncestor(GameObject object);
  /// The pointer listeners on object, in listeners_.
  std::vector<PointerListener*>& listenersOf(GameObject object);
  struct SliderMove {
    GameObject object;
    float value;
  };
  ComponentList<Widget> widgets_;
  std::vector<PointerListener*> listeners_;
  std::vector<GameObject> clicks_;
  // The clicks being delivered, swapped with clicks_ so that both keep their room from frame to frame.
  std::vector<GameObject> deliveringClicks_;
  std::vector<SliderMove> sliderMoves_;
  Press pressed_;
  std::map<int, Press> fingers_;  // what each finger down presses, by its id
  GameObject focused_;
  GameObject grabbed_;
  Vector2 grabPoint_;  ///< UI units
  Vector2 lastPosition_;
};

/// The button on object when it is active and enabled, else nullptr.
Button* clickableButton(GameObject object);
/// The slider on object when it is active and enabled, else nullptr.
Slider* movableSlider(GameObject object);

}  // namespace cd::engine
