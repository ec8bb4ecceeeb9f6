// The city drawn offscreen in this process while the race's pending points are fed by hand:
// the drift panel with its bar, the banked pop, the lost flash and the results with a new
// best, each found by its colour where the layout puts it. Lighting and the rasteriser vary,
// so colours are told apart by wide margins, never matched exactly.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/png_image.h"
#include "engine/render/system.h"
#include "engine/ui/layer.h"
#include "engine/ui/system.h"
#include "gl/gl_fixture.h"
#include "gl/gl_scene_fixture.h"
#include "platform/ui.h"
#include "race/game_manager.h"
#include "scenes/scenes.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

constexpr int screenWidth = 640;
constexpr int screenHeight = 360;
constexpr float frameTime = 1.0f / 16.0f;

bool gold(Rgb c) { return c.r > 190 && c.g > 140 && c.g < 235 && c.b < 130; }
bool red(Rgb c) { return c.r > 170 && c.g < 110 && c.b < 110; }
bool green(Rgb c) { return c.g > 170 && c.g > c.r + 60 && c.g > c.b + 60; }

class DriftHudScreensTest : public ::testing::Test {
 protected:
  DriftHudScreensTest() : runtime(config()), folder(freshFolder("drift_hud_screens")) {}

  static engine::RuntimeConfig config() { return drawnConfig(screenWidth, screenHeight); }

  void SetUp() override {
    std::string error;
    display = openOffscreenDisplay(render, screenWidth, screenHeight, error);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: " << error;
    uiLayer = engine::UiLayer::open(ui, display->context(), error);
    ASSERT_TRUE(uiLayer) << error;
    scenes::registerAll();
    runtime.start("city");
    run(4);
    race = GameObject::find("GameManager").getComponent<GameManager>().get();
    ASSERT_NE(race, nullptr);
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) runtime.step(frameTime);
  }
  /// The last frame, kept beside the test's other files under `name`.
  engine::Image shot(const std::string& name) {
    engine::Image image = display->screen().lastFrame();
    std::string error;
    EXPECT_TRUE(engine::writePng((folder / name).string(), image, error)) << error;
    return image;
  }
  /// How many pixels of a UI rectangle pass the test.
  static int count(const engine::Image& image, Vector2 centre, Vector2 size, const std::function<bool(Rgb)>& test) {
    const float k = static_cast<float>(screenHeight) / uiLayoutHeight;
    int n = 0;
    for (float y = centre.y - size.y / 2; y <= centre.y + size.y / 2; y += 1.0f / k) {
      for (float x = centre.x - size.x / 2; x <= centre.x + size.x / 2; x += 1.0f / k) {
        n += test(rgbOf(
            image.pixel(static_cast<int>(x * k + screenWidth / 2.0f), static_cast<int>(y * k + screenHeight / 2.0f))));
      }
    }
    return n;
  }

  engine::Runtime runtime;
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  engine::UiSystem ui;
  engine::AudioSystem audio;
  std::unique_ptr<engine::GlDisplay> display;
  std::unique_ptr<engine::UiLayer> uiLayer;
  std::filesystem::path folder;
  GameManager* race = nullptr;
};

// The panel sits at (0, -175), 440 by 170; its bar 400 by 14 at 68 below its centre.
constexpr Vector2 barLeftHalf{-100.0f, -243.0f};
constexpr Vector2 barRightHalf{100.0f, -243.0f};
constexpr Vector2 halfBar{180.0f, 10.0f};
constexpr Vector2 notice{0.0f, -175.0f};
constexpr Vector2 noticeSize{620.0f, 70.0f};

TEST_F(DriftHudScreensTest, TheBarRunsDownTheBankWaitThenTheBankPopsInGoldAndALossFlashesRed) {
  race->updateScore(1800);
  run(1);
  const engine::Image full = shot("drift_panel_full.png");
  EXPECT_GT(count(full, barLeftHalf, halfBar, green), 150);
  EXPECT_GT(count(full, barRightHalf, halfBar, green), 150);

  // 0.875 s of the 1.7 s wait: the bar's left half is still full and its right half empty.
  run(13);
  const engine::Image half = shot("drift_panel_half.png");
  EXPECT_GT(count(half, barLeftHalf, {160.0f, 10.0f}, green), 150);
  EXPECT_EQ(count(half, barRightHalf, {160.0f, 10.0f}, green), 0);
  // What a bank would pay now, in gold under the angle line.
  EXPECT_GT(count(half, {0.0f, -215.0f}, {140.0f, 20.0f}, gold), 20);

  run(14);
  ASSERT_EQ(race->totalScore, 1800);
  const engine::Image banked = shot("banked_pop.png");
  EXPECT_GT(count(banked, notice, noticeSize, gold), 400);
  EXPECT_EQ(count(banked, barLeftHalf, halfBar, green), 0);
  EXPECT_LT(count(banked, notice, noticeSize, red), 20);

  run(30);
  race->updateScore(375);
  run(2);
  race->collided();
  run(1);
  const engine::Image lost = shot("combo_lost.png");
  EXPECT_GT(count(lost, notice, noticeSize, red), 300);
  EXPECT_LT(count(lost, notice, noticeSize, gold), 20);
}

TEST_F(DriftHudScreensTest, TheResultsShowWithTheGameOverMenuAndMarkANewBest) {
  race->updateScore(2400);
  run(28);
  race->timeLeft = 0.01f;
  run(2);
  const engine::Image image = shot("results_new_best.png");
  // "NEW BEST!" in gold right of the best score; the results panel's own colour in its corner.
  EXPECT_GT(count(image, {200.0f, -75.0f}, {180.0f, 30.0f}, gold), 100);
  EXPECT_EQ(count(image, {-60.0f, -75.0f}, {160.0f, 30.0f}, gold), 0);
  const int panel = count(image, {-330.0f, -205.0f}, {20.0f, 12.0f}, [](Rgb c) {
    return std::abs(c.r - 41) <= 8 && std::abs(c.g - 43) <= 8 && std::abs(c.b - 54) <= 8;
  });
  EXPECT_GT(panel, 20);
}

}  // namespace
}  // namespace cd::test
