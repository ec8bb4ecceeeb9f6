/*
 * Records a race played by the autopilot and checks that the "verify" command replays the
 * recording to the same result and the same ghost, and refuses recordings it cannot replay. The
 * suite's setup plays the race once and leaves its files in a shared folder and its "race" event
 * in a shared string. The tests run the program again on that recording, or on altered copies made
 * by variant(), and compare output, exit code and files. The original recording is read but not
 * rewritten, so the tests do not depend on each other's order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_runner.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;

/// One race on autopilot, played to its game over: its recording and its "race" event.
class RaceRecording : public testing::Test {
 protected:
  // Runs once for the suite. A failed ASSERT here leaves this function early with `event` still
  // null, which is why tests check it before they dereference it.
  static void SetUpTestSuite() {
    // Each test runs in a process of its own, side by side: a folder of the process's own.
    dir = new fs::path(fs::path(CITYDRIFT_TEST_TMP) / ("race-recording-" + std::to_string(getpid())));
    // A process id can come round again, so what an earlier run left under this name is cleared
    // first.
    fs::remove_all(*dir);
    fs::create_directories(*dir);
    writeBytes(*dir / "race.txt", "until-active GameOverMenu true 200\n");
    const ProgramResult r =
        runProgramApart("--headless --scene city --car 2 --seed 7 --ads nofill --autopilot --data-dir " +
                        (*dir / "data").string() + " --script " + (*dir / "race.txt").string() + " --events " +
                        (*dir / "events.jsonl").string() + " --race-record " + (*dir / "race.rec").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream events(readBytes(*dir / "events.jsonl"));
    for (std::string line; std::getline(events, line);) {
      // The ordered type keeps the members in the order they were written. The plain json type
      // sorts them by name, and the dump below could then not match the output of "verify" byte
      // for byte.
      auto e = nlohmann::ordered_json::parse(line);
      if (e["event"] != "race") continue;
      // The stream stamps every event with its frame and time; the verdict has the rest.
      e.erase("frame");
      e.erase("time");
      event = new std::string(e.dump());
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(*dir);
    delete dir;
    delete event;
  }

  static ProgramResult verify(const fs::path& file) { return runProgramApart("verify " + file.string()); }

  /// The recording changed by `change`, written beside the original under `name`.
  static fs::path variant(const std::string& name, const std::function<void(std::string&)>& change) {
    // Works on a copy of the recording, so race.rec stays as the game wrote it. A failed ASSERT
    // inside `change` returns from that function alone: the test is marked failed, but the file is
    // still written and the test goes on.
    std::string text = readBytes(*dir / "race.rec");
    change(text);
    const fs::path file = *dir / name;
    writeBytes(file, text);
    return file;
  }

  static inline fs::path* dir = nullptr;
  // Stays null when the setup met no "race" event; otherwise it holds the event's JSON without
  // frame, time or a closing newline.
  static inline std::string* event = nullptr;
};

TEST_F(RaceRecording, VerifiesToTheRaceEventByteForByte) {
  ASSERT_NE(event, nullptr) << "no race event";
  const ProgramResult r = verify(*dir / "race.rec");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, *event + "\n");
  EXPECT_EQ(r.err, "");
  // The game keeps the last race's recording in the data folder too.
  EXPECT_EQ(readBytes(*dir / "data" / "last-race.rec"), readBytes(*dir / "race.rec"));
}

TEST_F(RaceRecording, WritesTheReplayedRacesGhostAsTheGameKeptIt) {
  const fs::path ghost = *dir / "replayed.ghost";
  const ProgramResult r = runProgramApart("verify " + (*dir / "race.rec").string() + " --ghost-out " + ghost.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(r.out, *event + "\n") << "the result is as without the option";
  const ProgramResult exported =
      runProgramApart("ghost export " + (*dir / "kept").string() + " --data-dir " + (*dir / "data").string());
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // The exported file is named after the car, and the setup raced with --car 2.
  EXPECT_EQ(readBytes(ghost), readBytes(*dir / "kept" / "car2.ghost")) << "the played race's ghost, byte for byte";
  // No partly written file may be left beside the finished ghost.
  EXPECT_FALSE(fs::exists(ghost.string() + ".part"));
}

TEST_F(RaceRecording, AGhostThatCannotBeWrittenOrWasNeverRacedIsNoGhostFile) {
  const fs::path nowhere = *dir / "no-such-folder" / "x.ghost";
  const ProgramResult unwritable =
      runProgramApart("verify " + (*dir / "race.rec").string() + " --ghost-out " + nowhere.string());
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_EQ(unwritable.out, "");
  EXPECT_NE(unwritable.err.find("citydrift: verify: --ghost-out: cannot write"), std::string::npos) << unwritable.err;
  // The first newline is also the last character, so the message is exactly one line. An empty
  // string would pass this too, with npos on both sides, but the check before it rules that out.
  EXPECT_EQ(unwritable.err.find('\n'), unwritable.err.size() - 1) << unwritable.err;

  // Half a recording stops before its race is over, so there is no finished race whose ghost could
  // be written.
  const fs::path cut = variant("cut.rec", [](std::string& text) { text.resize(text.size() / 2); });
  const fs::path ghost = *dir / "cut.ghost";
  const ProgramResult refused = runProgramApart("verify " + cut.string() + " --ghost-out " + ghost.string());
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_FALSE(fs::exists(ghost));
}

TEST_F(RaceRecording, ARaceEndedByAClickReplaysToItsGhostToo) {
  // NO on the offer of a continue ends the race in the UI's events, after the frame's steps:
  // the game keeps its ghost a frame later, past the recording's last line.
  const fs::path folder = *dir / "clicked";
  writeBytes(*dir / "click.txt",
             "until-scene menu 10\n"
             "click Button_Play\n"
             "until-scene garage 10\n"
             "click Button_Play\n"
             "until-active ContinuePanel true 200\n"
             "click Button_ContinueNo\n"
             "until-active GameOverMenu true 10\n"
             "frames 2\n");
  // Starts without --scene or --car, so the script goes through the menu and garage, and the ghost
  // is exported as car0. Here --ads is "ok", where the suite's own race uses "nofill", and the
  // script waits for the continue offer.
  const ProgramResult played = runProgramApart(
      "--headless --seed 3 --ads ok --autopilot --data-dir " + (folder / "data").string() +
      " --script " + (*dir / "click.txt").string() + " --race-record " + (folder / "race.rec").string());
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const fs::path ghost = folder / "replayed.ghost";
  const ProgramResult r = runProgramApart("verify " + (folder / "race.rec").string() + " --ghost-out " + ghost.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const ProgramResult exported =
      runProgramApart("ghost export " + (folder / "kept").string() + " --data-dir " + (folder / "data").string());
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const std::string kept = readBytes(folder / "kept" / "car0.ghost");
  // Two empty strings would compare equal below, so the ghost must be shown to hold something.
  EXPECT_FALSE(kept.empty());
  EXPECT_TRUE(readBytes(ghost) == kept) << "the played race's ghost, byte for byte";
}

TEST_F(RaceRecording, ATenMillionthOfOneAxisMakesAnotherRace) {
  const fs::path nudged = variant("nudged.rec", [](std::string& text) {
    // The first throttle the autopilot held after the start: 1 becomes 0.9999999.
    const std::string line = "\naxis Vertical 1\n";
    // The newlines at both ends make this match a whole line, not the start of a longer one such
    // as "axis Vertical 1.5".
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, line.size(), "\naxis Vertical 0.9999999\n");
  });
  const ProgramResult r = verify(nudged);
  // The nudged recording is still well formed, so it must verify; what changes is the race. As a
  // float, 0.9999999 is still distinct from 1.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_NE(event, nullptr);
  EXPECT_NE(r.out, *event + "\n");
  EXPECT_NE(nlohmann::json::parse(r.out)["hash"], nlohmann::json::parse(*event)["hash"]);
}

TEST_F(RaceRecording, RefusesWhatItCannotReplayInOneLine) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> change;
    const char* says;
  };
  // Makes a change that swaps the first `from` for `to`, and fails the test if `from` is absent,
  // so a case cannot pass on an unaltered recording. For "# build " the new text goes in front of
  // the real build, which stays behind it on the line.
  const auto replace = [](std::string from, std::string to) {
    return [from, to](std::string& text) {
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    };
  };
  const Case cases[] = {
      {"not a recording", [](std::string& text) { text = "frames 10\n"; }, "not a race recording"},
      {"cut inside its header", [](std::string& text) { text.resize(60); }, "ends inside its header"},
      {"cut before its game over", [](std::string& text) { text.resize(text.size() / 2); },
       "ends before its race does"},
      {"another format", replace("# format 1\n", "# format 2\n"), "is of format 2"},
      {"another build", replace("# build ", "# build 0.0 elsewhere "), "is of build \"0.0 elsewhere"},
      {"a damaged seed", replace("# seed 7\n", "# seed seven\n"), "damaged: its seed line"},
      {"a car that is none", replace("# car 2\n", "# car 9\n"), "damaged: its car line"},
      {"a broken script line", replace("\naxis Vertical 1\n", "\naxis Vertical\n"), "script line"},
      {"a line that is no input", replace("\naxis Vertical 1\n", "\nscreenshot x.png\n"), "holds input only"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a file of its own, refused0.rec, refused1.rec and so on, made afresh from the
    // original, so the changes do not add up.
    const ProgramResult r = verify(variant("refused" + std::to_string(n++) + ".rec", c.change));
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err.rfind("citydrift: verify: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": " << r.err;
  }
  // The screenshot line must be refused without being carried out.
  EXPECT_FALSE(fs::exists(*dir / "x.png"));
}

TEST_F(RaceRecording, AHugeOrEndlessRecordingIsBounded) {
  // Ten MiB of input is refused before any of it plays.
  const fs::path huge = variant("huge.rec", [](std::string& text) { text.append(10u << 20, '\n'); });
  const ProgramResult big = verify(huge);
  EXPECT_EQ(big.exitCode, 1);
  EXPECT_NE(big.err.find("larger than 4 MiB"), std::string::npos) << big.err;
  // Frames without end: the replay stops at the longest a race can last; this one ends at its clock.
  const fs::path endless = variant("endless.rec", [](std::string& text) {
    // Keeps the header up to and including the newline before the first "dt" line, and drops all
    // the recorded input. The line appended next then starts on a line of its own.
    text.resize(text.find("\ndt ") + 1);
    text += "dt 0.016666668\nframes 999999999\n";
  });
  const ProgramResult forever = verify(endless);
  ASSERT_EQ(forever.exitCode, 0) << forever.err;
  // At about 1/60 s a frame, 200 seconds are 12000 frames, and one more is allowed; the script
  // asks for 999999999.
  EXPECT_LE(nlohmann::json::parse(forever.out)["frames"].get<long>(), 200 * 60 + 1);
  // Not a file at all.
  const ProgramResult device = verify("/dev/zero");
  EXPECT_EQ(device.exitCode, 1);
  EXPECT_NE(device.err.find("not a regular file"), std::string::npos) << device.err;
}

}  // namespace
}  // namespace cd::test
