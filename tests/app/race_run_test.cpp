#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "scripted_dumps.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

struct RaceRun : test::DumpedRun {
  std::string events;

  /// A field of the race manager in dump `i`.
  const nlohmann::json& race(std::size_t i, const std::string& field) const {
    return object(i, "GameManager")["GameManager"][field];
  }
  /// The text of the label on the object `name` in dump `i`.
  std::string text(std::size_t i, const std::string& name) const { return object(i, name).value("text", ""); }
};

/// Headless races in the city, scripted, each in a fresh data folder.
class RaceRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("race"); }

  /// A run in the city from a fresh data folder; `extra` may start it elsewhere with --scene.
  RaceRun run(const std::string& script, const std::string& extra = "", const std::string& scene = "--scene city") {
    const fs::path scriptFile = dir / ("script" + std::to_string(++runs) + ".txt");
    const fs::path eventsFile = dir / ("events" + std::to_string(runs) + ".jsonl");
    fs::remove_all(dir / "data");
    RaceRun r{test::runScripted(
                  scriptFile, script,
                  scene + " --data-dir " + (dir / "data").string() + " --events " + eventsFile.string() + " " + extra),
              {}};
    std::ifstream in(eventsFile);
    r.events.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  }

  std::string command(const std::string& subcommand) {
    return test::runProgramApart(subcommand + " --data-dir " + (dir / "data").string()).out;
  }

  fs::path dir;
  int runs = 0;
};

TEST_F(RaceRunTest, AWholeRunFromTheMenuOnAutopilotContinuesOnceThenPaysItsCoinsAndPostsItsScore) {
  const RaceRun r =
      run("until-scene menu 10\n"
          "click Button_GoogleSignIn\n"
          "wait 3\n"
          "click Button_Play\n"
          "until-scene garage 10\n"
          "wait 1\n"
          "click Button_Play\n"
          "until-scene city 10\n"
          "wait 30\n"
          "dump\n"
          "until-active ContinuePanel true 40\n"
          "expect-active InGameHUD false\n"
          "dump\n"
          "click Button_ContinueYes\n"
          "until-active ContinuePanel false 30\n"
          "expect-active InGameHUD true\n"
          "frames 1\n"
          "dump\n"
          "until-active GameOverMenu true 45\n"
          "expect-active ContinuePanel false\n"
          "wait 1\n"
          "dump\n",
          "--ads ok --autopilot --seed 3", "");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 4u);
  // Half a minute in, drifting has banked points and the HUD shows them.
  const auto banked = r.race(0, "totalScore").get<int>();
  EXPECT_GT(banked, 0);
  EXPECT_EQ(r.text(0, "Label_Score"), "SCORE: " + std::to_string(banked));
  // The offer: time ran out with the video available.
  EXPECT_EQ(r.race(1, "gameState"), 1);
  EXPECT_LT(r.race(1, "timeLeft").get<double>(), 0.0);
  // The video continues the run with 40 s, once.
  EXPECT_EQ(r.race(2, "gameState"), 0);
  EXPECT_NEAR(r.race(2, "timeLeft").get<double>(), 40.0, 0.1);
  EXPECT_EQ(r.race(2, "canContinue"), false);
  // The second time-out ends the run without a second offer.
  EXPECT_EQ(r.race(3, "gameState"), 2);
  const auto score = r.race(3, "totalScore").get<int>();
  const auto coins = r.race(3, "coinsEarned").get<int>();
  EXPECT_GE(score, banked);
  EXPECT_EQ(r.text(3, "Label_Final_Score"), "SCORE:  " + std::to_string(score));
  EXPECT_EQ(r.text(3, "Label_Coins_Earned"), std::to_string(coins));
  // A fresh purse holds exactly the run's coins; the signed-in player's score is on the board.
  EXPECT_NE(command("save show").find("\t" + std::to_string(coins) + "\tok"), std::string::npos)
      << command("save show");
  const std::string board = command("leaderboard");
  EXPECT_EQ(board.rfind("1\t" + std::to_string(score) + "\t", 0), 0u) << board;
}

TEST_F(RaceRunTest, PAndEscapePauseAndResumeAndOnlyThePauseButtonsShowTheMenu) {
  const RaceRun r =
      run("frames 2\n"
          "key tap P\n"  // paused without the menu
          "expect-active PauseMenu false\n"
          "wait 2\n"
          "dump\n"
          "key tap Escape\n"  // the flag says paused, so this resumes
          "expect-active PauseMenu false\n"
          "wait 1\n"
          "dump\n"
          "key tap Escape\n"
          "expect-active PauseMenu true\n"
          "wait 1\n"
          "dump\n"
          "click Button_Resume\n"
          "expect-active PauseMenu false\n"
          "wait 1\n"
          "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 4u);
  const auto timeLeft = [&r](std::size_t i) { return r.race(i, "timeLeft").get<double>(); };
  EXPECT_NEAR(timeLeft(1), timeLeft(0) - 1.0, 0.05);  // running
  EXPECT_NEAR(timeLeft(2), timeLeft(1), 0.05);        // paused by the menu
  EXPECT_NEAR(timeLeft(3), timeLeft(2) - 1.0, 0.05);  // running again
  EXPECT_EQ(r.race(0, "isPaused"), true);
  EXPECT_EQ(r.race(3, "isPaused"), false);
}

TEST_F(RaceRunTest, RestartFromThePauseMenuReloadsTheCityAtFullSpeed) {
  const RaceRun r =
      run("wait 3\n"
          "key tap Escape\n"
          "click Button_Restart\n"
          "until-scene loader\n"
          "until-scene city\n"
          "frames 1\n"
          "dump\n"
          "wait 2\n"
          "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_NEAR(r.race(0, "timeLeft").get<double>(), 60.0, 0.1);
  EXPECT_NEAR(r.race(1, "timeLeft").get<double>(), r.race(0, "timeLeft").get<double>() - 2.0, 0.05);
  EXPECT_EQ(r.race(1, "isPaused"), false);
}

TEST_F(RaceRunTest, TheSameSeedGivesTheSameRaceAndTheSameEventStream) {
  const std::string script = "axis Vertical 1\nwait 4\naxis Horizontal 1\nkey down Space\nwait 2\ndump\n";
  const RaceRun a = run(script, "--seed 11");
  const RaceRun b = run(script, "--seed 11");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(a.dumps.size(), 1u);
  EXPECT_EQ(a.dumps, b.dumps);
  EXPECT_EQ(a.events, b.events);
  EXPECT_NE(a.events.find("\"seed\":11"), std::string::npos);
}

}  // namespace
}  // namespace cd
