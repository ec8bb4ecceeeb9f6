// Drawing changes nothing the game decides: a run offscreen and one headless with the same
// seed and input end in the same state, and an offscreen run's recording replays headless.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_runner.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;

/// A player's way from the menu through the garage into a race, steering and pausing, on a
/// small screen: what is drawn does not matter here, only that it is.
const std::string playerScript =
    "until-scene menu\n"
    "click Button_Options\n"
    "slider Slider_Sensitivity 0.8\n"
    "click Button_OptionsBack\n"
    "click Button_Play\n"
    "until-scene garage\n"
    "frames 1\n"
    "click Button_Next\n"
    "click Button_RateMe\n"
    "wait 0.6\n"
    "click Button_CloseCongrats2500\n"
    "click Button_BuyCar\n"
    "pointer down 175 25\n"
    "pointer move 182.5 17.5\n"
    "pointer up 182.5 17.5\n"
    "click Button_Play\n"
    "until-scene city\n"
    "axis Vertical 1\n"
    "frames 30\n"
    "axis Horizontal -0.6\n"
    "frames 30\n"
    "key tap Escape\n"
    "frames 2\n"
    "dump\n";

struct PlayedRun {
  int exitCode = -1;
  std::string err;
  std::vector<std::string> dumps;  ///< standard output, a dump a line
  std::vector<nlohmann::json> events;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OffscreenReplay : public ::testing::Test {
 protected:
  void SetUp() override { dir = freshTestFolder("offscreen_replay"); }

  /// Runs `script` with the mode's flag and the given arguments, each run in a data folder of its own.
  PlayedRun play(const std::string& mode, const std::string& script, const std::string& extra = "") {
    const std::string n = std::to_string(++runs);
    const fs::path scriptFile = dir / ("script" + n + ".txt");
    const fs::path eventsFile = dir / ("events" + n + ".jsonl");
    std::ofstream(scriptFile) << script;
    const ProgramResult p =
        runProgramApart(mode + " --screen 320x180 --seed 7 --data-dir " + (dir / ("data" + n)).string() + " --script " +
                        scriptFile.string() + " --events " + eventsFile.string() + " " + extra);
    PlayedRun r{p.exitCode, p.err, {}, {}};
    std::istringstream out(p.out);
    for (std::string l; std::getline(out, l);) r.dumps.push_back(l);
    std::ifstream in(eventsFile);
    for (std::string l; std::getline(in, l);) r.events.push_back(nlohmann::json::parse(l));
    return r;
  }

  static bool noOpenGl(const PlayedRun& r) {
    return r.exitCode == 1 && r.err.find("citydrift: --offscreen: ") != std::string::npos;
  }

  fs::path dir;
  int runs = 0;
};

TEST_F(OffscreenReplay, TheSameScriptOffscreenAndHeadlessGivesTheSameEventsAndState) {
  const PlayedRun drawn = play("--offscreen", playerScript);
  if (noOpenGl(drawn)) GTEST_SKIP() << drawn.err;
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  const PlayedRun headless = play("--headless", playerScript);
  ASSERT_EQ(headless.exitCode, 0) << headless.err;

  ASSERT_EQ(drawn.dumps.size(), 1u);
  EXPECT_GT(drawn.events.size(), 30u);
  // Without screenshot lines a run that draws has no events of its own.
  EXPECT_EQ(drawn.events, headless.events);
  EXPECT_EQ(drawn.dumps, headless.dumps);
}

TEST_F(OffscreenReplay, TheGraphicsQualityChangesNothingTheGameDecides) {
  // The player's script with the quality button pressed `presses` times first (Low, then Medium,
  // High), each press a frame: a run with fewer waits as many frames, so the two keep in step.
  const auto atQuality = [](int presses) {
    std::string script = playerScript;
    std::string clicks;
    for (int i = 0; i < presses; ++i) clicks += "click Button_Quality\n";
    if (presses < 3) clicks += "frames " + std::to_string(3 - presses) + "\n";
    const std::string options = "click Button_Options\n";
    script.insert(script.find(options) + options.size(), clicks);
    return script;
  };
  // The script's own lines differ in number; what the game did must not.
  const auto played = [](const PlayedRun& r) {
    std::vector<nlohmann::json> game;
    for (const nlohmann::json& e : r.events) {
      if (e["event"] != "script") game.push_back(e);
    }
    return game;
  };
  const PlayedRun low = play("--offscreen", atQuality(1));
  if (noOpenGl(low)) GTEST_SKIP() << low.err;
  ASSERT_EQ(low.exitCode, 0) << low.err;
  const PlayedRun high = play("--offscreen", atQuality(3));
  ASSERT_EQ(high.exitCode, 0) << high.err;
  ASSERT_EQ(low.dumps.size(), 1u);
  EXPECT_GT(played(low).size(), 10u);
  EXPECT_EQ(played(low), played(high));
  EXPECT_EQ(low.dumps, high.dumps);
}

TEST_F(OffscreenReplay, AnOffscreenRecordingAtVaryingStepsReplaysHeadlessToTheSameEvents) {
  const fs::path recording = dir / "recording.txt";
  const PlayedRun drawn = play("--offscreen",
                               "dt 0.02\n"
                               "until-scene menu\n"
                               "screenshot " +
                                   (dir / "menu.png").string() +
                                   "\n"
                                   "click Button_Play\n"
                                   "dt 0.0125\n"
                                   "until-scene garage\n"
                                   "frames 3\n"
                                   "click Button_Play\n"
                                   "dt 0.04\n"
                                   "until-scene city\n"
                                   "axis Vertical 1\n"
                                   "frames 30\n"
                                   "dt 0.016\n"
                                   "axis Horizontal -0.6\n"
                                   "frames 40\n"
                                   "screenshot " +
                                   (dir / "race.png").string() +
                                   "\n"
                                   "key tap Escape\n"
                                   "frames 2\n"
                                   "dump\n",
                               "--record " + recording.string());
  if (noOpenGl(drawn)) GTEST_SKIP() << drawn.err;
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_TRUE(fs::exists(dir / "race.png"));
  const std::string recorded = readAll(recording);
  EXPECT_EQ(recorded.find("screenshot"), std::string::npos) << "a recording holds input only:\n" << recorded;

  const PlayedRun replayed = play("--headless", recorded + "dump\n");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  // The script lines' outcomes name each script's own lines, the screenshots among them: the
  // rest of the stream is the game's.
  const auto game = [](const std::vector<nlohmann::json>& events) {
    std::vector<nlohmann::json> kept;
    for (const auto& e : events) {
      if (e["event"] != "script") kept.push_back(e);
    }
    return kept;
  };
  EXPECT_GT(game(drawn.events).size(), 10u);
  EXPECT_EQ(game(replayed.events), game(drawn.events));
  EXPECT_EQ(replayed.dumps, drawn.dumps);
}

}  // namespace
}  // namespace cd::test
