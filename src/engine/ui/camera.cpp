/*
 * Converts points between pixels, the 0 to 1 viewport and UI units, going by way of pixels for the
 * UI conversions and passing z through unchanged.
 */
#include <algorithm>

#include "platform/system.h"
#include "platform/ui.h"

namespace cd {

namespace {
// At least one pixel each way, so screenToViewportPoint never divides by zero when the screen
// reports no size.
Vector2 screenSize() {
  return {static_cast<float>(std::max(Screen::width(), 1)), static_cast<float>(std::max(Screen::height(), 1))};
}
}  // namespace

Vector3 UiCamera::screenToViewportPoint(Vector3 screen) {
  const Vector2 size = screenSize();
  return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vector3 UiCamera::viewportToScreenPoint(Vector3 viewport) {
  const Vector2 size = screenSize();
  return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vector3 UiCamera::viewportToWorldPoint(Vector3 viewport) {
  const Vector3 screen = viewportToScreenPoint(viewport);
  const Vector2 ui = screenToUi({screen.x, screen.y});
  return {ui.x, ui.y, viewport.z};
}

Vector3 UiCamera::worldToViewportPoint(Vector3 world) {
  const Vector2 screen = uiToScreen({world.x, world.y});
  return screenToViewportPoint({screen.x, screen.y, world.z});
}

}  // namespace cd
