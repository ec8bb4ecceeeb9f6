/*
 * Tests small behaviours inside the real scenes instead of on bare objects. One parameterised test
 * loads each scene by name and presses a key; the others load the garage or the menu and compare
 * rotations before and after stepped frames. The fixture only registers the scenes, so each test
 * must start one itself before it looks for objects. Log lines are kept because a warning is the
 * screenshot's visible result here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/lights_on.h"
#include "controls/rotate.h"
#include "controls/rotate_ray.h"
#include "controls/take_screenshot.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/state.h"
#include "engine/store/memory_settings_store.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

/// A headless engine with every scene registered, before its first frame.
class SceneBehaviours : public ::testing::Test {
 protected:
  SceneBehaviours() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    Globals::selectedCar = 0;
    scenes::registerAll();
  }

  std::vector<std::string> logs;
  engine::Runtime runtime;
  engine::InputState input;
};

// Joins the shared fixture to a scene name as parameter, so each scene gets its own engine and
// log.
class EveryScene : public SceneBehaviours, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryScene, HasOneScreenshotTakerWhoseF9HeadlessOnlyWarns) {
  runtime.start(GetParam());
  int takers = 0;
  for (Id id : runtime.world().objects()) takers += GameObject(id).getComponent<TakeScreenshot>() ? 1 : 0;
  EXPECT_EQ(takers, 1);

  // Pressed before the step, so that this frame is the one that sees it.
  input.keyDown(Key::F9);
  runtime.step(1.0f / 60.0f);
  int warned = 0;
  for (const std::string& line : logs) warned += line.starts_with("screenshot screenshot") ? 1 : 0;
  // Exactly one, so a key press that fired twice would fail too.
  EXPECT_EQ(warned, 1);
}

// The last argument names each case after its scene. GoogleTest allows only letters, digits and
// underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene,
                         ::testing::Values("boot", "loader", "menu", "garage", "city", "proving_ground"),
                         [](const ::testing::TestParamInfo<const char*>& scene) { return std::string(scene.param); });

TEST_F(SceneBehaviours, TheGaragesStandLightsComeOnAfterASecondWithTheirRaysTurning) {
  runtime.start("garage");
  const char* lamps[] = {"Stand_Light_Front", "Stand_Light_Back"};
  std::vector<GameObject> shown;
  for (const char* name : lamps) {
    GameObject lamp = GameObject::find(name);
    ASSERT_TRUE(lamp.getComponent<LightsOn>()) << name;
    ASSERT_TRUE(lamp.getComponent<Light>()) << name;
    // The handles are kept from before the first step, since the lamps are inactive after it.
    shown.push_back(lamp);
  }
  runtime.step(0.02f);
  for (GameObject lamp : shown) EXPECT_FALSE(lamp.activeSelf()) << lamp.name();
  while (Time::time() < 1.05) runtime.step(0.02f);
  for (GameObject lamp : shown) {
    EXPECT_TRUE(lamp.activeSelf()) << lamp.name();
    GameObject rays = lamp.findChild(lamp.name() + "_Rays");
    ASSERT_TRUE(rays.getComponent<RotateRay>()) << lamp.name();
    // The rays lie along the beam, down onto the stand, and turn about it.
    EXPECT_LT(rays.forward().y, -0.4f) << lamp.name();
    // Read just before the step, so the time already stepped for the first lamp does not count
    // towards the second. A step of 0.25 s turns the rays 2.5 degrees, a rate of ten a second.
    const Quaternion before = rays.rotation();
    runtime.step(0.25f);
    EXPECT_NEAR(Quaternion::angle(before, rays.rotation()), 2.5f, 0.05f) << lamp.name();
    // The forward direction has to stay put while the angle changes, which is true only of a turn
    // about the beam itself.
    EXPECT_NEAR(Vector3::distance(before * Vector3::forward(), rays.forward()), 0.0f, 1e-4f) << lamp.name();
  }
}

TEST_F(SceneBehaviours, TheMenusCoinTurnsADegreeAFrameAboutTheVertical) {
  runtime.start("menu");
  GameObject coin = GameObject::find("MenuCoin");
  ASSERT_TRUE(coin.getComponent<Rotate>());
  ASSERT_TRUE(coin.getComponent<MeshRenderer>());
  const Quaternion before = coin.rotation();
  for (int i = 0; i < 30; ++i) runtime.step(1.0f / 60.0f);
  // One degree for each of the 30 frames, though they span just half a second. Multiplying on the
  // left turns about the world's vertical, not the coin's own axis.
  const Quaternion expected = Quaternion::angleAxis(30.0f, Vector3::up()) * before;
  // Compares turned axes and not the quaternions, because q and -q are the same rotation with
  // opposite signs.
  for (Vector3 v : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
    EXPECT_NEAR(Vector3::distance(coin.rotation() * v, expected * v), 0.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace cd::test
