/*
 * Flattens the widget tree into a list of shapes in drawing order, later ones over earlier ones.
 * build empties the last frame's list, finds what the pointer and the focus are on, and visits
 * each root object depth first. On the way down opacity, greying and clip travel by value in
 * Inherited, so what one branch changes does not reach its siblings. add stamps each new shape
 * with clip_, so drawWidget sets that member before it adds anything.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/input/state.h"
#include "engine/ui/minimap_shapes.h"
#include "engine/ui/sandbox_screens.h"
#include "engine/ui/system.h"

namespace cd::engine {

namespace {

Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The pressed look holds only while the pointer is still on the button, and while one button is
// held no other lights up as hovered. Fingers are asked of ui, since targets follow a single
// pointer.
Color buttonColour(const Button& button, GameObject hovered, GameObject pressed, const UiSystem& ui) {
  if (!button.enabled) return uiLook::buttonDisabled;
  const GameObject self = button.gameObject();
  if (pressed == self) return hovered == self ? uiLook::buttonPressed : uiLook::button;
  if (ui.pressedByFinger(self)) return uiLook::buttonPressed;
  return hovered == self && !pressed ? uiLook::buttonHovered : uiLook::button;
}

/// The pictures sprites name, drawn as shapes; any other name shows as a plain tile.
void addSprite(UiDrawList& list, std::string_view image, UiRect rect, Color c, GameObject object) {
  const auto put = [&](UiShapeKind kind, UiRect r, Color colour) -> UiShape& {
    UiShape& s = list.add(kind, r, colour);
    s.object = object;
    return s;
  };
  const Vector2 size = rect.size();
  if (image == "dot_on") {
    put(UiShapeKind::Circle, rect, c);
  } else if (image == "dot_off") {
    put(UiShapeKind::Circle, rect, faded(c, 0.35f));
  } else if (image == "picker_thumb") {
    put(UiShapeKind::Ring, rect, c);
  } else if (image == "lock") {
    // A shackle over a body.
    put(UiShapeKind::Ring, UiRect::around({rect.centre().x, rect.min.y + size.y * 0.62f}, size * 0.5f), c);
    // In a 10 by 10 rect the ring spans y 3.7 to 8.7 and the body 0 to 6, so the body, added
    // second, hides the ring's lower part.
    const UiRect body{{rect.min.x + size.x * 0.15f, rect.min.y},
                      {rect.max.x - size.x * 0.15f, rect.min.y + size.y * 0.6f}};
    put(UiShapeKind::Fill, body, c).rounding = size.y * 0.08f;
  } else {
    put(UiShapeKind::Fill, rect, c).rounding = uiLook::rounding;
  }
}

}  // namespace

// Rects that do not meet give an empty rect, not an inverted one: x from 0 to 10 against 20 to 30
// gives 20 to 20.
UiRect UiRect::intersect(const UiRect& other) const {
  const Vector2 lo{std::max(min.x, other.min.x), std::max(min.y, other.min.y)};
  const Vector2 hi{std::min(max.x, other.max.x), std::min(max.y, other.max.y)};
  return {lo, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
}

// The origin is the screen's centre and the height is fixed, so only the width follows the window:
// at 1920 by 1080 it is 1.78 times uiLayoutHeight.
UiRect UiDrawList::screenRect(int screenWidth, int screenHeight) {
  const float aspect = screenHeight > 0 ? static_cast<float>(screenWidth) / static_cast<float>(screenHeight) : 1.0f;
  return UiRect::around({0.0f, 0.0f}, {uiLayoutHeight * aspect, uiLayoutHeight});
}

// The reference is good only until the next add, which may move the vector's storage.
UiShape& UiDrawList::add(UiShapeKind kind, UiRect rect, Color color) {
  UiShape& s = shapes_.emplace_back();
  s.kind = kind;
  s.rect = rect;
  s.color = color;
  s.clip = clip_;
  return s;
}

std::string_view UiDrawList::keep(std::string text) { return texts_.emplace_back(std::move(text)); }

const std::vector<UiShape>& UiDrawList::build(UiSystem& ui, int screenWidth, int screenHeight) {
  shapes_.clear();
  texts_.clear();
  roots_.clear();
  const UiRect screen = screenRect(screenWidth, screenHeight);
  screen_ = screen;

  Targets targets{{}, {}, ui.focused(), &ui};
  if (const InputState* input = InputState::current()) {
    const Vector2 p = input->pointerPosition();
    const float k = uiLayoutHeight / static_cast<float>(std::max(screenHeight, 1));
    // Layout units count from the centre, so half the screen is taken off the pixel position
    // before scaling by k.
    targets.hovered = ui.reactingAt(
        {(p.x - static_cast<float>(screenWidth) * 0.5f) * k, (p.y - static_cast<float>(screenHeight) * 0.5f) * k});
    if (input->pointerHeld()) targets.pressed = ui.pressed();
  }

  // A tree with many widgets is listed once, at the place of its first widget; otherwise it would
  // be drawn once per widget.
  ui.widgets().forEach([this](Widget& w) {
    const GameObject root = w.gameObject().root();
    if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
  });
  for (GameObject root : roots_) visit(root, {1.0f, false, screen}, targets);

  // drawWidget leaves the last widget's clip behind, which would cut the sandbox screens.
  clip_ = screen;
  addSandboxScreens(*this, screen);
  return shapes_;
}

void UiDrawList::visit(GameObject object, Inherited inherited, const Targets& targets) {
  if (!object.activeSelf()) return;
  // Where this object's own shapes start, so that shadeUnder can put backdrops below them.
  const std::size_t under = shapes_.size();
  object.getComponents(onObject_);
  // onObject_ is one buffer shared by the whole recursion, so this loop must be over before the
  // children are visited and refill it.
  for (Widget* w : onObject_) inherited = drawWidget(*w, inherited, targets);
  // A faded-out panel hides everything on it.
  if (inherited.alpha <= 0.0f) return;
  shadeUnder(object, under, inherited.alpha);
  // Narrowed after the list's own widgets are drawn, so only its children are cut to its rect.
  if (object.getComponent<ScrollSnap>()) {
    if (auto list = object.getComponent<Widget>())
      inherited.clip = inherited.clip.intersect(UiRect::around(list->centre(), list->size));
  }
  for (int i = 0; i < object.childCount(); ++i) visit(object.child(i), inherited, targets);
}

void UiDrawList::shadeUnder(GameObject object, std::size_t under, float alpha) {
  const auto dialog = object.getComponent<Widget>();
  for (int i = 0; i < object.childCount(); ++i) {
    const GameObject child = object.child(i);
    const auto backdrop = child.activeSelf() ? child.getComponent<Backdrop>() : Ref<Backdrop>();
    if (!backdrop) continue;
    UiShape shade;
    shade.rect = shade.clip = screen_;
    shade.color = faded(backdrop->color, alpha);
    shade.object = child;
    // Each insert moves under on by one: from 5, the shade lands at 5, the solid rect at 6, and
    // the dialog's own shapes then begin at 7.
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(under++), shade);
    if (!dialog) continue;
    // Solid under the dialog itself, so what it covers does not show through a see-through panel.
    shade.rect = UiRect::around(dialog->centre(), dialog->size);
    shade.color = faded({backdrop->color.r, backdrop->color.g, backdrop->color.b, 1.0f}, alpha);
    shade.rounding = uiLook::rounding;
    shapes_.insert(shapes_.begin() + static_cast<std::ptrdiff_t>(under++), shade);
  }
}

// Draws one widget and returns what its children inherit. The first cast that fits decides, so a
// class derived from another one tested here has to come before it.
UiDrawList::Inherited UiDrawList::drawWidget(Widget& widget, const Inherited& inherited, const Targets& targets) {
  Inherited below = inherited;
  clip_ = inherited.clip;
  const UiRect rect = UiRect::around(widget.centre(), widget.size);
  const float alpha = inherited.alpha;
  const auto shape = [&](UiShapeKind kind, UiRect r, Color c) -> UiShape& {
    UiShape& s = add(kind, r, faded(c, alpha));
    s.object = widget.gameObject();
    return s;
  };

  const auto focusRing = [&] {
    if (targets.focused != widget.gameObject()) return;
    // The corner radius grows by the same amount as the rect, which keeps the gap even around the
    // corners.
    const float out = uiLook::focusRingGap + uiLook::outlineWidth;
    shape(UiShapeKind::Outline, {rect.min - Vector2{out, out}, rect.max + Vector2{out, out}}, uiLook::focusRing)
        .rounding = uiLook::rounding + out;
  };

  if (auto* backdrop = dynamic_cast<Backdrop*>(&widget)) {
    // Under a parent it was drawn before the parent; alone it shades what came before it.
    if (!widget.gameObject().parent()) {
      clip_ = screen_;
      shape(UiShapeKind::Fill, screen_, backdrop->color);
    }
  } else if (auto* panel = dynamic_cast<Panel*>(&widget)) {
    // Opacities multiply: a panel at 0.5 inside one at 0.5 is drawn at 0.25, and its children
    // start from that. At zero no shape is added and visit stops before the children.
    below.alpha *= std::clamp(panel->alpha, 0.0f, 1.0f);
    if (below.alpha > 0.0f) {
      UiShape& s = add(UiShapeKind::Fill, rect, faded(panel->color, below.alpha));
      s.object = widget.gameObject();
      s.rounding = uiLook::rounding;
    }
  } else if (auto* label = dynamic_cast<Label*>(&widget)) {
    const Color c = inherited.greyed
                        ? Color{uiLook::greyedText.r, uiLook::greyedText.g, uiLook::greyedText.b, label->color.a}
                        : label->color;
    UiShape& s = shape(UiShapeKind::Text, rect, c);
    s.text = label->text;
    s.fontSize = label->fontSize;
  } else if (auto* button = dynamic_cast<Button*>(&widget)) {
    shape(UiShapeKind::Fill, rect, buttonColour(*button, targets.hovered, targets.pressed, *targets.ui)).rounding =
        uiLook::rounding;
    focusRing();
    // Stays set below a greyed ancestor, even for the children of an enabled button.
    below.greyed = inherited.greyed || !button->enabled;
  } else if (auto* slider = dynamic_cast<Slider*>(&widget)) {
    const bool greyed = inherited.greyed || !slider->enabled;
    const float thickness = rect.size().y * uiLook::trackThickness;
    const UiRect track = UiRect::around(rect.centre(), {rect.size().x, thickness});
    const float knobX = slider->knobCentre().x;
    shape(UiShapeKind::Fill, track, uiLook::sliderTrack).rounding = thickness * 0.5f;
    // Filled up to the knob's centre; the knob is added later and covers the end.
    shape(UiShapeKind::Fill, {track.min, {knobX, track.max.y}}, greyed ? uiLook::buttonDisabled : uiLook::button)
        .rounding = thickness * 0.5f;
    shape(UiShapeKind::Circle, UiRect::around({knobX, rect.centre().y}, {rect.size().y, rect.size().y}),
          greyed ? uiLook::greyedText : uiLook::sliderKnob);
    focusRing();
    below.greyed = greyed;
  } else if (auto* sprite = dynamic_cast<Sprite*>(&widget)) {
    if (sprite->enabled) addSprite(*this, sprite->image, rect, faded(sprite->color, alpha), widget.gameObject());
  } else if (auto* map = dynamic_cast<Minimap*>(&widget)) {
    addMinimap(*this, *map, inherited.clip.intersect(rect), alpha);
  } else if (auto* bar = dynamic_cast<FillBar*>(&widget)) {
    const float rounding = rect.size().y * 0.5f;
    shape(UiShapeKind::Fill, rect, bar->background).rounding = rounding;
    // Values out of range are clamped, so 1.3 fills the whole bar; at 0 only the background shows.
    const float fill = std::clamp(bar->fill, 0.0f, 1.0f);
    if (fill > 0.0f)
      shape(UiShapeKind::Fill, {rect.min, {rect.min.x + rect.size().x * fill, rect.max.y}}, bar->color).rounding =
          rounding;
  } else if (auto* textured = dynamic_cast<TexturedWidget*>(&widget)) {
    UiShape& s = shape(textured->texture ? UiShapeKind::Image : UiShapeKind::Fill, rect, textured->color);
    s.texture = textured->texture;
    focusRing();
  }
  return below;
}

}  // namespace cd::engine
