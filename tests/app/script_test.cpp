#include <gtest/gtest.h>

#include "app/script.h"

namespace cd::app {
namespace {

TEST(ScriptParse, CommandsCommentsAndLineNumbers) {
  const ParsedScript s = parseScript(
      "# set-up\n"
      "\n"
      "frames 3   # trailing comment\n"
      "until-log \"Rewarded ad loaded.\" 5\n"
      "until-log Rewarded ad loaded.\n"
      "until-log loaded 2 7\n"
      "axis Mouse X -0.5\n"
      "expect-text Label_Score 1,000 # points\n"
      "touch moved 2 10.5 20\n"
      "until-active OptionsDialog false 3\n");
  ASSERT_EQ(s.error, "");
  ASSERT_EQ(s.commands.size(), 8u);
  EXPECT_EQ(s.lineCount, 10);
  EXPECT_EQ(s.commands[0].line, 3);
  EXPECT_EQ(s.commands[0].numbers, std::vector<double>{3});
  EXPECT_EQ(s.commands[1].words[0], "Rewarded ad loaded.");
  EXPECT_DOUBLE_EQ(s.commands[1].timeout, 5);
  EXPECT_EQ(s.commands[2].words[0], "Rewarded ad loaded.");
  EXPECT_DOUBLE_EQ(s.commands[2].timeout, 30);
  EXPECT_EQ(s.commands[3].words[0], "loaded 2");  // only the last number is the time limit
  EXPECT_DOUBLE_EQ(s.commands[3].timeout, 7);
  EXPECT_EQ(s.commands[4].words[0], "Mouse X");
  EXPECT_EQ(s.commands[4].numbers, std::vector<double>{-0.5});
  EXPECT_EQ(s.commands[5].words[1], "1,000 # points");  // the rest of the line, as written
  EXPECT_EQ(s.commands[6].numbers, (std::vector<double>{2, 10.5, 20}));
  EXPECT_FALSE(s.commands[7].flag);
  EXPECT_DOUBLE_EQ(s.commands[7].timeout, 3);
}

TEST(ScriptParse, BadLinesSayWhichLineAndWhy) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"clik Button_Play", "script line 1: unknown command \"clik\""},
      {"frames\n", "script line 1: frames: takes 1 argument, not 0"},
      {"\nframes 2.5", "script line 2: frames: needs a number of frames, not \"2.5\""},
      {"wait soon", "script line 1: wait: needs a number of seconds, not \"soon\""},
      {"key press P", "script line 1: key: unknown phase \"press\""},
      {"key tap Enter", "script line 1: key: unknown key \"Enter\""},
      {"pointer down 10", "script line 1: pointer: takes 3 arguments, not 2"},
      {"touch began x 1 2", "script line 1: touch: needs a touch id, not \"x\""},
      {"expect-active A yes", "script line 1: expect-active: needs true or false, not \"yes\""},
      {"until-scene menu 0", "script line 1: until-scene: needs a time limit in seconds, not \"0\""},
      {"until-log \"open", "script line 1: until-log: the quoted text has no closing quote"},
      {"slider S high", "script line 1: slider: \"high\" is not a number"},
      {"dump now", "script line 1: dump: takes 0 arguments, not 1"},
      {"frames 1\nbogus\nworse", "script line 2: unknown command \"bogus\""},  // the first bad line
  };
  for (const Case& c : cases) EXPECT_EQ(parseScript(c.script).error, c.error) << c.script;
}

}  // namespace
}  // namespace cd::app
