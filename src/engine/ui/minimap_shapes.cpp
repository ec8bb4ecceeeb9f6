/*
 * Turns a minimap's state into shapes, later ones over earlier: ground, streets, dots, then the
 * car's arrow. One local helper adds every shape, so clip, fade and owning object are the same for
 * all of them.
 */
#include "engine/ui/minimap_shapes.h"

#include <algorithm>
#include <cmath>

namespace cd::engine {

namespace {

UiRect spanning(Vector2 a, Vector2 b) {
  // Each axis is ordered by itself, so min stays below max whichever way toUi turns the corners.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

}  // namespace

void addMinimap(UiDrawList& list, const Minimap& map, UiRect clip, float alpha) {
  const GameObject object = map.gameObject();
  const auto put = [&](UiShapeKind kind, UiRect rect, Color c) -> UiShape& {
    UiShape& s = list.add(kind, rect, {c.r, c.g, c.b, c.a * alpha});
    s.clip = clip;
    s.object = object;
    return s;
  };

  put(UiShapeKind::Fill, UiRect::around(map.centre(), map.size), map.ground).rounding = uiLook::rounding;
  for (const Minimap::Patch& street : map.streets)
    put(UiShapeKind::Fill, spanning(map.toUi(street.min), map.toUi(street.max)), map.street);
  const Vector2 dot{map.dotSize, map.dotSize};
  for (const Minimap::Dot& d : map.dots) put(UiShapeKind::Circle, UiRect::around(map.toUi(d.at), dot), d.color);

  if (!map.showCar) return;
  // The heading's length is divided out so that it cannot stretch the arrow; a zero heading points
  // up.
  const float length = std::hypot(map.heading.x, map.heading.y);
  // North up, the screen's up is the ground's +z, so the heading maps straight onto UI x and y.
  const Vector2 ahead = length > 0.0f ? map.heading * (1.0f / length) : Vector2{0.0f, 1.0f};
  // This is ahead turned a quarter clockwise. With heading (0, 1) and size 10 the corners lie at
  // (0, 6), (4, -4) and (-4, -4) from the car: 10 long, 8 wide and clockwise, as UiShape asks.
  const Vector2 side{ahead.y, -ahead.x};
  const Vector2 at = map.toUi(map.car);
  const float size = map.arrowSize;
  const Vector2 tip = at + ahead * (size * 0.6f);
  const Vector2 tail = at - ahead * (size * 0.4f);
  const Vector2 right = tail + side * (size * 0.4f);
  const Vector2 left = tail - side * (size * 0.4f);
  const UiRect around{{std::min({tip.x, right.x, left.x}), std::min({tip.y, right.y, left.y})},
                      {std::max({tip.x, right.x, left.x}), std::max({tip.y, right.y, left.y})}};
  UiShape& arrow = put(UiShapeKind::Triangle, around, map.carColor);
  arrow.corners = {tip, right, left};
}

}  // namespace cd::engine
