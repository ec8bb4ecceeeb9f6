/*
 * Adds shapes to the draw list from back to front, so the dimming lies under the card and the
 * title and close mark lie over it. The card is placed round the UI origin, the middle of the
 * screen.
 */
#include "engine/ui/screen_parts.h"

#include <utility>

#include "engine/ui/sandbox_screens.h"

namespace cd::engine {

namespace screenParts {

namespace {
constexpr Color dim{0.0f, 0.0f, 0.0f, 0.75f};
constexpr Color card{0.12f, 0.13f, 0.16f, 1.0f};
}  // namespace

void text(UiDrawList& list, Vector2 centre, Vector2 size, std::string value, float fontSize, Color colour) {
  UiShape& s = list.add(UiShapeKind::Text, UiRect::around(centre, size), colour);
  s.text = list.keep(std::move(value));
  s.fontSize = fontSize;
}

void closeControl(UiDrawList& list, UiRect screen) {
  const UiRect corner = sandboxCornerControl(screen);
  list.add(UiShapeKind::Circle, corner, controlLight);
  text(list, corner.centre(), corner.size(), "X", 36.0f, videoBlack);
}

void servicesCard(UiDrawList& list, UiRect screen, Vector2 size, const char* title) {
  list.add(UiShapeKind::Fill, screen, dim);
  list.add(UiShapeKind::Fill, UiRect::around({0.0f, 0.0f}, size), card).rounding = uiLook::rounding;
  // With a card 600 high the title's box is centred at y = 250, 20 units below the top edge.
  text(list, {0.0f, size.y * 0.5f - 50.0f}, {size.x, 60.0f}, title, 40.0f);
  closeControl(list, screen);
}

}  // namespace screenParts

}  // namespace cd::engine
