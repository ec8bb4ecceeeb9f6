#include "engine/ui/system.h"

#include <algorithm>
#include <utility>

#include "engine/audio/system.h"
#include "engine/core/world.h"
#include "engine/input/state.h"
#include "engine/ui/focus.h"
#include "engine/ui/sandbox_screens.h"
#include "platform/system.h"

namespace cd::engine {

namespace {
UiSystem* currentUi = nullptr;
constexpr const char* uiClickClip = "ui_click";
/// How far a focused slider moves at a step of the d-pad or the arrow keys.
constexpr float sliderStep = 0.1f;
/// How far a held press of the focus moves across its surface at a step, of its size.
constexpr float padStep = 1.0f / 16.0f;
/// The arrow keys as the moves they make on a held press.
constexpr std::pair<Key, MenuMove> arrowMoves[] = {{Key::LeftArrow, MenuMove::Left},
                                                   {Key::RightArrow, MenuMove::Right},
                                                   {Key::UpArrow, MenuMove::Up},
                                                   {Key::DownArrow, MenuMove::Down}};

/// Puts the slider's knob centre knobOffset to the right of the point.
void setSliderFromPoint(GameObject object, Vector2 uiPoint, float knobOffset) {
  auto slider = object.getComponent<Slider>();
  if (!slider || !slider->enabled || slider->size.x <= 0.0f) return;
  slider->setValue((uiPoint.x + knobOffset - (slider->centre().x - slider->size.x * 0.5f)) / slider->size.x);
}

void click(Button& button) {
  if (AudioSystem* audio = AudioSystem::current()) audio->playInterfaceSound(uiClickClip);
  // Moved out, not copied (a copy may allocate), since the handler may destroy the button or
  // give it a new handler; the button itself stays until the end of the frame.
  const Ref<Button> clicked = button;
  auto onClick = std::move(button.onClick);
  onClick();
  if (Button* still = clicked.get(); still && !still->onClick) still->onClick = std::move(onClick);
}

/// The point moved the least way onto the widget's rectangle.
Vector2 heldInside(const Widget& widget, Vector2 point) {
  const Vector2 half = widget.size * 0.5f;
  const Vector2 c = widget.centre();
  return {std::clamp(point.x, c.x - half.x, c.x + half.x), std::clamp(point.y, c.y - half.y, c.y + half.y)};
}

}  // namespace

Button* clickableButton(GameObject object) {
  if (!object.activeInHierarchy()) return nullptr;
  Button* button = object.getComponent<Button>().get();
  return button && button->enabled ? button : nullptr;
}

Slider* movableSlider(GameObject object) {
  if (!object.activeInHierarchy()) return nullptr;
  Slider* slider = object.getComponent<Slider>().get();
  return slider && slider->enabled ? slider : nullptr;
}

UiSystem::UiSystem() {
  // Room for a frame's clicks, so that queueing one allocates nothing.
  constexpr std::size_t clicksInAFrame = 4;
  clicks_.reserve(clicksInAFrame);
  deliveringClicks_.reserve(clicksInAFrame);
  currentUi = this;
  if (auto* runtime = Runtime::current()) {
    runtime->addSubsystem(this);
    widgets_.serve(runtime->world());
  }
}

UiSystem::~UiSystem() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  if (currentUi == this) currentUi = nullptr;
}

UiSystem* UiSystem::current() { return currentUi; }

void UiSystem::queueClick(GameObject object) { clicks_.push_back(object); }

void UiSystem::queueSliderValue(GameObject object, float value) { sliderMoves_.push_back({object, value}); }

GameObject UiSystem::hitTest(Vector2 uiPoint) {
  // Later objects are drawn over earlier ones, so the last hit in creation order is on top.
  GameObject top;
  widgets_.forEachNewestFirst([&top, uiPoint](Widget& w) {
    if (!w.raycastTarget || !w.contains(uiPoint)) return true;
    top = w.gameObject();
    return false;
  });
  return top;
}

GameObject UiSystem::reactingAncestor(GameObject object) {
  for (GameObject o = object; o; o = o.parent()) {
    if (o.getComponent<Button>() || o.getComponent<Slider>() || !listenersOf(o).empty()) return o;
  }
  return {};
}

std::vector<PointerListener*>& UiSystem::listenersOf(GameObject object) {
  object.getComponents(listeners_);
  return listeners_;
}

bool UiSystem::takesPresses(GameObject hit) {
  if (reactingAncestor(hit)) return true;
  for (GameObject o = hit; o; o = o.parent()) {
    if (o.getComponent<Panel>()) return true;
  }
  return false;
}

UiSystem::Press UiSystem::pressAt(const PointerEvent& event) {
  const GameObject hit = hitTest(event.position);
  Press press{reactingAncestor(hit), 0.0f, takesPresses(hit)};
  for (PointerListener* l : listenersOf(press.object)) l->onPointerDown(event);
  // A knob is held where it was taken; a press elsewhere on the track brings it there first.
  if (const Slider* slider = movableSlider(press.object); slider && slider->onKnob(event.position)) {
    press.knobOffset = slider->knobCentre().x - event.position.x;
  }
  setSliderFromPoint(press.object, event.position, press.knobOffset);
  return press;
}

void UiSystem::dragOn(const Press& press, const PointerEvent& event) {
  for (PointerListener* l : listenersOf(press.object)) l->onDrag(event);
  setSliderFromPoint(press.object, event.position, press.knobOffset);
}

void UiSystem::releaseOn(GameObject released, const PointerEvent& event, bool clicks) {
  for (PointerListener* l : listenersOf(released)) l->onPointerUp(event);
  if (Button* b = clickableButton(released); clicks && b && b->contains(event.position) && b->onClick) click(*b);
}

void UiSystem::deliverPointer() {
  const InputState* input = InputState::current();
  if (!input) return;
  const Vector2 screen = input->pointerPosition();
  const Vector2 ui = screenToUi(screen);
  PointerEvent event{ui, screen, ui - lastPosition_};

  if (sandboxScreenShown()) {
    if (input->pointerWentDown()) {
      pressSandboxScreen(ui, UiDrawList::screenRect(Screen::width(), Screen::height()));
      pressed_.taken = true;
    }
    pressed_.object = {};
    lastPosition_ = ui;
    return;
  }

  // Released and pressed again within the frame: the release belongs to the earlier press.
  const bool pressedAgain = input->pointerWentDown() && input->pointerWentUp() && input->pointerHeld();
  if (pressedAgain && pressed_.object) {
    GameObject released = pressed_.object;
    pressed_.object = {};
    releaseOn(released, event, true);
  }
  if (input->pointerWentDown()) {
    event.delta = {};
    pressed_ = pressAt(event);
  } else if (input->pointerHeld() && input->pointerMoved() && pressed_.object) {
    dragOn(pressed_, event);
  }
  if (input->pointerWentUp() && !pressedAgain && pressed_.object) {
    GameObject released = pressed_.object;
    pressed_.object = {};
    releaseOn(released, event, true);
  }
  lastPosition_ = ui;
}

// Each finger presses, drags and releases on its own, so one can hold the pedal while
// another steers.
void UiSystem::deliverTouches() {
  const InputState* input = InputState::current();
  if (!input) return;
  if (sandboxScreenShown()) {
    for (const Touch& t : input->touches()) {
      if (t.phase == TouchPhase::Began) {
        pressSandboxScreen(screenToUi(t.position), UiDrawList::screenRect(Screen::width(), Screen::height()));
        fingers_[t.fingerId] = {{}, 0.0f, true};
      } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
        fingers_.erase(t.fingerId);
      }
    }
    // What the fingers held before the screen came up is let go without a release.
    for (auto& held : fingers_) held.second.object = {};
    return;
  }
  for (const Touch& t : input->touches()) {
    const Vector2 ui = screenToUi(t.position);
    const PointerEvent event{ui, t.position, ui - screenToUi(t.position - t.deltaPosition)};
    const auto held = fingers_.find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began: fingers_[t.fingerId] = pressAt({ui, t.position, {}}); break;
      case TouchPhase::Moved:
        if (held != fingers_.end() && held->second.object) dragOn(held->second, event);
        break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        if (held == fingers_.end()) break;
        const GameObject released = held->second.object;
        fingers_.erase(held);
        if (released) releaseOn(released, event, t.phase == TouchPhase::Ended);
        break;
      }
    }
  }
}

bool UiSystem::pressedByFinger(GameObject object) const {
  const InputState* input = InputState::current();
  const Widget* widget = object ? object.getComponent<Widget>().get() : nullptr;
  if (!input || !widget) return false;
  for (const Touch& t : input->touches()) {
    const auto held = fingers_.find(t.fingerId);
    if (held != fingers_.end() && held->second.object == object && widget->contains(screenToUi(t.position))) {
      return true;
    }
  }
  return false;
}

// Asked before the frame's presses are delivered too, so a press that starts now is judged
// where it lands as the delivery will judge it.
bool UiSystem::pointerTaken() {
  const InputState* input = InputState::current();
  if (!input || !(input->pointerHeld() || input->pointerWentUp())) return false;
  if (input->pointerWentDown()) return pointerOver();
  return pressed_.taken;
}

bool UiSystem::takesPressAt(Vector2 pixels) {
  return sandboxScreenShown() || takesPresses(hitTest(screenToUi(pixels)));
}

bool UiSystem::pointerOver() {
  const InputState* input = InputState::current();
  if (!input) return false;
  return takesPressAt(input->pointerPosition());
}

bool UiSystem::touchTaken(int fingerId) {
  const InputState* input = InputState::current();
  if (!input) return false;
  for (const Touch& t : input->touches()) {
    if (t.fingerId != fingerId) continue;
    if (t.phase == TouchPhase::Began) return takesPressAt(t.position);
    const auto held = fingers_.find(fingerId);
    return held != fingers_.end() && held->second.taken;
  }
  return false;
}

// The focus goes only where a pointer could press: a control under a dialog is out of reach.
Widget* UiSystem::focusable(GameObject object) {
  Widget* widget = clickableButton(object);
  if (!widget) widget = movableSlider(object);
  if (!widget && object.activeInHierarchy() && focusPad(object)) widget = object.getComponent<Widget>().get();
  return widget && reactingAncestor(hitTest(widget->centre())) == object ? widget : nullptr;
}

PointerListener* UiSystem::focusPad(GameObject object) {
  for (PointerListener* l : listenersOf(object)) {
    if (l->focusPressPoint()) return l;
  }
  return nullptr;
}

bool UiSystem::grab(GameObject object) {
  const Widget* pad = object ? focusable(object) : nullptr;
  PointerListener* listener = pad ? focusPad(object) : nullptr;
  if (!listener) return false;
  grabPoint_ = heldInside(*pad, *listener->focusPressPoint());
  grabbed_ = object;
  const PointerEvent event{grabPoint_, uiToScreen(grabPoint_), {}};
  for (PointerListener* l : listenersOf(object)) l->onPointerDown(event);
  return true;
}

bool UiSystem::steerGrab(MenuMove move) {
  const Widget* pad = grabbed_ && focused() == grabbed_ ? focusable(grabbed_) : nullptr;
  if (!pad) {
    grabbed_ = {};
    return false;
  }
  if (move == MenuMove::Press) {
    const GameObject released = grabbed_;
    grabbed_ = {};
    const PointerEvent event{grabPoint_, uiToScreen(grabPoint_), {}};
    for (PointerListener* l : listenersOf(released)) l->onPointerUp(event);
    return true;
  }
  const Vector2 step = pad->size * padStep;
  const Vector2 by = move == MenuMove::Left    ? Vector2{-step.x, 0.0f}
                     : move == MenuMove::Right ? Vector2{step.x, 0.0f}
                     : move == MenuMove::Up    ? Vector2{0.0f, step.y}
                                               : Vector2{0.0f, -step.y};
  const Vector2 to = heldInside(*pad, grabPoint_ + by);
  if (to.x == grabPoint_.x && to.y == grabPoint_.y) return true;  // at the edge already
  const PointerEvent event{to, uiToScreen(to), to - grabPoint_};
  grabPoint_ = to;
  for (PointerListener* l : listenersOf(grabbed_)) l->onDrag(event);
  return true;
}

GameObject UiSystem::focused() {
  if (focused_ && !focusable(focused_)) focused_ = {};
  return focused_;
}

void UiSystem::deliverMenuMoves() {
  const InputState* input = InputState::current();
  if (!input || input->menuMoves().empty()) return;
  // A screen over the game hides the focus; a press works its close, as a tap on it would.
  if (sandboxScreenShown()) {
    const auto& moves = input->menuMoves();
    if (std::find(moves.begin(), moves.end(), MenuMove::Press) != moves.end()) {
      const UiRect screen = UiDrawList::screenRect(Screen::width(), Screen::height());
      pressSandboxScreen(sandboxCornerControl(screen).centre(), screen);
    }
    return;
  }
  std::vector<FocusCandidate> buttons;
  widgets_.forEach([this, &buttons](Widget& w) {
    if (focusable(w.gameObject()) == &w) buttons.push_back({w.gameObject(), w.centre()});
  });
  sortInLayoutOrder(buttons);
  for (MenuMove move : input->menuMoves()) {
    if (grabbed_ && steerGrab(move)) continue;
    if (Slider* slider = movableSlider(focused()); slider && (move == MenuMove::Left || move == MenuMove::Right)) {
      slider->setValue(slider->value() + (move == MenuMove::Right ? sliderStep : -sliderStep));
      continue;
    }
    focused_ = moveFocus(buttons, focused(), move);
    if (move == MenuMove::Press && !clickableButton(focused_) && grab(focused_)) continue;
    Button* button = move == MenuMove::Press ? clickableButton(focused_) : nullptr;
    if (!button) continue;
    auto onClick = button->onClick;  // the handler may destroy or rebuild the button
    if (onClick) onClick();
    // What the press opened or closed changes which buttons there are.
    return;
  }
}

// The arrows drive the car, so only a focused slider or a held press takes them.
void UiSystem::deliverArrowKeys() {
  const InputState* input = InputState::current();
  if (input && grabbed_) {
    for (const auto& [key, move] : arrowMoves) {
      if (input->keyWentDown(key) && !steerGrab(move)) return;
    }
    return;
  }
  Slider* slider = input ? movableSlider(focused()) : nullptr;
  if (!slider) return;
  const float step = (input->keyWentDown(Key::RightArrow) ? sliderStep : 0.0f) -
                     (input->keyWentDown(Key::LeftArrow) ? sliderStep : 0.0f);
  if (step != 0.0f) slider->setValue(slider->value() + step);
}

void UiSystem::present() {
  deliverPointer();
  deliverTouches();
  deliverMenuMoves();
  deliverArrowKeys();
  deliveringClicks_.swap(clicks_);
  for (GameObject o : deliveringClicks_) {
    if (Button* b = clickableButton(o); b && b->onClick) click(*b);
  }
  deliveringClicks_.clear();
  std::vector<SliderMove> moves;
  moves.swap(sliderMoves_);
  for (const SliderMove& m : moves) {
    if (!m.object.activeInHierarchy()) continue;
    if (auto slider = m.object.getComponent<Slider>(); slider && slider->enabled) slider->setValue(m.value);
  }
}

}  // namespace cd::engine

namespace cd {

bool UiPresses::pointerTaken() {
  engine::UiSystem* ui = engine::UiSystem::current();
  return ui && ui->pointerTaken();
}

bool UiPresses::touchTaken(int fingerId) {
  engine::UiSystem* ui = engine::UiSystem::current();
  return ui && ui->touchTaken(fingerId);
}

bool UiPresses::pointerOver() {
  engine::UiSystem* ui = engine::UiSystem::current();
  return ui && ui->pointerOver();
}

}  // namespace cd
