/*
 * Launches the real program headless on short command scripts and checks the exit code, the
 * printed text and the event stream it leaves. The fixture writes each script to a numbered file,
 * starts the program with a matching events path, and parses that file, one JSON object a line,
 * after the program has ended. Launches within one test share a data folder, so what one run
 * stores is what the next run or a save listing reads. A test that needs a clean second launch has
 * to remove that folder itself.
 */
#include <gtest/gtest.h>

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

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output and error
  // In the order of the file's lines; empty when the launch was given no events file.
  std::vector<nlohmann::json> events;
};

/// Runs a headless, scripted launch of the real program in its own data folder.
class ScriptedRun : public ::testing::Test {
 protected:
  // Only the outer folder is prepared here. The data folder inside it is merely named on the
  // command line.
  void SetUp() override { dir = test::freshTestFolder("scripted"); }

  // The counter goes up before the names are built, so the first call uses script1.txt and
  // events1.jsonl and the second script2.txt and events2.jsonl. Flags in `extra` end the command
  // line.
  RunResult run(const std::string& script, const std::string& extra = "") {
    const fs::path scriptFile = dir / ("script" + std::to_string(++runs) + ".txt");
    const fs::path eventsFile = dir / ("events" + std::to_string(runs) + ".jsonl");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(scriptFile) << script;
    return command("--headless --data-dir " + (dir / "data").string() + " --script " + scriptFile.string() +
                       " --events " + eventsFile.string() + " " + extra,
                   eventsFile);
  }

  // An empty `eventsFile` means no stream is read, as for the save commands.
  RunResult command(const std::string& arguments, const fs::path& eventsFile = {}) {
    const test::ProgramResult p = test::runProgram(arguments);
    RunResult r{p.exitCode, p.out, {}};
    if (!eventsFile.empty()) {
      // A file that was never written yields no events rather than an error here; a line that is
      // not JSON makes the parse throw and fails the test.
      std::ifstream in(eventsFile);
      for (std::string l; std::getline(in, l);) r.events.push_back(nlohmann::json::parse(l));
    }
    return r;
  }

  // The exit code is dropped, so a listing that failed shows only as text that lacks the expected
  // entries.
  std::string saveShow() { return command("save show --data-dir " + (dir / "data").string()).out; }

  // The event kind is tested before the text is read, because looking up an absent key in a const
  // JSON object is undefined.
  static std::vector<double> logTimes(const RunResult& r, const std::string& text) {
    std::vector<double> times;
    for (const auto& e : r.events) {
      if (e["event"] == "log" && e["text"].get<std::string>().find(text) != std::string::npos) {
        times.push_back(e["time"].get<double>());
      }
    }
    return times;
  }

  // Tests also read files in it directly, by the names that run gives them.
  fs::path dir;
  // Counts calls of run only; a bare command leaves it alone.
  int runs = 0;
};

TEST_F(ScriptedRun, BootShowsTheMenuAfterTwoAndAHalfSeconds) {
  const RunResult r =
      run("expect-scene boot\n"
          "until-scene menu 5\n"
          "expect-active MenuManager true\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Stays at -1 when no menu event comes, which the range check below then rejects.
  double menuAt = -1;
  for (const auto& e : r.events) {
    if (e["event"] == "scene" && e["scene"] == "menu") menuAt = e["time"].get<double>();
  }
  // Accepts 2.48 to 2.52 s, a little more than one 1/60 s frame either way.
  EXPECT_NEAR(menuAt, 2.5, 0.02);
  // An assertion, since the lines below index the first two events.
  ASSERT_GE(r.events.size(), 2u);
  EXPECT_EQ(r.events[0]["event"], "run");  // the seed comes first, to replay the run with
  EXPECT_EQ(r.events[1]["event"], "scene");
  EXPECT_EQ(r.events[1]["scene"], "boot");
  EXPECT_EQ(r.events[1]["frame"], 0);
}

TEST_F(ScriptedRun, ALinesOutcomeAndTheEventsItCausedShareOneFrameAndTime) {
  const RunResult r =
      run("until-scene menu\n"
          "click Button_RateMe\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Returns a copy of the first event of that kind whose `key` holds `value`. The kind is compared
  // first, so the key is read only from events of that kind.
  auto first = [&r](const std::string& event, const std::string& key, const nlohmann::json& value) {
    for (const auto& e : r.events) {
      if (e["event"] == event && e[key] == value) return e;
    }
    ADD_FAILURE() << "no " << event << " event with " << key << " " << value;
    return nlohmann::json::object();
  };
  // Frame and time are compared as a pair, so agreeing on one of them is not enough.
  const auto stamp = [](const nlohmann::json& e) { return std::make_pair(e["frame"], e["time"]); };
  EXPECT_EQ(stamp(first("script", "line", 1)), stamp(first("scene", "scene", "menu")));
  // With "event" as the key the second test repeats the first, so this finds the first url event
  // whatever else it carries.
  EXPECT_EQ(stamp(first("script", "line", 2)), stamp(first("url", "event", "url")));
  for (const auto& e : r.events) {
    if (e["frame"] == 0) {
      EXPECT_EQ(e["time"], 0.0) << e;
    }
  }
  // Times are written as the float they are: frame 1 of 1/60 s is at 0.016666668 s.
  std::ifstream in(dir / "events1.jsonl");
  // Without this flag a stream with no line for frame 1 would pass the loop unchecked.
  bool sawFrameOne = false;
  for (std::string line; std::getline(in, line);) {
    // A search limited to position 0 is a prefix test. The raw text is used because parsing would
    // hide how the number was written.
    if (line.rfind("{\"frame\":1,", 0) != 0) continue;
    sawFrameOne = true;
    EXPECT_EQ(line.rfind("{\"frame\":1,\"time\":0.016666668,", 0), 0u) << line;
  }
  EXPECT_TRUE(sawFrameOne);
}

TEST_F(ScriptedRun, OptionsClosedWithTheBackControlAreSavedAndShownNextLaunch) {
  RunResult r =
      run("until-scene menu\n"
          "click Button_Options\n"
          "expect-text Label_ControlMode TOUCH\n"
          "click Button_ControlMethod\n"
          "expect-text Label_ControlMode TILT\n"
          "slider Slider_Sensitivity 0.75\n"
          "click Button_OptionsBack\n"
          "expect-active OptionsDialog false\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // A separate launch reads the store after the game has exited, so this sees what reached the
  // disk.
  const std::string shown = saveShow();
  EXPECT_NE(shown.find("dsbbbfd425\t0\tok"), std::string::npos) << shown;
  EXPECT_NE(shown.find("ybnoomqq28\t0.75\tok"), std::string::npos) << shown;

  // The next launch's options show what was stored.
  r =
      run("until-scene menu\n"
          "click Button_Options\n"
          "expect-text Label_ControlMode TILT\n");
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

// The dialog is checked before the press as well, so moving the focus alone must not open it.
TEST_F(ScriptedRun, MenuMovesWalkTheFocusAndPressOpenTheFocusedButtonsDialog) {
  const RunResult r =
      run("until-scene menu\n"
          "menu down\n"
          "menu down\n"
          "menu down\n"
          "expect-active OptionsDialog false\n"
          "menu press\n"
          "expect-active OptionsDialog true\n"
          "expect-scene menu\n");
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(ScriptedRun, TheRacesPedalsComeWithAReportedTouchScreenOrAFirstFinger) {
  struct Case {
    const char* what;
    const char* given;
  };
  // Each `given` is spliced between the same checks made before and after it, which pins the
  // change of pedals and hint to those lines.
  const Case cases[] = {{"a touch screen", "touch-screen\n"},
                        {"a finger", "touch began 0 640 600\nand touch ended 0 640 600\nframes 1\n"}};
  for (const Case& c : cases) {
    const RunResult r =
        run(std::string("frames 2\n"
                        "expect-active Button_Throttle false\n"
                        "expect-text Label_Tutorial ARROWS OR WASD TO DRIVE, SPACE FOR THE HANDBRAKE, C "
                        "FOR THE CAMERA\n") +
                c.given +
                "expect-active Button_Throttle true\n"
                "expect-text Label_Tutorial DRIFT FOR POINTS, GRAB COINS AND CLOCKS!\n",
            "--scene city --seed 1");
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.out;
  }
}

// Closing the coins dialog must leave the level dialog active behind it.
TEST_F(ScriptedRun, TheLockedCityLeadsThroughTheCoinsDialogToTheLevelDialog) {
  const RunResult r =
      run("until-scene menu\n"
          "click Button_NotEnoughCoinsForLevel\n"
          "expect-active BuyCoinsDialog true\n"
          "click Button_PlusCoinBack\n"
          "expect-active BuyCoinsDialog false\n"
          "expect-active LevelDialog true\n");
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST_F(ScriptedRun, RateMeAddsFiveHundredCoinsToTheStoredPurse) {
  const RunResult r =
      run("until-scene menu\n"
          "click Button_RateMe\n"
          "expect-enabled Button_RateMe false\n"
          "wait 0.8\n"
          "expect-active CongratsRewardDialog250 true\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(saveShow().find("bbbfdt5445\t500\tok"), std::string::npos);
  // Any url event will do; its address is not compared.
  bool opened = false;
  for (const auto& e : r.events) opened = opened || e["event"] == "url";
  EXPECT_TRUE(opened);
}

// The ten frames after the confirmed exit are there to be left over: the output must mention them,
// yet the exit code stays 0.
TEST_F(ScriptedRun, ExitConfirmedEndsTheRunAndReportsTheRest) {
  const RunResult r =
      run("until-scene menu\n"
          "key tap Escape\n"
          "expect-active ConfirmExitDialog true\n"
          "click Button_ExitYes\n"
          "frames 10\n");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("not run"), std::string::npos) << r.out;
}

TEST_F(ScriptedRun, FailedExpectationSaysWhichLineAndWhat) {
  const RunResult r =
      run("# the menu is not there yet\n"
          "\n"
          "expect-scene menu\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("script line 3: expected scene \"menu\", found \"boot\""), std::string::npos) << r.out;
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.back()["event"], "script");
  EXPECT_EQ(r.events.back()["line"], 3);
  EXPECT_EQ(r.events.back()["ok"], false);
}

TEST_F(ScriptedRun, IdenticalRunsGiveIdenticalEventStreams) {
  const std::string script = "until-scene menu\nclick Button_RateMe\nwait 3\n";
  const RunResult a = run(script, "--ads ok --seed 7");
  // The first run has stored its reward; without this the second would start from a different
  // save.
  fs::remove_all(dir / "data");
  const RunResult b = run(script, "--ads ok --seed 7");
  ASSERT_EQ(a.exitCode, 0) << a.out;
  EXPECT_EQ(a.events, b.events);
  ASSERT_FALSE(a.events.empty());
  // Whole-object equality: the first event has these four keys and no others, with the seed as it
  // was passed.
  EXPECT_EQ(a.events.front(), (nlohmann::json{{"frame", 0}, {"time", 0.0}, {"event", "run"}, {"seed", 7}}));
}

TEST_F(ScriptedRun, OfflineAdsRetryEveryOneAndAHalfSecondsAndNothingBreaks) {
  const RunResult r = run("until-scene menu\nwait 12\n", "--ads offline");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const auto failures = logTimes(r, "Rewarded ad failed to load with error: Network is unreachable.");
  // Three failures give at least two gaps to measure; 12 s has room for them at 3.5 s apart.
  ASSERT_GE(failures.size(), 3u) << r.out;
  for (std::size_t i = 1; i < failures.size(); ++i) {
    // 1.5 s of reload wait, then 2.0 s for the network to fail, plus the frame of the pump.
    EXPECT_NEAR(failures[i] - failures[i - 1], 3.5, 0.05);
  }
}

}  // namespace
}  // namespace cd
