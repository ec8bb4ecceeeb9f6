/*
 * Plays scripted touches and accelerometer readings through the headless program and checks the
 * steering axes that come out in its JSON dumps. Each test builds a script that starts at the
 * menu; run() plays it in a fresh folder, parses the dumps line by line and gathers the
 * InGameInputManager fields in dump order. The tests then index those entries, so an entry's
 * number depends on where its "dump" line stands in the script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

// Searches depth first, a parent before its children, and returns the first match, or null when
// there is none. The pointer leads into `objects`, so it is good while that JSON lives. Each
// object visited needs "name" and "children", as a const lookup of a missing key is undefined.
const nlohmann::json* findObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (const nlohmann::json* found = findObject(o["children"], name)) return found;
  }
  return nullptr;
}

// From the menu through the garage into the city.
constexpr const char* menuToTheCity =
    "click Button_Play\n"
    "until-scene garage\n"
    "frames 1\n"
    "click Button_Play\n"
    "until-scene city\n"
    "frames 2\n";

struct InputRun {
  int exitCode = -1;
  std::string err;
  std::vector<nlohmann::json> readers;  ///< the input reader's fields in each dump
};

/// A 1280x720 screen without a density: the joystick's radius is 72 pixels, its side x <= 640.
InputRun run(const std::string& script) {
  const fs::path dir = test::freshTestFolder("race-input");
  const fs::path scriptFile = dir / "script.txt";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program starts.
  std::ofstream(scriptFile) << script;
  const test::ProgramResult p = test::runProgramApart("--headless --seed 5 --dpi 0 --data-dir " +
                                                      (dir / "data").string() + " --script " + scriptFile.string());
  InputRun r{p.exitCode, p.err, {}};
  std::istringstream lines(p.out);
  for (std::string l; std::getline(lines, l);) {
    const nlohmann::json dump = nlohmann::json::parse(l);
    for (const auto& scene : dump["scenes"]) {
      if (const nlohmann::json* o = findObject(scene["objects"], "InGameInputManager")) {
        // Copied, because `o` points into `dump`, which dies with this turn of the loop.
        r.readers.push_back((*o)["InGameInputManager"]);
      }
    }
  }
  return r;
}

TEST(RaceInputRun, ATouchOnTheLeftHalfWorksTheJoystickAndEasesBackWhenLifted) {
  // A fresh data folder steers by touch.
  const InputRun r = run(std::string("until-scene menu\n") + menuToTheCity +
                         "touch began 0 300 300\n"
                         "touch moved 0 336 282\n"  // half the radius right, a quarter down
                         "touch began 1 1000 100\n"
                         "dump\n"
                         "touch moved 0 500 400\n"  // far beyond the radius
                         "dump\n"
                         "touch ended 0 500 400\n"
                         "frames 29\n"
                         "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.readers.size(), 3u);
  EXPECT_FLOAT_EQ(r.readers[0]["horizontalTilt"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ(r.readers[0]["verticalTilt"].get<float>(), -0.25f);
  EXPECT_EQ(r.readers[0]["screenJoystickTouched"], true);
  EXPECT_EQ(r.readers[0]["screenFireTouched"], true);
  EXPECT_EQ(r.readers[0]["screenJoystickStartPoint"], (nlohmann::json{300.0, 300.0, 0.0}));
  EXPECT_EQ(r.readers[0]["screenJoystickLimitedPoint"], (nlohmann::json{336.0, 282.0, -1.0}));

  EXPECT_FLOAT_EQ(r.readers[1]["horizontalTilt"].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ(r.readers[1]["verticalTilt"].get<float>(), 1.0f);
  // Each axis is limited by itself: drags of 200 and 100 pixels both become 72, hence 372 twice.
  // Limiting the length of the drag instead would give about 364 and 332.
  EXPECT_EQ(r.readers[1]["screenJoystickLimitedPoint"], (nlohmann::json{372.0, 372.0, -1.0}));

  // Thirty frames without the joystick, each keeping 53/60 of the axes, which ease back from
  // the whole drag (200 and 100 pixels of the 720), not from the radius.
  const float kept = std::pow(1.0f - 7.0f / 60.0f, 30.0f);
  EXPECT_EQ(r.readers[2]["screenJoystickTouched"], false);
  EXPECT_NEAR(r.readers[2]["horizontalTilt"].get<float>(), 200.0f / 720.0f * kept / 0.1f, 1e-4f);
  EXPECT_NEAR(r.readers[2]["verticalTilt"].get<float>(), 100.0f / 720.0f * kept / 0.1f, 1e-4f);
}

TEST(RaceInputRun, WithTiltChosenInTheOptionsTheAccelerometerSteersAndTouchesDoNot) {
  const InputRun r = run(std::string("until-scene menu\n"
                                     "click Button_Options\n"
                                     "click Button_ControlMethod\n"
                                     "expect-text Label_ControlMode TILT\n"
                                     "click Button_OptionsBack\n") +
                         menuToTheCity +
                         "accel 0.5 -0.22 0\n"
                         "touch began 0 300 300\n"
                         "touch moved 0 400 300\n"
                         "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.readers.size(), 1u);
  // The 100-pixel drag is beyond the 72-pixel radius and would have given 1 by touch, so 1.6 can
  // come from the accelerometer alone.
  EXPECT_NEAR(r.readers[0]["horizontalTilt"].get<float>(), 1.6f, 1e-5f);
  EXPECT_NEAR(r.readers[0]["verticalTilt"].get<float>(), 0.8f, 1e-5f);
  EXPECT_EQ(r.readers[0]["screenJoystickTouched"], true);
  // The touch is still tracked, but the point stays where it began although the finger moved 100
  // pixels.
  EXPECT_EQ(r.readers[0]["screenJoystickLimitedPoint"], (nlohmann::json{300.0, 300.0, -1.0}));
}

}  // namespace
}  // namespace cd
