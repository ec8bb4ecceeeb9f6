#pragma once
// The whole game in an offscreen window, assembled as a window run assembles it, from a
// fresh data folder. The test plays it through SDL events only, pushed as the system would
// queue them, and steps the window loop at a fixed step of its own.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/leaderboard_command.h"
#include "app/program_runner.h"
#include "app/save_command.h"
#include "app/window_loop.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/game_window.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/system.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/store/sqlite_settings_store.h"
#include "engine/ui/layer.h"
#include "engine/ui/system.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "scenes/scenes.h"
#include "support/fresh_process.h"

namespace cd::test {

class WindowGame {
 public:
  /// A small window keeps each frame cheap on a software rasteriser.
  static constexpr int screenWidth = 480;
  static constexpr int screenHeight = 270;

  /// Opens it all; false, with error set, where the machine has no OpenGL 3.3 context.
  bool open(const std::string& name, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    folder_ = freshTestFolder(name) / "data";
    window_ = engine::GameWindow::open(false, error);
    if (!window_) return false;
    SDL_SetWindowSize(window_->context().window(), screenWidth, screenHeight);
    engine::RuntimeConfig config;
    config.headless = false;
    config.screenWidth = window_->width();
    config.screenHeight = window_->height();
    config.dpi = window_->dpi();
    config.seed = 3;
    runtime_ = std::make_unique<engine::Runtime>(config);
    runtime_->setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    render_ = std::make_unique<engine::RenderSystem>();
    physics_ = std::make_unique<engine::PhysicsSystem>();
    input_ = std::make_unique<engine::InputState>();
    ui_ = std::make_unique<engine::UiSystem>();
    audio_ = std::make_unique<engine::AudioSystem>();
    window_->attachInput(*input_);
    display_ = engine::GlDisplay::over(*render_, window_->context());
    uiLayer_ = engine::UiLayer::open(*ui_, display_->context(), error);
    if (!uiLayer_) return false;
    ads_ = std::make_unique<engine::SandboxAdNetwork>(engine::SandboxAdNetwork::Mode::Ok);
    services_ = std::make_unique<engine::LocalGameServices>(engine::LocalGameServices::Mode::Ok, folder_.string());
    runtime_->setStore(engine::SqliteSettingsStore::open(folder_.string()));
    scenes::registerAll();
    runtime_->start(scenes::firstScene);
    return true;
  }

  /// Runs frames of the window loop, each `step` seconds long.
  void frames(int n, float step = 0.1f) {
    app::Options o;
    o.frames = n;
    app::runWindowLoop(o, *runtime_, *window_, *audio_, step);
  }

  /// Runs frames until `done` holds, at most `limit`; false when it never did.
  bool until(const std::function<bool()>& done, int limit = 300, float step = 0.1f) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1, step);
    }
    return done();
  }
  bool untilScene(const std::string& scene) {
    return until([&scene] { return SceneManager::activeSceneName() == scene; });
  }

  static bool active(const std::string& name) { return static_cast<bool>(GameObject::find(name)); }

  /// Where a point of the widget is in SDL's window points (from the top left): its centre
  /// moved by `along` times its size.
  static Vector2 pointsOf(const std::string& name, Vector2 along = {}) {
    const GameObject o = GameObject::find(name);
    EXPECT_TRUE(o) << "no active " << name;
    const auto widget = o ? o.getComponent<Widget>() : Ref<Widget>();
    if (!widget) return {};
    const Vector2 ui = widget->centre() + Vector2{widget->size.x * along.x, widget->size.y * along.y};
    const Vector2 pixels = uiToScreen(ui);
    return {pixels.x, static_cast<float>(Screen::height()) - pixels.y};
  }

  GameObject focused() const { return ui_->focused(); }
  engine::UiSystem& ui() { return *ui_; }
  /// Makes `move` (a frame each) until the named control has the focus, at most 40 times.
  bool focusOn(const std::string& name, const std::function<void()>& move) {
    for (int i = 0; i < 40; ++i) {
      if (const GameObject f = focused(); f && f.name() == name) return true;
      move();
    }
    ADD_FAILURE() << "the focus never reached " << name;
    return false;
  }
  GameManager* race() const {
    const GameObject o = GameObject::find("GameManager");
    return o ? o.getComponent<GameManager>().get() : nullptr;
  }
  VehicleController* car() const {
    GameManager* r = race();
    return r ? r->ourCar.getComponent<VehicleController>().get() : nullptr;
  }

  /// What `citydrift save show` and `citydrift leaderboard` would print for the data folder.
  std::string saveShown() const {
    return printed([this](std::FILE* f) { app::saveShow(folder_.string(), f); });
  }
  std::string leaderboard() const {
    return printed([this](std::FILE* f) { app::printLeaderboard(folder_.string(), f); });
  }

  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static void key(SDL_Keycode sym, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  /// A key pressed and let go a frame later.
  void tap(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    key(sym, true, mod);
    frames(1);
    key(sym, false, mod);
    frames(1);
  }

  static void mouse(Uint32 type, Vector2 points) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<Sint32>(points.x);
      e.motion.y = static_cast<Sint32>(points.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = static_cast<Sint32>(points.x);
      e.button.y = static_cast<Sint32>(points.y);
    }
    push(e);
  }
  void click(const std::string& name) {
    const Vector2 at = pointsOf(name);
    mouse(SDL_MOUSEMOTION, at);
    mouse(SDL_MOUSEBUTTONDOWN, at);
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, at);
    frames(1);
  }

  void finger(Uint32 type, SDL_FingerID id, Vector2 points) const {
    int w = 1;
    int h = 1;
    SDL_GetWindowSize(window_->context().window(), &w, &h);
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = points.x / static_cast<float>(w);
    e.tfinger.y = points.y / static_cast<float>(h);
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    push(e);
  }
  void tapFinger(const std::string& name) {
    const Vector2 at = pointsOf(name);
    finger(SDL_FINGERDOWN, 9, at);
    frames(1);
    finger(SDL_FINGERUP, 9, at);
    frames(1);
  }

  /// What the game logged, kept out of the test's own output.
  std::vector<std::string> logs;

 private:
  static std::string printed(const std::function<void(std::FILE*)>& print) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* f = open_memstream(&text, &size);
    print(f);
    std::fclose(f);
    std::string out(text, size);
    std::free(text);
    return out;
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::GameWindow> window_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<engine::PhysicsSystem> physics_;
  std::unique_ptr<engine::InputState> input_;
  std::unique_ptr<engine::UiSystem> ui_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::GlDisplay> display_;
  std::unique_ptr<engine::UiLayer> uiLayer_;
  std::unique_ptr<engine::SandboxAdNetwork> ads_;
  std::unique_ptr<engine::LocalGameServices> services_;
};

/// Plays in a process of its own (the ad wrapper lives as long as the process); skips
/// where the machine has no OpenGL 3.3 context.
inline void playApart(const std::string& name, const std::function<void(WindowGame&)>& play) {
  const std::string skipped = outputOfFreshProcess([&] {
    WindowGame game;
    std::string error;
    if (!game.open(name, error)) return "no OpenGL 3.3 context on this machine: " + error;
    play(game);
    return std::string();
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace cd::test
