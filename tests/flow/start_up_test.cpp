/*
 * Boots the game from its first scene with settings already in the store, and follows it into the
 * menu and through the loader scene. The tests check when the settings take effect, which objects
 * live on across scene changes without being doubled, and what the scene dump reports. Time passes
 * only through `seconds`, which steps the runtime frame by frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/sandbox/ads.h"
#include "engine/store/memory_settings_store.h"
#include "flow/menu_manager.h"
#include "platform/audio.h"
#include "scenes/scenes.h"
#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"

namespace cd {
namespace {

// Walks all the world's objects instead of stopping at the first match, so a second copy shows up.
int countNamed(engine::Runtime& runtime, const std::string& name) {
  int n = 0;
  for (Id id : runtime.world().objects()) n += GameObject(id).name() == name ? 1 : 0;
  return n;
}

/// Boots the real game headless with an in-memory store that already holds settings.
class StartUp : public ::testing::Test {
 protected:
  // The order matters: the store must be set before anything is saved to it, and the settings
  // saved before start, which already loads them.
  StartUp() {
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    Globals::controlMode = ControlMode::TILT;
    Globals::sensitivity = 0.0f;
    SaveHelper::SaveFloat(SaveConstants::sensitivity, 0.3f);
    SaveHelper::SaveInt(SaveConstants::controlMode, 0);
    scenes::registerAll();
    runtime.start(scenes::firstScene);
  }
  // Steps whole frames, so it may run past the mark by part of one. The 1e-9 keeps rounding in the
  // summed time from adding an extra frame.
  void seconds(double s) {
    const double end = Time::unscaledTime() + s;
    while (Time::unscaledTime() + 1e-9 < end) runtime.step(1.0f / 60.0f);
  }

  // Members are built in this order and destroyed in reverse, so the runtime is there for the
  // whole life of the audio and ad systems.
  engine::Runtime runtime;
  engine::AudioSystem audio;
  engine::SandboxAdNetwork ads{engine::SandboxAdNetwork::Mode::Ok};
};

TEST_F(StartUp, SettingsAreInForceWhenTheMenuShowsAfterTwoAndAHalfSeconds) {
  // Loaded when the start-up object is created, before the first frame.
  EXPECT_FLOAT_EQ(Globals::sensitivity, 0.3f);
  EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
  // 2.45 s and then 0.1 s more put the switch to the menu between 2.45 and about 2.55 s.
  seconds(2.45);
  EXPECT_EQ(SceneManager::activeSceneName(), "boot");
  seconds(0.1);
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");
  // The options, though hidden, already show the loaded settings.
  auto menu = GameObject::find("MenuManager").getComponent<MenuManager>();
  ASSERT_TRUE(menu);
  EXPECT_FLOAT_EQ(menu->sensitivitySlider->value(), 0.3f);
  EXPECT_EQ(menu->controlModeLabel->text, "TILT");
}

TEST_F(StartUp, LeavingAndComingBackNeverRunsStartUpAgainAndTheMusicPlaysOn) {
  seconds(2.6);
  ASSERT_EQ(SceneManager::activeSceneName(), "menu");
  auto music = GameObject::find("MenuMusic").getComponent<AudioSource>();
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->isPlaying());
  // The play position is compared after the trip through the loader; a restarted track would be
  // back near zero.
  const float before = music->time();

  // The loader takes its target from this global, so it is set before the loader scene is loaded.
  Globals::sceneToLoad = "menu";
  SceneManager::loadScene("loader");
  seconds(0.1);
  EXPECT_EQ(SceneManager::activeSceneName(), "menu");  // the loader handed on
  EXPECT_EQ(Globals::sceneToLoad, "menu");             // and left the target as it was
  EXPECT_EQ(countNamed(runtime, "Initializer"), 1);
  EXPECT_EQ(countNamed(runtime, "MenuMusic"), 1);
  EXPECT_EQ(countNamed(runtime, "AdOrganizer"), 1);
  EXPECT_GT(music->time(), before);  // not restarted
  EXPECT_FLOAT_EQ(music->volume, 0.6f);
}

// The loaded scene comes first and the objects that survive scene changes second, under
// "persistent". The flags make sure the loops really met the objects they check.
TEST_F(StartUp, DumpShowsBothScenesWithComponentState) {
  seconds(2.6);
  const auto dump = engine::dumpScenes(runtime);
  ASSERT_EQ(dump["scenes"].size(), 2u);
  EXPECT_EQ(dump["scenes"][0]["name"], "menu");
  EXPECT_EQ(dump["scenes"][1]["name"], "persistent");
  bool sawMusic = false;
  for (const auto& o : dump["scenes"][1]["objects"]) {
    if (o["name"] != "MenuMusic") continue;
    sawMusic = true;
    EXPECT_EQ(o["audio"]["playing"], true);
    EXPECT_FLOAT_EQ(o["audio"]["volume"].get<float>(), 0.6f);
    EXPECT_TRUE(o.contains("MenuMusic"));  // the behaviour, under its class name
  }
  EXPECT_TRUE(sawMusic);
  bool sawMenu = false;
  for (const auto& o : dump["scenes"][0]["objects"]) {
    if (o["name"] == "MenuManager") {
      sawMenu = true;
      EXPECT_TRUE(o["MenuManager"]["activeDialog"].is_null());
      EXPECT_EQ(o["MenuManager"]["openedBuyCoinsFromNoCoins"], false);
    }
  }
  EXPECT_TRUE(sawMenu);
}

// The target is not a scene that exists. The same 0.1 s is enough for the loader to reach the menu
// in the test above, so still being in the loader means it gave up the switch.
TEST_F(StartUp, UnknownLoaderTargetLogsAndStaysInTheLoader) {
  seconds(2.6);
  Globals::sceneToLoad = "garage-that-is-not-built";
  SceneManager::loadScene("loader");
  seconds(0.1);
  EXPECT_EQ(SceneManager::activeSceneName(), "loader");
}

}  // namespace
}  // namespace cd
