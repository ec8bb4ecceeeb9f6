#include "platform/system.h"

#include <filesystem>
#include <system_error>

#include "engine/render/gl/screen.h"
#include "engine/core/control_escape.h"
#include "engine/core/runtime.h"
#include "platform/log.h"

namespace cd {

void Application::quit() {
  if (auto* runtime = engine::Runtime::current()) runtime->requestQuit();
}

void Application::openURL(const std::string& address) {
  if (auto* runtime = engine::Runtime::current()) {
    runtime->openURL(address);
  } else {
    Log::warning("no engine running: address not opened");
  }
}

bool Application::isHeadless() {
  auto* runtime = engine::Runtime::current();
  return !runtime || runtime->config().headless;
}

int Screen::width() {
  auto* runtime = engine::Runtime::current();
  return runtime ? runtime->config().screenWidth : 1280;
}

int Screen::height() {
  auto* runtime = engine::Runtime::current();
  return runtime ? runtime->config().screenHeight : 720;
}

float Screen::dpi() {
  auto* runtime = engine::Runtime::current();
  return runtime ? runtime->config().dpi : 96.0f;
}

void Screen::captureScreenshot(const std::string& path) {
  auto* screen = engine::GlScreen::current();
  if (!screen) {
    Log::warning("screenshot " + engine::escapeControls(path) + " not written: a headless run renders no frames");
    return;
  }
  if (std::string error; !screen->capture(path, error)) Log::warning(error);
}

bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace cd
