/*
 * Runs the window loop a few frames at a time on an offscreen window and checks how it answers SDL
 * events. Each test queues events with push, steps the loop with frames, then looks at the
 * runtime, input, audio or window. Events take effect only once the loop runs, so the push has to
 * come first.
 */
#include "app/window_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/system.h"
#include "engine/core/clock.h"
#include "engine/core/runtime.h"
#include "engine/input/game_window.h"
#include "engine/input/state.h"

namespace cd {
namespace {

/// The game's window offscreen, with SDL events pushed as the system would queue them.
class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver when video starts, so this must be set before the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    window = engine::GameWindow::open(false, error);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
    runtime = std::make_unique<engine::Runtime>();
    input = std::make_unique<engine::InputState>();
    audio = std::make_unique<engine::AudioSystem>();
    window->attachInput(*input);
  }
  void TearDown() override {
    audio.reset();
    input.reset();
    runtime.reset();
  }

  static void push(Uint32 type, Uint8 windowEvent = 0, SDL_Keycode key = SDLK_UNKNOWN) {
    // Zeroed first, so fields that don't belong to the event's type stay empty. SDL copies the
    // event into its queue, so a local is enough.
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
    if (type == SDL_KEYDOWN) e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  // Returns the loop's exit code. Calls share one runtime, so its frame count carries on between
  // them.
  int frames(std::int64_t n) {
    app::Options o;
    o.frames = n;
    return app::runWindowLoop(o, *runtime, *window, *audio);
  }

  // Declared first, so it is destroyed last.
  std::unique_ptr<engine::GameWindow> window;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::InputState> input;
  std::unique_ptr<engine::AudioSystem> audio;
};

TEST_F(WindowLoopTest, AudioPausesWhileTheWindowIsOutOfFocus) {
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(frames(1), 0);
  EXPECT_TRUE(audio->paused());
  // With no new event the pause must hold.
  frames(1);
  EXPECT_TRUE(audio->paused());
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(1);
  EXPECT_FALSE(audio->paused());
}

TEST_F(WindowLoopTest, KeysReachTheGameThroughTheLatchAndF11SwitchesFullScreen) {
  push(SDL_KEYDOWN, 0, SDLK_p);
  frames(1);
  EXPECT_TRUE(input->keyWentDown(Key::P));

  const bool wasFullscreen = window->fullscreen();
  push(SDL_KEYDOWN, 0, SDLK_F11);
  frames(1);
  EXPECT_NE(window->fullscreen(), wasFullscreen);
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheRunBeforeItsNextFrame) {
  frames(2);
  push(SDL_QUIT);
  EXPECT_EQ(frames(100), 0);
  // Still 2 although 100 more were allowed: the quit is seen before another frame is stepped.
  EXPECT_EQ(runtime->clock().frame(), 2);
}

TEST_F(WindowLoopTest, TheGameSeesTheWindowsSizeAsItChanges) {
  EXPECT_EQ(window->width(), 1280);
  EXPECT_EQ(window->height(), 720);
  SDL_SetWindowSize(window->context().window(), 640, 360);
  frames(1);
  EXPECT_EQ(runtime->config().screenWidth, 640);
  EXPECT_EQ(runtime->config().screenHeight, 360);
}

}  // namespace
}  // namespace cd
