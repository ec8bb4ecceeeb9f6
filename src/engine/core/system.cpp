/*
 * Answers application, screen and file queries, taking the current runtime afresh at each call
 * that needs one. Without a runtime, quitting does nothing and screen queries return fixed
 * defaults.
 */
#include "platform/system.h"

#include <filesystem>
#include <system_error>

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
  // No runtime counts as headless, so callers need no separate check.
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

bool fileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw on a filesystem error, which reads as false here.
  return std::filesystem::exists(path, error);
}

}  // namespace cd
