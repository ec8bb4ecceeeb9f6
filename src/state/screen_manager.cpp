#include "state/screen_manager.h"

#include <utility>

#include "platform/system.h"

namespace cd {

namespace {
constexpr float uiHeight = 768.0f;
}

ScreenManager::ScreenManager() { InitializeScreen(); }

void ScreenManager::InitializeScreen() {
  int width = Screen::width();
  int height = Screen::height();
  // A window with no area (minimised, not yet shown) would turn every metric into inf or NaN.
  if (width <= 0 || height <= 0) return;
  if (width < height) std::swap(width, height);
  screenWidth = static_cast<float>(width);
  screenHeight = static_cast<float>(height);
  screenHeightDiff = uiHeight * 0.5f;
  screenWidthDiff = ((screenWidth * uiHeight) / screenHeight) * 0.5f;
  uiCoeff = uiHeight / screenHeight;
  uiScreenRight = screenWidth * uiCoeff - screenWidthDiff;
}

}  // namespace cd
