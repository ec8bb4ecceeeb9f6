// The options a player sets hold at the next launch: set in one run, in effect in the next on
// the same data folder, read back from what the audio, the picture and the input use.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"
#include "scripted_dumps.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;

TEST(PlayerSettingsRun, EverySettingMadeInOneLaunchIsInEffectAtTheNext) {
  const fs::path dir = freshTestFolder("player-settings");
  const std::string data = "--data-dir " + (dir / "data").string();
  // Left without BACK: every change is stored as it is made.
  const DumpedRun set = runScripted(dir / "set.txt",
                                    "until-scene menu\n"
                                    "click Button_Options\n"
                                    "slider Slider_MasterVolume 0.25\n"
                                    "slider Slider_MusicVolume 0.5\n"
                                    "slider Slider_EffectsVolume 0.75\n"
                                    "click Button_Quality\n"
                                    "click Button_Quality\n"
                                    "click Button_KeyThrottle\n"
                                    "key tap I\n"
                                    "click Button_KeyPause\n"
                                    "key tap O\n"
                                    "frames 2\n",
                                    data);
  ASSERT_EQ(set.exitCode, 0) << set.err;

  const DumpedRun menu =
      runScripted(dir / "menu.txt", "until-scene menu\nclick Button_Options\nframes 1\ndump\n", data);
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  const nlohmann::json& inEffect = menu.object(0, "OptionsDialog")["PlayerOptions"];
  EXPECT_DOUBLE_EQ(inEffect["masterVolume"].get<double>(), 0.25);
  EXPECT_DOUBLE_EQ(inEffect["musicVolume"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(inEffect["effectsVolume"].get<double>(), 0.75);
  EXPECT_EQ(inEffect["quality"], "MEDIUM");
  EXPECT_EQ(inEffect["keyThrottle"], "I");
  EXPECT_EQ(inEffect["keyPause"], "O");
  EXPECT_EQ(inEffect["keyBrake"], "S");
  // What the dialog shows is what is in effect.
  EXPECT_EQ(menu.object(0, "Button_KeyThrottle_Caption")["text"], "I");
  EXPECT_EQ(menu.object(0, "Button_Quality_Caption")["text"], "MEDIUM");

  // In the race the bound keys drive and pause, and the opening label names them.
  const DumpedRun race = runScripted(dir / "race.txt",
                                     "frames 2\n"
                                     "key down I\n"
                                     "frames 60\n"
                                     "dump\n"
                                     "key tap O\n"
                                     "frames 1\n"
                                     "dump\n",
                                     "--scene city --seed 1 " + data);
  ASSERT_EQ(race.exitCode, 0) << race.err;
  EXPECT_GT(race.object(0, "Car")["RaceVehicleController"]["speed"].get<double>(), 1.5);
  EXPECT_EQ(race.object(0, "Label_Tutorial")["text"],
            "ARROWS OR IASD TO DRIVE, SPACE FOR THE HANDBRAKE, C FOR THE CAMERA");
  EXPECT_EQ(race.object(1, "GameManager")["GameManager"]["isPaused"], true);

  const ProgramResult shown = runProgramApart("save show " + data);
  EXPECT_NE(shown.out.find("keyThrottle\tI\tok"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("graphicsQuality\t1\tok"), std::string::npos) << shown.out;
}

}  // namespace
}  // namespace cd::test
