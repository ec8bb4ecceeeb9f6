#include <string>

#include "engine/core/control_escape.h"
#include "engine/render/gl/screen.h"
#include "platform/log.h"
#include "platform/system.h"

namespace cd {

// Here, not beside the rest of Screen: the shot is what the renderer's screen kept.
void Screen::captureScreenshot(const std::string& path) {
  auto* screen = engine::GlScreen::current();
  if (!screen) {
    Log::warning("screenshot " + engine::escapeControls(path) + " not written: a headless run renders no frames");
    return;
  }
  if (std::string error; !screen->capture(path, error)) Log::warning(error);
}

}  // namespace cd
