#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/window_loop.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/game_window.h"
#include "engine/input/state.h"
#include "engine/render/gl/display.h"
#include "engine/render/system.h"
#include "platform/render.h"

namespace cd {
namespace {

// The game window's frames are the display's: drawn into the window's own context and kept
// by its screen, with the window loop only stepping the runtime.
TEST(WindowDisplay, TheWindowLoopsFramesAreDrawnIntoTheWindowsContext) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  const auto window = engine::GameWindow::open(false, error);
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
  engine::Runtime runtime;
  engine::RenderSystem render;
  engine::InputState input;
  engine::AudioSystem audio;
  const auto display = engine::GlDisplay::over(render, window->context());
  EXPECT_EQ(&display->context(), &window->context());

  GameObject eye = GameObject::create("Camera");
  eye.setTag(Camera::mainTag);
  eye.addComponent<Camera>().backgroundColor = Color{0.2f, 0.4f, 0.6f, 1.0f};
  app::Options o;
  o.frames = 2;
  EXPECT_EQ(app::runWindowLoop(o, runtime, *window, audio), 0);

  const engine::Image frame = display->screen().lastFrame();
  ASSERT_EQ(frame.width, window->width());
  ASSERT_EQ(frame.height, window->height());
  EXPECT_EQ(frame.pixel(frame.width / 2, frame.height / 2), 0x336699ffu);
}

}  // namespace
}  // namespace cd
