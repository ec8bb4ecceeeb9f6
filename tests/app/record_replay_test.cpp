/*
 * Checks that a recording of a run is itself a script that plays the same run again. play() runs
 * the program with a script, records it, and returns its dumps, events and recording; most tests
 * feed that recording back into play() and compare the two results. Each call uses numbered files
 * and a data folder of its own, so a replay cannot draw on anything the first run saved. The last
 * test covers recordings that cannot be written, at the start and during the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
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

// What one run left behind. `recording` stays empty when the test chose the file to record to, and
// `exitCode` is -1 until a run fills it in.
struct RecordedRun {
  int exitCode = -1;
  std::string err;
  std::vector<std::string> dumps;      // standard output, a dump a line
  std::vector<nlohmann::json> events;  // without the script lines' outcomes, which name the script's own lines
  std::string recording;
};

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Scripted headless runs of the real program, recorded, each in a fresh data folder.
class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("record"); }

  // Plays `script` with seed 11 and records it. `extra` goes last on the command line; `recordTo`
  // replaces the numbered recording file, and such a file is not read back, which matters for a
  // device or a path that cannot exist.
  RecordedRun play(const std::string& script, const std::string& extra = "", const std::string& recordTo = "") {
    const std::string n = std::to_string(++runs);
    const fs::path scriptFile = dir / ("script" + n + ".txt");
    const fs::path eventsFile = dir / ("events" + n + ".jsonl");
    const fs::path recordFile = recordTo.empty() ? dir / ("recording" + n + ".txt") : fs::path(recordTo);
    std::ofstream(scriptFile) << script;
    const test::ProgramResult p = test::runProgramApart(
        "--headless --seed 11 --data-dir " + (dir / ("data" + n)).string() + " --script " + scriptFile.string() +
        " --events " + eventsFile.string() + " --record " + recordFile.string() + " " + extra);
    RecordedRun r{p.exitCode, p.err, {}, {}, recordTo.empty() ? readAll(recordFile) : ""};
    std::istringstream out(p.out);
    for (std::string l; std::getline(out, l);) r.dumps.push_back(l);
    std::ifstream in(eventsFile);
    for (std::string l; std::getline(in, l);) {
      auto e = nlohmann::json::parse(l);
      // A replay's script has other lines than the first script, so these outcomes would differ
      // even when the two runs are the same.
      if (e["event"] != "script") r.events.push_back(std::move(e));
    }
    return r;
  }

  fs::path dir;
  int runs = 0;
};

TEST_F(RecordReplay, AScriptedRunAtVaryingFrameTimesReplaysToTheSameEventsDumpAndRecording) {
  const RecordedRun played = play(
      "dt 0.02\n"
      "until-scene menu\n"
      "pointer down 640 360\n"
      "dt 0.0125\n"
      "pointer move 700 380\n"
      "and scroll 1\n"
      "dt 0.05\n"
      "pointer move 720 390.5\n"
      "pointer up 720 390.5\n"
      "and pointer down 100 100 right\n"
      "pointer up 100 100 right\n"
      "click Button_Options\n"
      "slider Slider_Sensitivity 0.75\n"
      "click Button_OptionsBack\n"
      "touch began 0 100 200\n"
      "touch moved 0 110 220\n"
      "touch ended 0 110 220\n"
      "dt 0.0333\n"
      "key tap Escape\n"
      "accel 0 -0.5 -0.8\n"
      "and axis Horizontal 0.5\n"
      "wait 0.5\n"
      "click Button_RateMe\n"
      "frames 3\n"
      "dump\n");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  ASSERT_EQ(played.dumps.size(), 1u);
  // rfind from position 0 can match only at the start, so this tests a prefix: the comment line
  // with the replay command, then the first frame time, then a count of frames.
  EXPECT_EQ(played.recording.rfind("# citydrift recording; replay: citydrift --headless --seed 11 --screen 1280x720 "
                                   "--dpi 96 --script FILE\ndt 0.02\nframes ",
                                   0),
            0u)
      << played.recording;

  // The recording holds input, not the script's "dump" line, so that line is added again to have
  // something to compare. It does not show in the new recording either, which must equal the
  // first.
  const RecordedRun replayed = play(played.recording + "dump\n");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.events, played.events);
  EXPECT_EQ(replayed.dumps, played.dumps);
  EXPECT_EQ(replayed.recording, played.recording);
}

TEST_F(RecordReplay, MenuMovesReplayToTheSameDialog) {
  const RecordedRun played = play(
      "until-scene menu\n"
      "menu down\n"
      "menu down\n"
      "and menu down\n"
      "menu press\n"
      "expect-active OptionsDialog true\n"
      "frames 2\n"
      "dump\n");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  // The moves stand on consecutive lines with no "frames" between them, so each falls in the frame
  // right after the last, and "and" keeps the third in the second's frame.
  EXPECT_NE(played.recording.find("\nmenu down\nmenu down\nand menu down\nmenu press\n"), std::string::npos)
      << played.recording;

  // The added expectation checks the dialog directly, so the replay is not judged by its likeness
  // to the first run alone.
  const RecordedRun replayed = play(played.recording + "expect-active OptionsDialog true\ndump\n");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.events, played.events);
  EXPECT_EQ(replayed.dumps, played.dumps);
  EXPECT_EQ(replayed.recording, played.recording);
}

// The new key is held for 60 frames in the city before the dump, so the state compared includes a
// stretch of driving with it.
TEST_F(RecordReplay, KeysBoundInTheOptionsReplayWhereTheDefaultsHold) {
  const RecordedRun played = play(
      "until-scene menu\n"
      "click Button_Options\n"
      "click Button_KeyThrottle\n"
      "key tap I\n"
      "click Button_OptionsBack\n"
      "click Button_Play\n"
      "until-scene garage\n"
      "frames 1\n"
      "click Button_Play\n"
      "until-scene city\n"
      "key down I\n"
      "frames 60\n"
      "dump\n");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_NE(played.recording.find("\nbind throttle I\n"), std::string::npos) << played.recording;

  // A fresh data folder: W drives there unless the recording says otherwise.
  const RecordedRun replayed = play(played.recording + "dump\n");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.events, played.events);
  EXPECT_EQ(replayed.dumps, played.dumps);
}

/// `j` without any member named `key`, at any depth.
nlohmann::json without(nlohmann::json j, const std::string& key) {
  // `j` is a copy, so the caller's JSON is left alone. The key goes before the walk, so its
  // subtree is not visited, and other values pass through unchanged. Without "b",
  // {"a":1,"b":2,"c":[{"b":3}]} becomes {"a":1,"c":[{}]}.
  if (j.is_object()) {
    j.erase(key);
    for (auto& [name, value] : j.items()) value = without(value, key);
  } else if (j.is_array()) {
    for (auto& value : j) value = without(value, key);
  }
  return j;
}

TEST_F(RecordReplay, TheAutopilotsDrivingReplaysWithoutTheAutopilot) {
  // The city drive counts the car's touches of walls on the car itself: the one difference.
  for (const char* drive : {"city", "plaza"}) {
    const RecordedRun driven =
        play("frames 240\ndump\n", std::string("--scene city --autopilot --autopilot-drive ") + drive);
    ASSERT_EQ(driven.exitCode, 0) << driven.err;
    // Shows that the autopilot's driving reached the recording as axis input, which the replay
    // below depends on.
    EXPECT_NE(driven.recording.find("\naxis Vertical "), std::string::npos) << driven.recording;

    // The scene is given again but the autopilot is not, so the car is driven by the recorded
    // lines alone.
    const RecordedRun replayed = play(driven.recording + "dump\n", "--scene city");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.events, driven.events) << drive;
    ASSERT_EQ(replayed.dumps.size(), driven.dumps.size()) << drive;
    for (std::size_t i = 0; i < driven.dumps.size(); ++i) {
      // The member is taken out of the driven run's dump alone; if it turned up in the replay, the
      // comparison would fail.
      EXPECT_EQ(nlohmann::json::parse(replayed.dumps[i]),
                without(nlohmann::json::parse(driven.dumps[i]), "WallContacts"))
          << drive;
    }
  }
}

TEST_F(RecordReplay, TheCityDriveWithOneSeedIsOneRace) {
  const std::string race = "until-active GameOverMenu true 200\ndump\n";
  const std::string drive = "--scene city --car 3 --ads nofill --autopilot --autopilot-drive city";
  const RecordedRun first = play(race, drive);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const RecordedRun second = play(race, drive);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.events, first.events);
  EXPECT_EQ(second.dumps, first.dumps);
  const auto stated = std::find_if(first.events.begin(), first.events.end(),
                                   [](const nlohmann::json& e) { return e["event"] == "autopilot"; });
  ASSERT_NE(stated, first.events.end()) << "the race's figures at game over";
  // Two runs in which the car stood still would also be equal, so the race must have covered some
  // distance.
  EXPECT_GT((*stated)["distance"].get<double>(), 100.0);
}

TEST_F(RecordReplay, ARecordingThatCannotBeWrittenGetsOneLine) {
  const RecordedRun refused = play("frames 1\n", "", (dir / "missing" / "r.txt").string());
  // A recording refused at the start exits with 2; one lost during the run, as below, exits with
  // 1.
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.err, "citydrift: cannot write the recording to \"" + (dir / "missing" / "r.txt").string() +
                             "\": No such file or directory\n");
  // data1 is the folder play() names for the first run of a test.
  EXPECT_FALSE(fs::exists(dir / "data1")) << "refused before the game touched the data folder";

  // A disk that fills up mid-run loses the recording, never the run.
  const RecordedRun full = play("until-scene menu\nclick Button_RateMe\nframes 2\n", "", "/dev/full");
  EXPECT_EQ(full.exitCode, 1);
  const std::string line = "citydrift: cannot write the recording to \"/dev/full\": No space left on device\n";
  // Were the output shorter than the line, the subtraction below would wrap round and substr would
  // throw.
  ASSERT_GE(full.err.size(), line.size());
  EXPECT_EQ(full.err.substr(full.err.size() - line.size()), line);
  bool rated = false;
  // The click on Button_RateMe leaves a "url" event, which shows that the script went on after the
  // menu.
  for (const auto& e : full.events) rated = rated || e["event"] == "url";
  EXPECT_TRUE(rated) << "the run played to its end";
}

}  // namespace
}  // namespace cd
