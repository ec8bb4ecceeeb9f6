#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "race/ghost_file.h"
#include "race/ghost_track.h"
#include "race/ghosts.h"
#include "support/data_files.h"
#include "support/fake_service.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The race event of an events file, without the stream's stamps.
std::string raceEvent(const fs::path& events) {
  std::istringstream lines(readBytes(events));
  for (std::string line; std::getline(lines, line);) {
    auto e = json::parse(line);
    if (e["event"] != "race") continue;
    e.erase("frame");
    e.erase("time");
    return e.dump();
  }
  return {};
}

/// Every object of a dump by name, children included.
void collect(const json& o, std::vector<const json*>& out) {
  out.push_back(&o);
  if (o.contains("children"))
    for (const json& c : o["children"]) collect(c, out);
}

const json* named(const json& dump, const std::string& name) {
  std::vector<const json*> all;
  for (const json& scene : dump["scenes"])
    for (const json& o : scene["objects"]) collect(o, all);
  for (const json* o : all)
    if ((*o)["name"] == name) return o;
  return nullptr;
}

/// Car 0 raced once on autopilot to its game over: its data folder keeps the race as car 0's ghost.
class GhostRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new fs::path(fs::path(CITYDRIFT_TEST_TMP) / ("ghost-run-" + std::to_string(getpid())));
    fs::remove_all(*dir);
    fs::create_directories(*dir);
    writeBytes(*dir / "race.txt", "until-active GameOverMenu true 200\n");
    const ProgramResult r = race("data", "first.jsonl", "race.txt");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    first = new std::string(raceEvent(*dir / "first.jsonl"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete dir;
    delete first;
  }

  static ProgramResult race(const std::string& data, const std::string& events, const std::string& script,
                            const std::string& extra = "--car 0") {
    return runProgramApart("--headless --scene city --seed 3 --ads nofill --autopilot --data-dir " +
                           (*dir / data).string() + " --events " + (*dir / events).string() + " --script " +
                           (*dir / script).string() + " " + extra);
  }

  /// A dump of the race `seconds` in, with the data folder's ghost (or the one given).
  static json dumpAt(const std::string& data, float seconds, const std::string& extra = "--car 0") {
    const std::string script = "at" + std::to_string(static_cast<int>(seconds * 100)) + ".txt";
    writeBytes(*dir / script, "frames " + std::to_string(static_cast<int>(seconds * 60)) + "\ndump\n");
    const ProgramResult r = race(data, "dump.jsonl", script, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return json::parse(r.out);
  }

  static GhostRecord keptGhost() {
    const ProgramResult r =
        runProgramApart("ghost export " + (*dir / "out").string() + " --data-dir " + (*dir / "data").string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = readBytes(*dir / "out" / "car0.ghost");
    std::string error;
    const auto ghost = decodeGhostFile(std::vector<std::uint8_t>(text.begin(), text.end()), error);
    EXPECT_TRUE(ghost) << error;
    return ghost.value_or(GhostRecord{});
  }

  static inline fs::path* dir = nullptr;
  static inline std::string* first = nullptr;
};

TEST_F(GhostRun, TheNextRaceHasATranslucentGhostWithoutPhysics) {
  const json dump = dumpAt("data", 10.0f);
  const json* ghost = named(dump, "Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ((*ghost)["template"], "ghosts/car0");
  std::vector<const json*> parts;
  collect(*ghost, parts);
  int drawn = 0;
  float alpha = -1.0f;  // every part as faded as the others, by the camera's distance
  for (const json* part : parts) {
    for (const char* physics : {"Rigidbody", "BoxCollider", "SphereCollider", "MeshCollider", "CapsuleCollider",
                                "WheelCollider", "VehicleController", "AudioSource"}) {
      EXPECT_FALSE(part->contains(physics)) << (*part)["name"] << " has a " << physics;
    }
    if (!part->contains("materials")) continue;
    for (const json& material : (*part)["materials"]) {
      if (alpha < 0.0f) alpha = material[3].get<float>();
      EXPECT_FLOAT_EQ(material[3].get<float>(), alpha) << (*part)["name"];
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 10);
  EXPECT_GT(alpha, 0.0f);
  EXPECT_LE(alpha, GhostRunner::opacity);
  // The same car and seed on autopilot: the ghost is where the car is, level with it, but for
  // the part of a physics step the frame's time runs ahead of the car's last one.
  const json* car = named(dump, "Car");
  ASSERT_NE(car, nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR((*ghost)["position"][i].get<float>(), (*car)["position"][i].get<float>(), 0.35f);
  const json* label = named(dump, "Label_GhostDelta");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE((*label)["active"].get<bool>());
  EXPECT_EQ((*label)["text"], "LEVEL WITH GHOST");
}

TEST_F(GhostRun, TheGhostChangesNothingInTheRace) {
  ASSERT_NE(first, nullptr);
  const ProgramResult r = race("data", "second.jsonl", "race.txt");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(raceEvent(*dir / "second.jsonl"), *first);
  EXPECT_FALSE(first->empty());
}

TEST_F(GhostRun, TheLabelSaysHowFarAheadOrBehindTheGhostThePlayerIs) {
  // Car 0's race as the ghost of a race with car 3: another score at every race time.
  const GhostRecord ghost = keptGhost();
  std::string error;
  const auto track = GhostTrack::decode(ghost.track, error);
  ASSERT_TRUE(track) << error;
  EXPECT_LT(ghost.track.size(), 64u * 1024u);
  for (const float seconds : {8.0f, 20.0f, 35.0f}) {
    const json dump = dumpAt("fresh", seconds, "--car 3 --ghost " + (*dir / "out" / "car0.ghost").string());
    const json* runner = named(dump, "Ghosts");
    const json* race = named(dump, "GameManager");
    const json* label = named(dump, "Label_GhostDelta");
    ASSERT_TRUE(runner && race && label);
    const float raceTime = (*runner)["GhostRunner"]["raceTime"].get<float>();
    const std::int32_t player = (*race)["GameManager"]["totalScore"].get<std::int32_t>() +
                                (*race)["GameManager"]["lastScore"].get<std::int32_t>();
    const std::int32_t delta = player - track->at(raceTime).score;
    EXPECT_EQ((*label)["text"], GhostRunner::deltaText(delta)) << seconds << " s";
  }
}

TEST_F(GhostRun, WithGhostsOffOrAGhostFileDamagedThereIsNone) {
  // Off in the options, and still off at the next launch.
  writeBytes(*dir / "off.txt",
             "until-scene menu 10\nclick Button_Options\nclick Button_Ghosts\nclick Button_OptionsBack\n"
             "click Button_Play\nuntil-scene garage 10\nclick Button_Play\nuntil-scene city 10\nframes 60\ndump\n");
  fs::copy(*dir / "data", *dir / "off", fs::copy_options::recursive);
  for (int launch = 0; launch < 2; ++launch) {
    const ProgramResult r = runProgramApart("--headless --seed 3 --ads nofill --data-dir " + (*dir / "off").string() +
                                            " --script " + (*dir / (launch == 0 ? "off.txt" : "on.txt")).string());
    if (launch == 0)
      writeBytes(*dir / "on.txt",
                 "until-scene menu 10\nclick Button_Play\nuntil-scene garage 10\n"
                 "click Button_Play\nuntil-scene city 10\nframes 60\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto at = r.out.rfind("\n{\"scenes\"");
    const json dump = json::parse(at == std::string::npos ? r.out : r.out.substr(at + 1));
    EXPECT_EQ(named(dump, "Ghost"), nullptr) << "launch " << launch;
  }
  // A ghost file that is not one is a bad command line, with one line.
  writeBytes(*dir / "junk.ghost", "junk");
  const ProgramResult junk =
      runProgramApart("--headless --scene city --frames 2 --ghost " + (*dir / "junk.ghost").string());
  EXPECT_EQ(junk.exitCode, 2);
  EXPECT_EQ(junk.err, "citydrift: --ghost: \"" + (*dir / "junk.ghost").string() + "\": not a ghost file\n");
  const ProgramResult missing =
      runProgramApart("--headless --scene city --frames 2 --ghost " + (*dir / "none.ghost").string());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
  // A kept ghost whose track is damaged: one warning, and the race runs without it.
  fs::copy(*dir / "data", *dir / "damaged", fs::copy_options::recursive);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((*dir / "damaged" / "ghosts.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE ghosts SET track = x'434447540100000000000000'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  writeBytes(*dir / "peek.txt", "frames 60\ndump\n");
  const ProgramResult hurt = race("damaged", "hurt.jsonl", "peek.txt");
  ASSERT_EQ(hurt.exitCode, 0) << hurt.err;
  EXPECT_EQ(named(json::parse(hurt.out), "Ghost"), nullptr);
  EXPECT_NE(hurt.err.find("the ghost of car 0 cannot be raced (the ghost track is damaged"), std::string::npos)
      << hurt.err;
  // A ghost file that is no database at all: moved aside with one warning, no ghost.
  fs::copy(*dir / "data", *dir / "junkdb", fs::copy_options::recursive);
  writeBytes(*dir / "junkdb" / "ghosts.sqlite", std::string(4096, 'x'));
  const ProgramResult moved = race("junkdb", "moved.jsonl", "peek.txt");
  ASSERT_EQ(moved.exitCode, 0) << moved.err;
  EXPECT_EQ(named(json::parse(moved.out), "Ghost"), nullptr);
  EXPECT_NE(moved.err.find("ghost file"), std::string::npos) << moved.err;
  EXPECT_NE(moved.err.find("starting with no ghosts"), std::string::npos) << moved.err;
}

}  // namespace
}  // namespace cd::test

namespace cd::test {
namespace {

TEST_F(GhostRun, TheBestOnlineGhostIsRacedWhereItBeatsTheKeptOneAndADamagedOneIsOneWarning) {
  const GhostRecord online = keptGhost();
  const std::string file = readBytes(*dir / "out" / "car0.ghost");
  struct Case {
    const char* what;
    std::string ghost;
    const char* data;  // a folder to copy, or none
    bool raced;
    const char* waitForFetch;  // until the fetch has come to something (none is due when the kept ghost is as good)
  };
  const Case cases[] = {
      {"a fresh device", file, nullptr, true, "until-log \"online ghost of car 0 is in hand\" 86400"},
      {"a kept ghost as good", file, "data", true, "frames 1"},  // the kept one, raced as ever
      {"a damaged file", "CDGF junk", nullptr, false, "until-log \"online ghost of car 0 cannot be raced\" 86400"},
  };
  for (const Case& c : cases) {
    FakeService fake;
    fake.locked([&](FakeServiceState& s) {
      s.boards["car0"] = {{{"rank", 1},
                           {"player", hexId(9, 'd')},
                           {"name", "Fast"},
                           {"score", online.score},
                           {"run", hexId(1, 'c')},
                           {"car", 0}}};
      s.ghosts[hexId(1, 'c')] = c.ghost;
    });
    const fs::path data = *dir / (std::string("online-") + std::to_string(&c - cases));
    fs::remove_all(data);
    if (c.data) fs::copy(*dir / c.data, data, fs::copy_options::recursive);
    // The fetch starts with the first frame: the wait begins before it, so that no answer comes unseen.
    writeBytes(*dir / "menu.txt", c.waitForFetch + std::string("\nuntil-scene menu 10\nclick Button_Play\n") +
                                      "until-scene garage 10\nclick Button_Play\nuntil-scene city 10\nframes 60\ndump\n");
    const ProgramResult r =
        runProgramApart("--headless --seed 3 --ads nofill --services online --services-url http://" + fake.url() +
                        " --data-dir " + data.string() + " --script " + (*dir / "menu.txt").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto at = r.out.rfind("\n{\"scenes\"");
    const json dump = json::parse(at == std::string::npos ? r.out : r.out.substr(at + 1));
    EXPECT_EQ(named(dump, "Ghost") != nullptr, c.raced) << c.what;
    EXPECT_EQ(fake.count("GET /v1/runs/" + hexId(1, 'c') + "/ghost"), c.data ? 0 : 1) << c.what;
    EXPECT_EQ(r.err.find("the best online ghost of car 0 cannot be raced") != std::string::npos, !c.raced) << r.err;
  }
}

}  // namespace
}  // namespace cd::test
