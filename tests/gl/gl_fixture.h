#pragma once
// One offscreen OpenGL context for a test; the test skips where the machine has none.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/display.h"
#include "engine/render/system.h"

namespace cd::test {

inline engine::GlContextOptions offscreenOptions(int width, int height) {
  engine::GlContextOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  options.vsync = false;
  return options;
}

inline std::unique_ptr<engine::GlContext> openOffscreen(int width, int height, std::string& error) {
  return engine::GlContext::create(offscreenOptions(width, height), error);
}

/// A display that draws what render keeps into a hidden offscreen window of that size.
inline std::unique_ptr<engine::GlDisplay> openOffscreenDisplay(engine::RenderSystem& render, int width, int height,
                                                               std::string& error) {
  return engine::GlDisplay::open(render, offscreenOptions(width, height), error);
}

/// A runtime that draws its frames on a screen of that size.
inline engine::RuntimeConfig drawnConfig(int width, int height) {
  engine::RuntimeConfig c;
  c.headless = false;
  c.screenWidth = width;
  c.screenHeight = height;
  return c;
}

class GlFixture : public ::testing::Test {
 protected:
  static constexpr int width = 160;
  static constexpr int height = 90;

  void SetUp() override {
    std::string error;
    context = openOffscreen(width, height, error);
    if (!context) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
  }

  std::unique_ptr<engine::GlContext> context;
};

}  // namespace cd::test
