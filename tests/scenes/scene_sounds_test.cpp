/*
 * Starts a scene, gathers the clip names its objects hold and looks each one up among the clips
 * the engine synthesises, so a name without a clip fails the test. The fixture sets up the runtime
 * and registers the scenes, and the parameterised test then runs once per scene name. A separate
 * test pins down which clip the coin and clock templates carry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/clips.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/state.h"
#include "engine/store/memory_settings_store.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "race/game_manager.h"
#include "scenes/city/pickup_templates.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

std::set<std::string> synthesised() {
  std::set<std::string> names;
  for (const engine::AudioClip& clip : engine::synthesiseClips()) names.insert(clip.name);
  return names;
}

class SceneSounds : public ::testing::TestWithParam<const char*> {
 protected:
  SceneSounds() {
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    // Globals outlive a single test, so the car is set to a known one before a scene starts.
    Globals::selectedCar = 0;
    scenes::registerAll();
  }
  engine::Runtime runtime;
  engine::InputState input;
};

TEST_P(SceneSounds, EveryClipASceneNamesIsOneWeSynthesise) {
  runtime.start(GetParam());
  runtime.step(1.0f / 60.0f);
  // Coins and clocks are added by hand here, so that their sources are in the world when it is
  // scanned.
  if (std::string(GetParam()) == "city") {
    Templates::instantiate(scenes::coinTemplate, {}, Quaternion::identity());
    Templates::instantiate(scenes::clockTemplate, {}, Quaternion::identity());
  }
  std::set<std::string> named;
  for (Id id : runtime.world().objects()) {
    GameObject o(id);
    if (Ref<AudioSource> s = o.getComponent<AudioSource>(); s && !s->clip.empty()) named.insert(s->clip);
    // The crowd's clips are a list of names on the GameManager, not the clip of an AudioSource, so
    // they are gathered separately.
    if (Ref<GameManager> race = o.getComponent<GameManager>())
      named.insert(race->crowdSounds.begin(), race->crowdSounds.end());
  }
  // With no names gathered, the loop below would check nothing and pass.
  EXPECT_FALSE(named.empty());
  const std::set<std::string> made = synthesised();
  for (const std::string& clip : named) EXPECT_TRUE(made.contains(clip)) << clip;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneSounds, ::testing::Values("boot", "city", "proving_ground"),
                         [](const ::testing::TestParamInfo<const char*>& scene) { return std::string(scene.param); });

TEST(PickupSounds, CoinsAndClocksCarryTheirChimes) {
  engine::Runtime runtime;
  scenes::registerAll();
  struct Case {
    const char* path;
    const char* clip;
  };
  for (const Case& c : {Case{scenes::coinTemplate, "coin"}, Case{scenes::clockTemplate, "clock_tick"}}) {
    GameObject o = Templates::instantiate(c.path, {}, Quaternion::identity());
    Ref<AudioSource> s = o.getComponent<AudioSource>();
    ASSERT_TRUE(s) << c.path;
    EXPECT_EQ(s->clip, c.clip);
    EXPECT_TRUE(s->spatial);
  }
}

}  // namespace
}  // namespace cd::test
