/*
 * Checks the percentile function directly, then runs the real program for a few frames at a time
 * and judges it by its exit code and error output. The fixture shapes a run through environment
 * variables that the child inherits, so a test makes its set calls before runProgramApart. Each
 * set records the previous value in saved, and TearDown plays that list back so one test's display
 * and sound choices do not reach the next. Tests that need OpenGL skip themselves when the output
 * reports no window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/frame_stats.h"
#include "program_runner.h"

namespace cd {
namespace {

using test::runProgramApart;

// The rank is p percent of the count, rounded up, so the result is a value from the list and not a
// blend of two neighbours. {1, 2, 3, 4} at 50 gives rank 2, hence 2 and not 2.5; {1, 1000} at 99
// gives 1.98, rounded up to 2, hence 1000. An empty list gives 0, and p of 0 gives the smallest
// value.
TEST(FrameStats, PercentilesAreTheNearestRank) {
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(101 - i);  // given out of order
  struct Case {
    std::vector<double> values;
    double p, expected;
  };
  const Case cases[] = {
      {{}, 50, 0},        {{7}, 50, 7},          {{7}, 99, 7},          {hundred, 50, 50},
      {hundred, 95, 95},  {hundred, 99, 99},     {hundred, 100, 100},   {hundred, 0, 1},
      {{1, 2, 3}, 50, 2}, {{1, 2, 3, 4}, 50, 2}, {{1, 1000}, 99, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::percentile(c.values, c.p), c.expected) << c.values.size() << " values at " << c.p;
  }
}

/// Runs of the real program with the environment a window run meets: set for the child, put back after.
class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::freshTestFolder("window");
    // Mesa's own small leak under the address sanitizer is not the game's.
    const char* asan = std::getenv("ASAN_OPTIONS");
    set("ASAN_OPTIONS", std::string(asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    set("ALSOFT_DRIVERS", "null");
  }
  void TearDown() override {
    // Newest first, because a name can be saved more than once. With ALSOFT_DRIVERS set to null in
    // SetUp and to alsa in a test, this puts back null and then the value from before the test;
    // the other order would leave null behind.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    // The old value is copied into saved before setenv or unsetenv, which may invalidate the
    // pointer getenv returned. A nullopt means the variable is absent, which is not the same as
    // set to an empty string.
    const char* old = std::getenv(name.c_str());
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  std::string dataArg() const { return " --data-dir " + (dir / "data").string(); }

  std::filesystem::path dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(WindowRun, StatsPrintGameCpuRenderAndFrameTimePercentiles) {
  set("SDL_VIDEODRIVER", "offscreen");
  const auto r = runProgramApart("--frames 5 --stats --fullscreen --fps 1000" + dataArg());
  // Checked before the exit code and the statistics, since a run that fell back to headless has no
  // render times to match.
  if (r.err.find("no window") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string number = R"([0-9]+\.[0-9]{2} ms)";
  for (const char* what : {"game CPU per frame:", "render per frame:", "frame time:"}) {
    // The space before the plus lets the labels be padded to line up their columns.
    const std::regex line(std::string(what) + " +p50 " + number + ", p95 " + number + ", p99 " + number);
    EXPECT_TRUE(std::regex_search(r.err, line)) << what << " in\n" << r.err;
  }
  EXPECT_NE(r.err.find("(5 frames)"), std::string::npos) << r.err;
}

TEST_F(WindowRun, HeadlessStatsHaveNoRenderTime) {
  const auto r = runProgramApart("--headless --frames 3 --stats" + dataArg());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("game CPU per frame:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("render per frame:      none: a run without a window draws nothing"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("frame time:"), std::string::npos) << r.err;
}

TEST_F(WindowRun, WithoutADisplayOrSoundTheGameWarnsAndPlaysHeadless) {
  struct Case {
    const char* what;
    std::optional<std::string> driver;
    const char* warning;
  };
  // A nullopt driver unsets SDL_VIDEODRIVER, so SDL chooses for itself and finds neither display
  // variable. The second warning stops before its reason, so the wording after it may vary.
  const Case cases[] = {
      {"no display at all", std::nullopt, "warning: no window (no display to show it on); running headless"},
      {"a video driver without OpenGL", "dummy", "warning: no window (cannot open a window"},
  };
  set("DISPLAY", std::nullopt);
  set("WAYLAND_DISPLAY", std::nullopt);
  set("SDL_AUDIODRIVER", "dummy");
  for (const Case& c : cases) {
    set("SDL_VIDEODRIVER", c.driver);
    const auto r = runProgramApart("--frames 3" + dataArg());
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.what << ": " << r.err;
  }
}

// The sound device fails the way a machine without one fails: ALSA is asked for an output it does not have.
TEST_F(WindowRun, WithoutASoundDeviceTheTerminalHasTheGamesOneWarning) {
  set("SDL_VIDEODRIVER", "offscreen");
  set("ALSOFT_DRIVERS", "alsa");
  const std::filesystem::path conf = dir / "alsoft.conf";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // child reads it.
  std::ofstream(conf) << "[alsa]\ndevice = citydrift-no-such-output\n";
  set("ALSOFT_CONF", conf.string());
  struct Case {
    const char* what;
    std::optional<std::string> logLevel;
    bool librariesSpeak;
  };
  const Case cases[] = {
      {"the libraries' logs left as they are", std::nullopt, false},
      {"the player asking for the libraries' logs", "1", true},
  };
  const std::string warning = "warning: audio: no sound device could be opened; the game plays silent\n";
  for (const Case& c : cases) {
    set("ALSOFT_LOGLEVEL", c.logLevel);
    const auto r = runProgramApart("--frames 3" + dataArg());
    if (r.err.find("no window") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.err;
    EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
    if (c.librariesSpeak) {
      EXPECT_NE(r.err.find("AL lib:"), std::string::npos) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find(warning), std::string::npos) << c.what << ": " << r.err;
    } else {
      // Equality, not a search: one extra line from a library fails the case.
      EXPECT_EQ(r.err, warning) << c.what;
    }
  }
}

TEST_F(WindowRun, ASoundDeviceThatMixesIntoNothingSaysSo) {
  set("SDL_VIDEODRIVER", "offscreen");
  const auto r = runProgramApart("--frames 3" + dataArg());
  if (r.err.find("no window") != std::string::npos) GTEST_SKIP() << "no OpenGL here: " << r.err;
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Its first line: a warning given before the sinks were set never reached the terminal.
  const std::string warning = "warning: audio: no sound output (ALSOFT_DRIVERS=null); sounds are mixed but not heard\n";
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // output begins with the warning.
  EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
}

}  // namespace
}  // namespace cd
