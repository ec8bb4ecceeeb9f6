/*
 * Saves one shot for each F9 press, counting on from the last number tried until a name is free.
 */
#include "controls/take_screenshot.h"

#include <string>

#include "platform/input.h"
#include "platform/system.h"

namespace cd {

namespace {

std::string fileName(std::int32_t number) { return "screenshot" + std::to_string(number) + ".png"; }

}  // namespace

void TakeScreenshot::update() {
  if (!Input::getKeyDown(Key::F9)) return;
  std::string name;
  // With numbers 1 and 2 on disk, a first press tries 1, 2 and 3 and saves as 3.
  do {
    ++screenshotCount;
    name = fileName(screenshotCount);
  } while (fileExists(name));
  Screen::captureScreenshot(name);
}

}  // namespace cd
