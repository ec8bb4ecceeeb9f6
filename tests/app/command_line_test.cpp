/*
 * Feeds argument lists to the command-line parser and checks what comes back: a command with its
 * options, a help or version text, or an error. An empty error means the line was accepted, so
 * tests check it before trusting the options. Accepted lines cover both ways of giving a value,
 * defaults and the order of words; refused lines are held to their exact message. The last test
 * calls the frame budget on options filled in by hand, without the parser.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cd::app {
namespace {

// Cuts at spaces only and knows no quoting. Runs of spaces give no empty words, so a test that
// needs an empty argument, or one with a space in it, has to pass a list instead.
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
  // The last word has no space after it to push it out of the loop.
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(CommandLine, GoodLines) {
  // Mixes values given as a separate word with one joined by an equals sign, since both forms must
  // work. The seed is 2^64 - 1, the largest unsigned 64-bit number, which a parser going through a
  // signed integer or a double would lose.
  auto o =
      parseCommandLine(split("--headless --autopilot --dt 0.02 --frames 10 --seconds=2.5 --data-dir /tmp/x "
                             "--screen 1920x1080 --dpi 440 --events - --scene menu --seed 18446744073709551615"));
  // Asserted rather than expected: after a refused line the option checks below would say nothing
  // useful, and the dereference of seconds needs a value to be there.
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.options.command, Command::Play);
  EXPECT_TRUE(o.options.headless);
  EXPECT_TRUE(o.options.autopilot);
  EXPECT_FLOAT_EQ(o.options.dt, 0.02f);
  EXPECT_EQ(o.options.frames, 10);
  EXPECT_DOUBLE_EQ(*o.options.seconds, 2.5);
  EXPECT_EQ(o.options.dataDir, "/tmp/x");
  EXPECT_EQ(o.options.screenWidth, 1920);
  EXPECT_EQ(o.options.screenHeight, 1080);
  EXPECT_FLOAT_EQ(o.options.dpi, 440.0f);
  EXPECT_EQ(o.options.eventsPath, "-");
  EXPECT_EQ(o.options.scene, "menu");
  EXPECT_EQ(o.options.seed, 18446744073709551615ULL);

  // A car number is accepted here because the scene is city; with another scene, or none, the same
  // option is an error.
  auto city = parseCommandLine(split("--headless --autopilot --autopilot-drive city --scene city --car 5"));
  ASSERT_EQ(city.error, "");
  EXPECT_TRUE(city.options.cityDrive);
  EXPECT_EQ(city.options.car, 5);
  // The city drive is also the default, so only the plaza choice proves that the option is read at
  // all.
  EXPECT_FALSE(parseCommandLine(split("--autopilot --autopilot-drive plaza")).options.cityDrive);

  // An empty list is a valid line: it means an ordinary run with the values checked here. Changing
  // one of these defaults changes what a bare start of the program does.
  auto defaults = parseCommandLine({});
  EXPECT_EQ(defaults.error, "");
  EXPECT_TRUE(defaults.options.cityDrive);
  EXPECT_FALSE(defaults.options.car);
  EXPECT_FALSE(defaults.options.headless);
  EXPECT_FALSE(defaults.options.offscreen);
  EXPECT_TRUE(parseCommandLine({"--offscreen"}).options.offscreen);
  EXPECT_FALSE(defaults.options.autopilot);
  EXPECT_FLOAT_EQ(defaults.options.dt, 1.0f / 60.0f);
  EXPECT_EQ(defaults.options.screenWidth, 1280);
  EXPECT_EQ(defaults.options.screenHeight, 720);
  EXPECT_FLOAT_EQ(defaults.options.dpi, 96.0f);
  EXPECT_FALSE(defaults.options.serviceUrl);
}

TEST(CommandLine, OnlineServicesTakeAnAddressOfHostAndPort) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
  };
  // A missing port is filled in from the scheme, 80 for http and 443 for https. A single closing
  // slash is accepted although a path is not, and an IPv6 host keeps its brackets, which separate
  // its own colons from the one before the port.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http", "127.0.0.1", 8080},
      {"http://scores.example:80/", "http", "scores.example", 80},
      {"http://localhost", "http", "localhost", 80},
      {"http://[::1]:9000", "http", "[::1]", 9000},
      {"https://scores.example", "https", "scores.example", 443},
  };
  for (const Case& c : cases) {
    const auto r = parseCommandLine({"--services", "online", "--services-url", c.url});
    // In a build without https support the same address must be refused while parsing, so the test
    // holds for either kind of build.
    if (std::string(c.scheme) == "https" && !engine::httpsSupported()) {
      EXPECT_NE(r.error, "") << c.url;
      continue;
    }
    ASSERT_EQ(r.error, "") << c.url;
    // Guards the dereferences that follow; an address that was silently dropped would otherwise
    // crash the test instead of failing it.
    ASSERT_TRUE(r.options.serviceUrl) << c.url;
    EXPECT_EQ(r.options.serviceUrl->scheme, c.scheme);
    EXPECT_EQ(r.options.serviceUrl->host, c.host);
    EXPECT_EQ(r.options.serviceUrl->port, c.port);
  }
}

TEST(CommandLine, WindowOptionsAndStats) {
  auto window = parseCommandLine(split("--fullscreen --fps 30 --stats"));
  ASSERT_EQ(window.error, "");
  EXPECT_TRUE(window.options.fullscreen);
  EXPECT_EQ(window.options.fps, 30);
  EXPECT_TRUE(window.options.stats);

  // Stats go with headless and scripted runs, where the frame rate and fullscreen options are
  // refused. The two rates are the ends of the accepted range; 0 and 1001 are tested among the bad
  // lines.
  for (const char* line : {"--headless --stats", "--script run.txt --stats", "--fps 1", "--fps 1000"}) {
    EXPECT_EQ(parseCommandLine(split(line)).error, "") << line;
  }
  auto defaults = parseCommandLine({});
  EXPECT_FALSE(defaults.options.fullscreen);
  // Left unset rather than given a number, so the rest of the program can tell that no rate was
  // asked for.
  EXPECT_EQ(defaults.options.fps, std::nullopt);
  EXPECT_FALSE(defaults.options.stats);
}

TEST(CommandLine, DpiZeroIsAScreenThatReportsNone) {
  for (const char* zero : {"0", "-0", "0.0"}) {
    auto o = parseCommandLine({"--headless", "--dpi", zero});
    ASSERT_EQ(o.error, "") << zero;
    EXPECT_EQ(o.options.dpi, 0.0f) << zero;
    // Negative zero compares equal to zero, so the check before this one passes for it too. The
    // sign bit is what shows that "-0" was turned into plain zero.
    EXPECT_FALSE(std::signbit(o.options.dpi)) << zero;
  }
}

TEST(CommandLine, SubcommandsTakeTheirOptionsInAnyOrder) {
  struct Case {
    const char* line;
    Command command;
    // An empty text stands for an option that was not given, through value_or below. The two
    // cannot be confused, as an empty folder name is refused with an error.
    const char* dataDir;
    bool yes;
  };
  // The shared folder option may stand before the command, after it, or between the command and
  // its own options. When it comes first, its value must be taken as a value: in "--data-dir d
  // save show" the word d is not a command.
  const Case cases[] = {
      {"save show", Command::SaveShow, "", false},
      {"save show --data-dir d", Command::SaveShow, "d", false},
      {"--data-dir d save show", Command::SaveShow, "d", false},
      {"--data-dir=d save show", Command::SaveShow, "d", false},
      {"save reset --yes", Command::SaveReset, "", true},
      {"save reset --yes --data-dir d", Command::SaveReset, "d", true},
      {"--data-dir d save reset --yes", Command::SaveReset, "d", true},
      {"save reset --data-dir d --yes", Command::SaveReset, "d", true},
      {"leaderboard", Command::Leaderboard, "", false},
      {"--data-dir d leaderboard", Command::Leaderboard, "d", false},
      {"leaderboard --data-dir d", Command::Leaderboard, "d", false},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseCommandLine(split(c.line));
    ASSERT_EQ(r.error, "") << c.line;
    EXPECT_EQ(r.options.command, c.command) << c.line;
    EXPECT_EQ(r.options.dataDir.value_or(""), c.dataDir) << c.line;
    EXPECT_EQ(r.options.yes, c.yes) << c.line;
  }
  // The same three places for an option that belongs to one command. Put first, it is read before
  // the parser has seen which command it goes with, so whether it fits can be decided only later;
  // in the middle, its value must not be taken for the recording's name.
  for (const char* line :
       {"verify r.rec --ghost-out g.ghost", "verify --ghost-out g.ghost r.rec", "--ghost-out g.ghost verify r.rec"}) {
    const ParseResult r = parseCommandLine(split(line));
    ASSERT_EQ(r.error, "") << line;
    EXPECT_EQ(r.options.command, Command::Verify) << line;
    EXPECT_EQ(r.options.verifyPath, "r.rec") << line;
    EXPECT_EQ(r.options.ghostOutPath, "g.ghost") << line;
  }
  EXPECT_FALSE(parseCommandLine(split("verify r.rec")).options.ghostOutPath);
}

TEST(CommandLine, HelpAndVersionForTheProgramAndEachSubcommand) {
  struct Case {
    const char* line;
    Command command;
    // A piece of the output that has to appear. Checking one telling phrase leaves the rest of the
    // help text free to change.
    const char* mentions;
  };
  // Asking for help wins over an ordinary run option before it, and after a command it gives that
  // command's own help. The version line is joined from two literals at compile time, so it
  // follows the version the build passes in.
  const Case cases[] = {
      {"--help", Command::Help, "--script FILE"},
      {"-h", Command::Help, "leaderboard"},
      {"--headless --help", Command::Help, "--events FILE"},
      {"save --help", Command::Help, "reset"},
      {"save show --help", Command::Help, "--data-dir DIR"},
      {"save reset --help", Command::Help, "--yes"},
      {"leaderboard --help", Command::Help, "citydrift leaderboard"},
      {"--version", Command::Version, "citydrift " CITYDRIFT_TEST_VERSION},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseCommandLine(split(c.line));
    // Help and version are successes: their text comes back in output, with the error left empty.
    EXPECT_EQ(r.error, "") << c.line;
    EXPECT_EQ(r.options.command, c.command) << c.line;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.line << ":\n" << r.output;
  }
  // A command's help must not list the options of a run, which that command would refuse.
  EXPECT_EQ(parseCommandLine(split("save reset --help")).output.find("--script"), std::string::npos);
}

TEST(CommandLine, BadLinesSayWhatIsWrongInOneLine) {
  struct Case {
    // Given as separate arguments rather than one line, because several cases need an empty
    // argument, which split cannot produce.
    std::vector<std::string> args;
    // The whole message, compared exactly, so rewording an error in the parser means changing it
    // here too.
    const char* error;
  };
  // Many values sit one step past a limit: 2^63 frames, seed 2^64, port 65536, car 6. The longest
  // run depends on the frame time: 1e15 s at 0.0001 s needs 1e19 frames, more than a signed 64-bit
  // count holds, though at 1/60 s it would be 6e16 and fit. A dpi of 1e-50 is refused because a
  // float would round it to 0, which means that none was reported. Control characters are echoed
  // as codes such as \x0A, so an argument can neither break the line nor steer the terminal.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-3"}, "--frames needs a whole number of frames, not \"-3\""},
      {{"--frames", "1.5"}, "--frames needs a whole number of frames, not \"1.5\""},
      {{"--frames", "9223372036854775808"}, "--frames needs a whole number of frames, not \"9223372036854775808\""},
      {{"--frames", "1", "--frames", "2"}, "--frames is given more than once"},
      {{"--dt", "0"}, "--dt needs a frame time from 0.0001 to 0.333 seconds, not \"0\""},
      {{"--dt", "nan"}, "--dt needs a frame time from 0.0001 to 0.333 seconds, not \"nan\""},
      {{"--dt", "1"}, "--dt needs a frame time from 0.0001 to 0.333 seconds, not \"1\""},
      // Above zero as a double, zero or a denormal as the float the engine steps with.
      {{"--dt", "1e-50"}, "--dt needs a frame time from 0.0001 to 0.333 seconds, not \"1e-50\""},
      {{"--dt", "1e300"}, "--dt needs a frame time from 0.0001 to 0.333 seconds, not \"1e300\""},
      {{"--seconds", "x"}, "--seconds needs a number of seconds, not \"x\""},
      {{"--seconds", "1e300"}, "--seconds 1e300 needs more frames than a run can count at this --dt"},
      {{"--dt", "0.0001", "--seconds", "1e15"}, "--seconds 1e15 needs more frames than a run can count at this --dt"},
      {{"--screen", "1280"}, "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"1280\""},
      {{"--screen", "0x720"}, "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"0x720\""},
      {{"--screen", "12x34x5"}, "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"12x34x5\""},
      {{"--dpi", "-1"}, "--dpi needs 0 (none reported) or a positive number of dots per inch up to 10000, not \"-1\""},
      {{"--dpi", "1e-50"},
       "--dpi needs 0 (none reported) or a positive number of dots per inch up to 10000, not \"1e-50\""},
      {{"--ads", "maybe"}, "--ads needs ok, nofill, offline, skip, noinit, empty or showfail, not \"maybe\""},
      {{"--services", ""}, "--services needs ok, fail or online, not \"\""},
      {{"--services", "online"}, "--services online needs --services-url URL"},
      {{"--services-url", "http://a:1"}, "--services-url goes with --services online"},
      {{"--services", "fail", "--services-url", "http://a:1"}, "--services-url goes with --services online"},
      {{"--services", "online", "--services-url", "ftp://a:1"},
       "--services-url \"ftp://a:1\": the address must start with http:// or https://"},
      {{"--services", "online", "--services-url", "http://a:1/v1"},
       "--services-url \"http://a:1/v1\": the address must be http://HOST:PORT, with no user, path, query or fragment"},
      {{"--services", "online", "--services-url", "http://a/v1"},
       "--services-url \"http://a/v1\": the address must be http://HOST:PORT, with no user, path, query or fragment"},
      {{"--services", "online", "--services-url", "http://u@a:1"},
       "--services-url \"http://u@a:1\": the address must be http://HOST:PORT, with no user, path, query or fragment"},
      {{"--services", "online", "--services-url", "http://a:0"},
       "--services-url \"http://a:0\": the address's port must be a number from 1 to 65535"},
      {{"--services", "online", "--services-url", "http://a:65536"},
       "--services-url \"http://a:65536\": the address's port must be a number from 1 to 65535"},
      {{"--services", "online", "--services-url", "http://:80"},
       "--services-url \"http://:80\": the address must be http://HOST:PORT, with no user, path, query or fragment"},
      {{"--services", "online", "--services-url", "http://[::1:80"},
       "--services-url \"http://[::1:80\": the address's IPv6 host has no closing ]"},
      {{"--services", "online", "--services-url", "http://a:1\n"},
       "--services-url \"http://a:1\\x0A\": the address's port must be a number from 1 to 65535"},
      {{"--events", ""}, "--events needs a file name or -"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--record", "r", "save", "show"}, "--record is an option of a run, not of the save command"},
      {{"--sound-out", ""}, "--sound-out needs a file name"},
      {{"--sound-out", "s.wav", "leaderboard"}, "--sound-out is an option of a run, not of the leaderboard command"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--scene", ""}, "--scene needs a scene name"},
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, not \"-1\""},
      {{"--scene", "city", "--car", "6"}, "--car needs a car number from 0 to 5, not \"6\""},
      {{"--scene", "city", "--car", "-1"}, "--car needs a car number from 0 to 5, not \"-1\""},
      {{"--car", "2"}, "--car goes with --scene city: other scenes choose the car from the save"},
      {{"--scene", "garage", "--car", "2"}, "--car goes with --scene city: other scenes choose the car from the save"},
      {{"--autopilot", "--autopilot-drive", "sideways"}, "--autopilot-drive needs city or plaza, not \"sideways\""},
      {{"--autopilot-drive", "city"}, "--autopilot-drive goes with --autopilot"},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not \"18446744073709551616\""},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--autopilot=1"}, "--autopilot takes no value"},
      {{"--offscreen", "--headless"},
       "--headless and --offscreen do not go together: one draws nothing, the other draws offscreen"},
      {{"--fly"}, "unknown argument: --fly (see --help)"},
      {{"fly"}, "unknown argument: fly (see --help)"},
      {{"--f\x01y\n"}, "unknown argument: --f\\x01y\\x0A (see --help)"},
      {{"--ads", "o\x1b[2Jk"}, "--ads needs ok, nofill, offline, skip, noinit, empty or showfail, not \"o\\x1B[2Jk\""},
      {{"save"}, "save: say show or reset"},
      {{"save", "list"}, "save: say show or reset"},
      {{"save", "show", "--headless"}, "unknown argument for save show: --headless (see --help)"},
      {{"save", "show", "--yes"}, "unknown argument for save show: --yes (see --help)"},
      {{"save", "reset", "--yes=no"}, "--yes takes no value"},
      {{"--headless", "save", "show"}, "--headless is an option of a run, not of the save command"},
      {{"--frames", "3", "leaderboard"}, "--frames is an option of a run, not of the leaderboard command"},
      {{"--autopilot", "save", "show"}, "--autopilot is an option of a run, not of the save command"},
      {{"--data-dir", "a", "save", "show", "--data-dir", "b"}, "--data-dir is given twice"},
      {{"leaderboard", "extra"}, "unknown argument for leaderboard: extra (see --help)"},
      {{"--race-record", ""}, "--race-record needs a file name"},
      {{"verify"}, "verify needs a race recording's file name"},
      {{"verify", "r.rec", "--ghost-out", ""}, "--ghost-out needs a file name"},
      {{"--ghost-out", "g", "--headless"}, "--ghost-out is an option of the verify command"},
      {{"--ghost-out", "g", "verify", "r.rec", "--ghost-out", "h"}, "--ghost-out is given twice"},
      {{"--headless", "verify", "r.rec"}, "--headless is an option of a run, not of the verify command"},
      {{"--data-dir", "d", "verify", "r.rec"}, "--data-dir: verify replays in a throw-away folder of its own"},
      {{"--yes"}, "unknown argument: --yes (see --help)"},
      {{"--fps", "0"}, "--fps needs a whole number of frames a second from 1 to 1000, not \"0\""},
      {{"--fps", "1001"}, "--fps needs a whole number of frames a second from 1 to 1000, not \"1001\""},
      {{"--fps", "29.97"}, "--fps needs a whole number of frames a second from 1 to 1000, not \"29.97\""},
      {{"--fps"}, "--fps needs a value"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--stats=1"}, "--stats takes no value"},
      {{"--headless", "--fps", "30"}, "--fps is an option of a window run; it does not go with --headless"},
      {{"--fullscreen", "--headless"}, "--fullscreen is an option of a window run; it does not go with --headless"},
      {{"--offscreen", "--fps", "30"}, "--fps is an option of a window run; it does not go with --offscreen"},
      {{"--script", "a.txt", "--fullscreen"},
       "--fullscreen is an option of a window run; it does not go with --script (a scripted run is headless)"},
      {{"--stats", "leaderboard"}, "--stats is an option of a run, not of the leaderboard command"},
  };
  // Position changes the message: a run option before a command is named as belonging to a run,
  // while after the command it is simply unknown to it.
  for (const Case& c : cases) {
    const ParseResult r = parseCommandLine(c.args);
    // Naming the first argument is enough to find most failing rows, and indexing it needs every
    // row to hold at least one argument.
    EXPECT_EQ(r.error, c.error) << c.args[0];
    // The comparison alone would pass if the expected text in the table held a line break itself;
    // this keeps both sides to one line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, FrameBudgetIsTheSmallerBound) {
  Options o;
  // With neither bound set there is no budget at all, which is different from a budget of zero
  // frames.
  EXPECT_FALSE(frameBudget(o));
  o.seconds = 1.0;
  EXPECT_EQ(frameBudget(o), 60);  // not 61: 1 / (1/60) is a hair above 60 in float
  o.frames = 30;
  // Both bounds are now set, 60 frames from the seconds and 30 from the count, and the smaller
  // wins.
  EXPECT_EQ(frameBudget(o), 30);
  o.seconds = 0.1;
  // Now the seconds are the tighter bound: 0.1 s at 60 frames a second is 6, below the 30 still
  // set. Having each bound win once shows that neither simply takes precedence.
  EXPECT_EQ(frameBudget(o), 6);
}

}  // namespace
}  // namespace cd::app
