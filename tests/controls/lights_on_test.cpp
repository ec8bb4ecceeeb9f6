#include "controls/lights_on.h"

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace cd {
namespace {

/// Counts how often its object is switched on and off.
class Switches : public Behaviour {
 public:
  int ons = 0;
  int offs = 0;
  void onEnable() override { ++ons; }
  void onDisable() override { ++offs; }
};

/// A lamp with LightsOn and its light, run at 50 frames a second.
class LightsOnTest : public ::testing::Test {
 protected:
  LightsOnTest() {
    lamp.addComponent<Light>().type = LightType::Point;
    switches = &lamp.addComponent<Switches>();
    lamp.addComponent<LightsOn>();
  }

  /// Runs frames until scaled time reaches the given second.
  void runUntil(double second) {
    while (Time::time() < second - 1e-6) runtime.step(0.02f);
  }

  engine::Runtime runtime;
  GameObject lamp = GameObject::create("Lamp");
  Switches* switches = nullptr;
};

TEST_F(LightsOnTest, TheLampIsOffFromTheFirstFrameAndOnAgainAfterOneSecondForGood) {
  runtime.step(0.02f);
  EXPECT_FALSE(lamp.activeSelf()) << "switched off in its start step";
  runUntil(0.96);
  EXPECT_FALSE(lamp.activeSelf());
  runUntil(1.04);
  EXPECT_TRUE(lamp.activeSelf());
  EXPECT_TRUE(lamp.getComponent<Light>()->enabled);

  // Coming back on must not start it again: it stays on.
  runUntil(5.0);
  EXPECT_TRUE(lamp.activeSelf());
  EXPECT_EQ(switches->offs, 1);
  EXPECT_EQ(switches->ons, 2) << "on at creation and once more after the second";
}

TEST_F(LightsOnTest, TheSecondIsScaledTime) {
  Time::setTimeScale(0.25f);
  for (int i = 0; i < 190; ++i) runtime.step(0.02f);  // 3.8 unscaled seconds, 0.95 scaled
  EXPECT_FALSE(lamp.activeSelf());
  for (int i = 0; i < 20; ++i) runtime.step(0.02f);
  EXPECT_TRUE(lamp.activeSelf());
}

}  // namespace
}  // namespace cd
