#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_runner.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

const nlohmann::json* findObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (const nlohmann::json* found = findObject(o["children"], name)) return found;
  }
  return nullptr;
}

struct RaceRun {
  int exitCode = -1;
  std::string err;
  std::vector<nlohmann::json> dumps;
  std::string events;

  /// A field of the race manager in dump `i`.
  const nlohmann::json& race(std::size_t i, const std::string& field) const {
    static const nlohmann::json none;
    for (const auto& scene : dumps.at(i)["scenes"]) {
      if (const nlohmann::json* o = findObject(scene["objects"], "GameManager")) return (*o)["GameManager"][field];
    }
    return none;
  }
};

/// Headless races in the city, scripted, each in a fresh data folder.
class RaceRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("race"); }

  RaceRun run(const std::string& script, const std::string& extra = "") {
    const fs::path scriptFile = dir / ("script" + std::to_string(++runs) + ".txt");
    const fs::path eventsFile = dir / ("events" + std::to_string(runs) + ".jsonl");
    fs::remove_all(dir / "data");
    std::ofstream(scriptFile) << script;
    const test::ProgramResult p = test::runProgramApart(
        "--headless --scene city --data-dir " + (dir / "data").string() + " --script " + scriptFile.string() +
        " --events " + eventsFile.string() + " " + extra);
    RaceRun r{p.exitCode, p.err, {}, {}};
    std::istringstream lines(p.out);
    for (std::string l; std::getline(lines, l);) r.dumps.push_back(nlohmann::json::parse(l));
    std::ifstream in(eventsFile);
    r.events.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  }

  fs::path dir;
  int runs = 0;
};

TEST_F(RaceRunTest, PAndEscapePauseAndResumeAndOnlyThePauseButtonsShowTheMenu) {
  const RaceRun r = run("frames 2\n"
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
  const RaceRun r = run("wait 3\n"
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
