#include <gtest/gtest.h>

#include "app/command_line.h"

namespace cd::app {
namespace {

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(CommandLine, GoodLines) {
  auto o = parseCommandLine(split("--headless --dt 0.02 --frames 10 --seconds=2.5 --data-dir /tmp/x "
                                  "--screen 1920x1080 --dpi 440 --events -"));
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.options.command, Command::Play);
  EXPECT_TRUE(o.options.headless);
  EXPECT_FLOAT_EQ(o.options.dt, 0.02f);
  EXPECT_EQ(o.options.frames, 10);
  EXPECT_DOUBLE_EQ(*o.options.seconds, 2.5);
  EXPECT_EQ(o.options.dataDir, "/tmp/x");
  EXPECT_EQ(o.options.screenWidth, 1920);
  EXPECT_EQ(o.options.screenHeight, 1080);
  EXPECT_FLOAT_EQ(o.options.dpi, 440.0f);
  EXPECT_EQ(o.options.eventsPath, "-");

  auto defaults = parseCommandLine({});
  EXPECT_EQ(defaults.error, "");
  EXPECT_FLOAT_EQ(defaults.options.dt, 1.0f / 60.0f);
  EXPECT_EQ(defaults.options.screenWidth, 1280);
  EXPECT_EQ(defaults.options.screenHeight, 720);
  EXPECT_FLOAT_EQ(defaults.options.dpi, 96.0f);

  auto show = parseCommandLine(split("save show --data-dir d"));
  EXPECT_EQ(show.error, "");
  EXPECT_EQ(show.options.command, Command::SaveShow);
  auto reset = parseCommandLine(split("save reset --yes"));
  EXPECT_EQ(reset.error, "");
  EXPECT_EQ(reset.options.command, Command::SaveReset);
  EXPECT_TRUE(reset.options.yes);
}

TEST(CommandLine, BadLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"--frames", "--frames needs a value"},
      {"--frames -3", "--frames needs a whole number of frames, not \"-3\""},
      {"--frames 1.5", "--frames needs a whole number of frames, not \"1.5\""},
      {"--dt 0", "--dt needs a frame time in seconds above 0 and at most 0.333, not \"0\""},
      {"--dt nan", "--dt needs a frame time in seconds above 0 and at most 0.333, not \"nan\""},
      {"--dt 1", "--dt needs a frame time in seconds above 0 and at most 0.333, not \"1\""},
      {"--seconds x", "--seconds needs a number of seconds, not \"x\""},
      {"--screen 1280", "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"1280\""},
      {"--screen 0x720", "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"0x720\""},
      {"--screen 12x34x5", "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"12x34x5\""},
      {"--dpi -1", "--dpi needs a positive number of dots per inch, not \"-1\""},
      {"--headless=yes", "--headless takes no value"},
      {"--fly", "unknown option \"--fly\" (see --help)"},
      {"save", "save: say show or reset"},
      {"save list", "save: unknown command \"list\" (show or reset)"},
      {"save show --headless", "unknown option \"--headless\" for the save command"},
      {"save show --yes", "unknown option \"--yes\" for the save command"},
      {"--yes", "unknown option \"--yes\" (see --help)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCommandLine(split(c.line)).error, c.error) << c.line;
  }
}

}  // namespace
}  // namespace cd::app
