/*
 * Checks the process-wide Globals: their values before and after the settings load, the single
 * measuring of the screen, and the addresses of the store pages. The two first-use checks are
 * plain functions that return a bool, run in a child process and reported through its exit code, 0
 * for success. The page test needs no untouched state and runs in the test program itself.
 */
#include "state/globals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/memory_settings_store.h"
#include "platform/build_config.h"
#include "state/save_manager.h"

namespace cd {
namespace {

// Globals are set up once per process, so what a first use sees is checked in a fresh one.
class GlobalsFirstUseTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test binary anew for the child instead of only forking, so the
  // child does not inherit globals that earlier tests have already set up.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

bool startValuesThenFreshLoad() {
  engine::Runtime runtime;
  // Has to be read before LoadSettings, which changes TILT to TOUCH and the sensitivity from 0 to
  // 0.5.
  bool ok = Globals::carColor == Color{0.5f, 0.5f, 0.5f, 1.0f} && Globals::sceneToLoad.empty() &&
            Globals::selectedCar == 0 && Globals::totalMoney == 0 && Globals::controlMode == ControlMode::TILT &&
            Globals::sensitivity == 0.0f && !Globals::appRated;
  for (bool unlocked : Globals::availableCars) ok = ok && !unlocked;
  SaveManager::LoadSettings();
  return ok && Globals::controlMode == ControlMode::TOUCH && Globals::sensitivity == 0.5f && !Globals::appRated;
}

TEST_F(GlobalsFirstUseTest, StartValuesUntilTheSettingsLoad) {
  EXPECT_EXIT(std::exit(startValuesThenFreshLoad() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

bool screenMeasuredAtFirstUse() {
  engine::Runtime runtime;
  runtime.setScreen(800, 1200, 96.0f);
  ScreenManager& first = Globals::screenManager();
  runtime.setScreen(1920, 1080, 96.0f);
  ScreenManager& again = Globals::screenManager();
  // The longer side counts as the width, so 800 by 1200 is measured as 1200 by 800. The later
  // change to 1920 by 1080 leaves these numbers alone, since the same object is returned.
  return &first == &again && again.screenWidth == 1200.0f && again.screenHeight == 800.0f;
}

TEST_F(GlobalsFirstUseTest, ScreenManagerIsCreatedAndMeasuredAtFirstUse) {
  EXPECT_EXIT(std::exit(screenMeasuredAtFirstUse() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(GlobalsTest, StorePagesOpenTheirConfiguredAddresses) {
  engine::Runtime runtime;
  std::vector<std::string> opened;
  runtime.setEventSink([&opened](const engine::JsonEvent& event) {
    // Events other than page openings are skipped, and value() gives an empty string for a missing
    // key instead of throwing.
    if (event.value("event", "") == "url") opened.push_back(event.value("address", ""));
  });
  Globals::goToAppPage();
  Globals::openMoreAppsPage();
  Globals::goToPromotedGame1();
  Globals::goToPromotedGame2();
  Globals::goToPromotedGame3();
  Globals::goToPromotedGame4();
  const std::vector<std::string> expected = {build::storePage,     build::makerPage,     build::promotedGame1,
                                             build::promotedGame2, build::promotedGame3, build::promotedGame4};
  EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace cd
