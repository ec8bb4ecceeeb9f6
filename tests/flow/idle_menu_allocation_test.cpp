// Counts heap allocations of the steady-state menu frame. Global operator new is replaced
// for this whole test program, so it counts only while an AllocationCount is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/system.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/store/sqlite_settings_store.h"
#include "engine/ui/system.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "support/counting_new.h"

namespace cd {
namespace {

/// The program's headless run (app.cpp's play) up to the idle menu: boot, then the menu,
/// with rendering data, physics, input, UI, audio, the ad sandbox, the game-services
/// stand-in and a SQLite store.
class IdleMenu : public ::testing::Test {
 protected:
  IdleMenu() {
    runtime.setLogSink([](LogLevel, std::string_view) {});
    runtime.setEventSink([this](const engine::JsonEvent& e) {
      if (e.value("call", "") == "onLoaded" && e.value("ad", "") == "given") adLoaded = true;
    });
    runtime.setStore(engine::SqliteSettingsStore::openMemory());
    scenes::registerAll();
    runtime.start(scenes::firstScene);
  }
  void frame() { runtime.step(1.0f / 60.0f); }

  bool adLoaded = false;
  engine::Runtime runtime;
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  engine::UiSystem ui;
  engine::AudioSystem audio;
  engine::SandboxAdNetwork ads{engine::SandboxAdNetwork::Mode::Ok};
  engine::LocalGameServices services{engine::LocalGameServices::Mode::Ok, std::nullopt};

  void reachIdleMenu() {
    // 2.5 s of boot, then the menu; the ad is initialised and loaded well within a second more.
    for (int i = 0; i < 60 * 4; ++i) frame();
    ASSERT_EQ(SceneManager::activeSceneName(), "menu");
    ASSERT_TRUE(adLoaded);
    for (int i = 0; i < 60; ++i) frame();
  }

  void expectNoAllocationsOver600Frames() {
    constexpr int frames = 600;
    std::array<long, frames> perFrame{};
    for (int i = 0; i < frames; ++i) {
      test::AllocationCount count;
      frame();
      perFrame[static_cast<std::size_t>(i)] = count.count();
    }
    const long total = std::accumulate(perFrame.begin(), perFrame.end(), 0L);
    const auto first = std::find_if(perFrame.begin(), perFrame.end(), [](long n) { return n > 0; });
    EXPECT_EQ(total, 0) << "the first allocating frame, " << (first - perFrame.begin()) << " of " << frames << ", made "
                        << (first != perFrame.end() ? *first : 0);
  }
};

/// Timed work that runs every frame: a repeating call with more captured than a
/// std::function keeps inline, and a routine that waits a frame at a time.
class Ticker : public Behaviour {
 public:
  void start() override {
    std::array<double, 8> payload{};
    invokeRepeating("tick", 0.0f, 0.001f, [this, payload] { ticks += payload.size(); });
    startRoutine(everyFrame());
  }
  Routine everyFrame() {
    for (;;) {
      co_await WaitFrame{};
      ++frames;
    }
  }
  std::size_t ticks = 0;
  int frames = 0;
};

TEST_F(IdleMenu, SteadyStateFrameAllocatesNothing) {
  reachIdleMenu();
  expectNoAllocationsOver600Frames();
}

TEST_F(IdleMenu, RepeatingCallsAndRoutinesAllocateNothingPerFrame) {
  reachIdleMenu();
  Ticker& ticker = GameObject::create("Ticker").addComponent<Ticker>();
  for (int i = 0; i < 10; ++i) frame();
  expectNoAllocationsOver600Frames();
  EXPECT_GE(ticker.frames, 600);
  EXPECT_GE(ticker.ticks, 600u * 8u);
}

}  // namespace
}  // namespace cd
