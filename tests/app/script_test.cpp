/*
 * Pins down what parseScript makes of a script's text: which lines become commands, how each is
 * split into words, numbers, a flag and a time limit, and which error a bad line gives. The tests
 * work on text alone and run no command. Tables hold one-line scripts for the good cases and check
 * the parsed fields; bad scripts are checked by their whole error message. An empty error is what
 * marks a script as parsed, so the tables assert it before they look into the commands.
 */
#include "app/script.h"

#include <gtest/gtest.h>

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
  // The source is the line without its trailing comment and without the spaces before it.
  EXPECT_EQ(s.commands[0].source, "frames 3");
  // Braces make this a vector holding the one value 3, not one of three zeros.
  EXPECT_EQ(s.commands[0].numbers, std::vector<double>{3});
  EXPECT_EQ(s.commands[1].words[0], "Rewarded ad loaded.");
  EXPECT_DOUBLE_EQ(s.commands[1].timeout, 5);
  EXPECT_EQ(s.commands[2].words[0], "Rewarded ad loaded.");
  // No number ends this line, so the time limit falls back to 30 seconds.
  EXPECT_DOUBLE_EQ(s.commands[2].timeout, 30);
  EXPECT_EQ(s.commands[3].words[0], "loaded 2");  // only the last number is the time limit
  EXPECT_DOUBLE_EQ(s.commands[3].timeout, 7);
  // An axis name may have several words without quotes: the last word is the value and what stands
  // before it is the name.
  EXPECT_EQ(s.commands[4].words[0], "Mouse X");
  EXPECT_EQ(s.commands[4].numbers, std::vector<double>{-0.5});
  EXPECT_EQ(s.commands[5].words[1], "1,000");
  EXPECT_EQ(s.commands[6].numbers, (std::vector<double>{2, 10.5, 20}));
  // The false of until-active goes into the flag and the 3 after it into the time limit.
  EXPECT_FALSE(s.commands[7].flag);
  EXPECT_DOUBLE_EQ(s.commands[7].timeout, 3);
}

TEST(ScriptParse, TextsCommentsAndQuotes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"expect-text Label_ControlMode TOUCH   # the default", {"Label_ControlMode", "TOUCH"}},
      {"expect-text L a#b", {"L", "a#b"}},  // a # inside a word is text
      {"expect-text L two  words\t# gone", {"L", "two  words"}},
      {"expect-text L \"a # b\"", {"L", "a # b"}},
      {"expect-text L \"  padded  \"", {"L", "  padded  "}},
      {"expect-text L \"say \\\"hi\\\" \\\\ back\"", {"L", "say \"hi\" \\ back"}},
      {"expect-text L", {"L", ""}},
      {"expect-text L \"\"", {"L", ""}},
      {"expect-active \"Cam Target\" true", {"Cam Target"}},
      {"until-log \"ends in 5\"", {"ends in 5"}},
      {"until-log \"#1 done\" 2 # wait for it", {"#1 done"}},
      {"axis \"Mouse X\" 1", {"Mouse X"}},
      {"\f\vclick\fButton_Play\v", {"Button_Play"}},
  };
  for (const Case& c : cases) {
    const ParsedScript s = parseScript(c.line);
    // A failed assertion ends the whole test, not just this row, since the lines below index the
    // first command.
    ASSERT_EQ(s.error, "") << c.line;
    ASSERT_EQ(s.commands.size(), 1u) << c.line;
    EXPECT_EQ(s.commands[0].words, c.words) << c.line;
  }
  // The words alone don't show where a number went. After a closing quote the 2 is the time limit,
  // while the 5 inside the quotes is text and leaves the default of 30.
  EXPECT_DOUBLE_EQ(parseScript("until-log \"#1 done\" 2 # wait for it").commands[0].timeout, 2);
  EXPECT_DOUBLE_EQ(parseScript("until-log \"ends in 5\"").commands[0].timeout, 30);
}

TEST(ScriptParse, InputLines) {
  struct Case {
    const char* line;
    ScriptOp op;
    std::vector<std::string> words;
    std::vector<double> numbers;
  };
  // Words and numbers are gathered apart, each in the order of the line: "pointer down 10 20
  // middle" gives down and middle, then 10 and 20. When no button is named none is filled in, so
  // the words hold the phase alone.
  const Case cases[] = {
      {"pointer down 10 20", ScriptOp::Pointer, {"down"}, {10, 20}},
      {"pointer down 10 20 middle", ScriptOp::Pointer, {"down", "middle"}, {10, 20}},
      {"pointer up 10 20 left", ScriptOp::Pointer, {"up", "left"}, {10, 20}},
      {"pointer down 10 20 right", ScriptOp::Pointer, {"down", "right"}, {10, 20}},
      {"pointer move -3 4.5", ScriptOp::Pointer, {"move"}, {-3, 4.5}},
      {"scroll -1.5", ScriptOp::Scroll, {}, {-1.5}},
      {"touch cancelled 3 100 200", ScriptOp::Touch, {"cancelled"}, {3, 100, 200}},
      {"menu press", ScriptOp::Menu, {"press"}, {}},
  };
  for (const Case& c : cases) {
    const ParsedScript s = parseScript(c.line);
    ASSERT_EQ(s.error, "") << c.line;
    ASSERT_EQ(s.commands.size(), 1u) << c.line;
    EXPECT_EQ(s.commands[0].op, c.op) << c.line;
    EXPECT_EQ(s.commands[0].words, c.words) << c.line;
    EXPECT_EQ(s.commands[0].numbers, c.numbers) << c.line;
  }
}

TEST(ScriptParse, BlankAndCommentLinesOfAnyWhiteSpaceAreSkipped) {
  // A carriage return counts as white space, so a blank line with a Windows line ending is still
  // blank.
  for (const char* script : {"\f", "\v", "\f\n", "\v\r\n", " \t\r\f\v", "#", "   # only a comment", "\f# x"}) {
    const ParsedScript s = parseScript(script);
    EXPECT_EQ(s.error, "") << script;
    EXPECT_TRUE(s.commands.empty()) << script;
  }
}

TEST(ScriptParse, BadLinesSayWhichLineAndWhy) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Messages are compared whole, so rewording one in the parser means changing its row here. The
  // number rows sit at or past the edges: 9223372036854775808 is one more than a signed 64-bit
  // integer holds, 1e400 overflows a double, and 1e39 fits a double but not a float. Control bytes
  // in a message are written out, as \x1B for an escape, so that printing it can't drive a
  // terminal. After a joining "and", the error names the joined command, as in the key row. An
  // empty quoted text is refused as a screenshot's file name, though expect-text takes it.
  const Case cases[] = {
      {"clik Button_Play", "script line 1: unknown command \"clik\""},
      {"frames\n", "script line 1: frames: takes 1 argument, not 0"},
      {"\nframes 2.5", "script line 2: frames: needs a whole number of frames from 0 to 2147483647, not \"2.5\""},
      {"frames 1e300", "script line 1: frames: needs a whole number of frames from 0 to 2147483647, not \"1e300\""},
      {"frames 9223372036854775808",
       "script line 1: frames: needs a whole number of frames from 0 to 2147483647, not \"9223372036854775808\""},
      {"frames 1e400", "script line 1: frames: needs a whole number of frames from 0 to 2147483647, not \"1e400\""},
      {"frames inf", "script line 1: frames: needs a whole number of frames from 0 to 2147483647, not \"inf\""},
      {"wait soon", "script line 1: wait: needs a number of seconds from 0 to 86400, not \"soon\""},
      {"wait 1e300", "script line 1: wait: needs a number of seconds from 0 to 86400, not \"1e300\""},
      {"key press P", "script line 1: key: unknown phase \"press\""},
      {"key tap Enter", "script line 1: key: unknown key \"Enter\""},
      {"pointer down 10", "script line 1: pointer: takes 3 or 4 arguments, not 2"},
      {"pointer down 1 2 back", "script line 1: pointer: unknown button \"back\""},
      {"dt 0", "script line 1: dt: needs a frame time from 0.0001 to 0.333 seconds, not \"0\""},
      {"dt 0.3331", "script line 1: dt: needs a frame time from 0.0001 to 0.333 seconds, not \"0.3331\""},
      {"dt 1e300", "script line 1: dt: needs a frame time from 0.0001 to 0.333 seconds, not \"1e300\""},
      {"dt", "script line 1: dt: takes 1 argument, not 0"},
      {"and key down A", "script line 1: and: must follow an input line"},
      {"frames 1\nand key down A", "script line 2: and: must follow an input line"},
      {"key down A\nand", "script line 2: and: needs an input line after it"},
      {"key down A\nand frames 2", "script line 2: and: joins only input lines, not \"frames\""},
      {"key down A\nand key down Enter", "script line 2: key: unknown key \"Enter\""},
      {"pointer move 1 2 left", "script line 1: pointer: move takes no button"},
      {"scroll", "script line 1: scroll: takes 1 argument, not 0"},
      {"scroll up", "script line 1: scroll: \"up\" is not a number"},
      {"touch canceled 1 2 3", "script line 1: touch: unknown phase \"canceled\""},
      {"pointer down 1e39 0", "script line 1: pointer: \"1e39\" is too large for a 32-bit float"},
      {"touch began x 1 2", "script line 1: touch: needs a touch id from 0 to 2147483647, not \"x\""},
      {"touch began 3000000000 5 5", "script line 1: touch: needs a touch id from 0 to 2147483647, not \"3000000000\""},
      {"accel 0 -1e300 0", "script line 1: accel: \"-1e300\" is too large for a 32-bit float"},
      {"menu", "script line 1: menu: takes 1 argument, not 0"},
      {"menu down 2", "script line 1: menu: takes 1 argument, not 2"},
      {"menu Down", "script line 1: menu: unknown menu move \"Down\""},
      {"expect-active A yes", "script line 1: expect-active: needs true or false, not \"yes\""},
      {"until-scene menu 0",
       "script line 1: until-scene: needs a time limit in seconds above 0 and at most 86400, not \"0\""},
      {"until-scene menu 1e300",
       "script line 1: until-scene: needs a time limit in seconds above 0 and at most 86400, not \"1e300\""},
      {"until-log \"open", "script line 1: until-log: the quoted text has no closing quote"},
      {"\"open", "script line 1: the quoted text has no closing quote"},
      {"until-log \r", "script line 1: until-log: needs at least 1 argument"},
      {"until-log \f\v", "script line 1: until-log: needs at least 1 argument"},
      {"expect-text L \"a\" b", "script line 1: expect-text: a quoted text must stand alone"},
      {"expect-text L \"a\\q\"",
       "script line 1: expect-text: a backslash in a quoted text must be followed by \" or \\"},
      {"click \"x\"y", "script line 1: click: a quoted text must be followed by white space"},
      {"slider S high", "script line 1: slider: \"high\" is not a number"},
      {"dump now", "script line 1: dump: takes 0 arguments, not 1"},
      {"screenshot", "script line 1: screenshot: takes 1 argument, not 0"},
      {"screenshot \"\"", "script line 1: screenshot: needs a file name"},
      {"screenshot a.png b.png", "script line 1: screenshot: takes 1 argument, not 2"},
      {"cl\x1b[2Jick", "script line 1: unknown command \"cl\\x1B[2Jick\""},
      {"\"na\r\" \"open", "script line 1: na\\x0D: the quoted text has no closing quote"},
      {"frames 1\nbogus\nworse", "script line 2: unknown command \"bogus\""},  // the first bad line
  };
  // Expectations rather than assertions, so one changed message doesn't hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(parseScript(c.script).error, c.error) << c.script;
}

}  // namespace
}  // namespace cd::app
