/*
 * Maps pixels to UI units and back, and gives widgets their hit areas, slider values and page
 * scrolling. UI units start at the middle of the screen and its height is a fixed number of them,
 * so the width follows the aspect ratio. In a ScrollSnap a press stops the glide, drags shift the
 * offset, and after the release each update glides to the nearest page.
 */
#include <algorithm>
#include <cmath>

#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace cd {

namespace {
float uiUnitsPerPixel() {
  const int h = Screen::height();
  // Without a height the factor is 1, since uiToScreen divides by it.
  return h > 0 ? uiLayoutHeight / static_cast<float>(h) : 1.0f;
}
}  // namespace

Vector2 screenToUi(Vector2 pixels) {
  const float k = uiUnitsPerPixel();
  return {(pixels.x - static_cast<float>(Screen::width()) * 0.5f) * k,
          (pixels.y - static_cast<float>(Screen::height()) * 0.5f) * k};
}

Vector2 uiToScreen(Vector2 ui) {
  const float k = uiUnitsPerPixel();
  return {ui.x / k + static_cast<float>(Screen::width()) * 0.5f,
          ui.y / k + static_cast<float>(Screen::height()) * 0.5f};
}

Vector2 Widget::centre() const {
  const Vector3 p = gameObject().position();
  return {p.x, p.y};
}

bool Widget::contains(Vector2 uiPoint) const {
  const Vector2 c = centre();
  return std::fabs(uiPoint.x - c.x) <= size.x * 0.5f && std::fabs(uiPoint.y - c.y) <= size.y * 0.5f;
}

Vector2 Minimap::toUi(Vector2 groundPoint) const {
  const Vector2 span = area.max - area.min;
  // The smaller scale fits both axes: an area of 200 by 100 on a 100 by 100 map gets 0.5. An empty
  // span gives 0, putting each point at the centre.
  const float scale = std::min(span.x > 0.0f ? size.x / span.x : 0.0f, span.y > 0.0f ? size.y / span.y : 0.0f);
  const Vector2 middle = (area.min + area.max) * 0.5f;
  return centre() + (groundPoint - middle) * scale;
}

Vector2 Slider::knobCentre() const {
  const Vector2 c = centre();
  return {c.x + (value_ - 0.5f) * size.x, c.y};
}

bool Slider::onKnob(Vector2 uiPoint) const {
  const Vector2 from = uiPoint - knobCentre();
  const float radius = size.y * 0.5f;
  return from.x * from.x + from.y * from.y <= radius * radius;
}

// At 0 or 1 half the knob sticks out past the track's end, and must still take a press.
bool Slider::contains(Vector2 uiPoint) const { return Widget::contains(uiPoint) || onKnob(uiPoint); }

void Slider::setValue(float value) {
  const float clamped = math::clamp01(value);
  if (clamped == value_) return;
  // Stored before the call, so the handler reads the new value.
  value_ = clamped;
  if (onChanged) onChanged(value_);
}

GameObject ScrollSnap::centredChild() const { return gameObject().child(centredIndex()); }

int ScrollSnap::centredIndex() const {
  const int count = gameObject().childCount();
  if (count == 0 || spacing <= 0.0f) return 0;
  // With a spacing of 400, an offset of 500 gives page 1 and 600 gives page 2.
  const int nearest = static_cast<int>(std::lround(offset_ / spacing));
  return nearest < 0 ? 0 : (nearest >= count ? count - 1 : nearest);
}

void ScrollSnap::snapTo(int index) {
  offset_ = static_cast<float>(index) * spacing;
  layout();
}

void ScrollSnap::update() {
  if (!dragging_) {
    // Glide toward the nearest page on unscaled time, so menus move while the world is frozen.
    const float target = static_cast<float>(centredIndex()) * spacing;
    // Capped at 1, so a long frame lands on the target instead of overshooting it.
    const float step = math::clamp01(snapSpeed * Time::unscaledDeltaTime());
    offset_ += (target - offset_) * step;
    // Each step covers only part of the way, so the last half unit is closed at once.
    if (std::fabs(target - offset_) < 0.5f) offset_ = target;
  }
  layout();
}

void ScrollSnap::onPointerDown(const PointerEvent&) { dragging_ = true; }

void ScrollSnap::onDrag(const PointerEvent& event) {
  offset_ -= event.delta.x;
  // Negative without children, which then limits the offset to 0.
  const float last = static_cast<float>(gameObject().childCount() - 1) * spacing;
  offset_ = math::clamp(offset_, 0.0f, last > 0.0f ? last : 0.0f);
  layout();
}

void ScrollSnap::onPointerUp(const PointerEvent&) { dragging_ = false; }

void ScrollSnap::layout() {
  GameObject self = gameObject();
  for (int i = 0; i < self.childCount(); ++i) {
    GameObject page = self.child(i);
    Vector3 p = page.localPosition();
    p.x = static_cast<float>(i) * spacing - offset_;
    page.setLocalPosition(p);
  }
}

}  // namespace cd
