/*
 * Scales viewport fractions to pixels, then to UI units: 0.5 across 1920 pixels is pixel 960, UI x
 * 0.
 */
#include "garage/ui_viewport.h"

#include "platform/system.h"
#include "platform/ui.h"

namespace cd {

Vector3 uiViewportToWorldPoint(Vector3 viewport) {
  const Vector2 ui = screenToUi({viewport.x * static_cast<float>(Screen::width()),
                                 viewport.y * static_cast<float>(Screen::height())});
  return {ui.x, ui.y, viewport.z};
}

}  // namespace cd
