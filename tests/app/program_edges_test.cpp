/*
 * Runs the real program on unusual input and checks its exit code, its exact message and what it
 * leaves on disk. The cases cover script files, command lines, scene names, script lines, the
 * event stream and a damaged data folder. Each test works in a fresh folder, and the program's
 * data folder below it is only named, not created, by the fixture. Its absence after a refused run
 * therefore shows that the refusal came before anything was stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "program_runner.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

using test::runProgram;

// Counts newline characters, so a message without its final newline counts as 0 lines and fails a
// check for one.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ProgramEdges : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("edges"); }
  // The leading space lets this be appended straight to other arguments.
  std::string dataArg() const { return " --data-dir " + (dir / "data").string(); }
  // The temporary stream closes at the end of its statement, so the text is on file before the
  // program is started. Binary mode keeps control characters and line ends as given.
  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(ProgramEdges, ScriptsThatAreNotSmallRegularFilesAreRefusedInOneLine) {
  // Nobody writes to this pipe, so a program that simply opened it for reading would block and
  // hang the test.
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 1,048,576 characters and a newline make 1,048,577 bytes, one more than 1 MiB.
  const fs::path big = write("big.txt", std::string(1024 * 1024, '#') + "\n");
  struct Case {
    std::string path;
    std::string why;
  };
  const Case cases[] = {
      {"/dev/zero", "it is not a regular file"},
      {dir.string(), "it is not a regular file"},
      {fifo.string(), "it is not a regular file"},
      {big.string(), "it is larger than 1 MiB"},
      {(dir / "missing.txt").string(), "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto r = runProgram("--headless --script " + c.path + dataArg());
    EXPECT_EQ(r.exitCode, 2) << c.path;
    EXPECT_EQ(lines(r.out), 1) << r.out;
    EXPECT_EQ(r.out, "citydrift: cannot read the script \"" + c.path + "\": " + c.why + "\n");
  }
  EXPECT_FALSE(fs::exists(dir / "data"));

  // With its newline this file is exactly 1,048,576 bytes, which shows that the limit itself is
  // still accepted.
  const fs::path justFits = write("fits.txt", std::string(1024 * 1024 - 1, '#') + "\n");
  EXPECT_EQ(runProgram("--headless --script " + justFits.string() + dataArg()).exitCode, 0);
}

TEST_F(ProgramEdges, BadCommandLinesGetOneLineAndExitCode2) {
  const std::string script = write("ok.txt", "until-scene menu\n").string();
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. The quoted option
  // carries raw control bytes, among them an escape sequence that clears a terminal.
  for (const std::string& args : std::vector<std::string>{
           "--headless --dt 1e-50 --script " + script, "--headless --seconds 1e300", "--headless --frames 1e3",
           "--frames 9223372036854775808", "save show --headless", "--headless save show", "save", "'--f\x01\x1b[2Jy'",
           "--data-dir a save show --data-dir b", "--headless=yes"}) {
    const auto r = runProgram(args + dataArg());
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(lines(r.out), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("citydrift: ", 0), 0u) << r.out;
    // The message may mention the bad option, but not with its raw control bytes.
    EXPECT_EQ(std::count_if(r.out.begin(), r.out.end(), [](char c) { return c == '\x1b' || c == '\x01'; }), 0) << r.out;
  }
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(ProgramEdges, ARunStartsInTheSceneNamedAndRefusesOneThatDoesNotExist) {
  const std::string script = write("menu.txt", "expect-scene menu\nexpect-active MenuManager true\n").string();
  const auto r = runProgram("--headless --scene menu --script " + script + dataArg());
  EXPECT_EQ(r.exitCode, 0) << r.out;

  // Scene names are case-sensitive: "menu" ran above and "Menu" is refused. This run gets a folder
  // of its own because the first was already given the usual one, whose presence would prove
  // nothing here.
  const auto bad = runProgram("--headless --scene Menu --frames 1 --data-dir " + (dir / "other").string());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(
      bad.out,
      "citydrift: --scene: no scene named \"Menu\" (there are boot, loader, menu, garage, city, proving_ground)\n");
  EXPECT_FALSE(fs::exists(dir / "other"));
}

TEST_F(ProgramEdges, HelpAndVersionPrintAndExit0) {
  for (const char* args : {"--help", "save --help", "save show --help", "save reset --help", "leaderboard --help"}) {
    const auto r = runProgram(args);
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_NE(r.out.find("Usage: citydrift"), std::string::npos) << args << ": " << r.out;
  }
  EXPECT_EQ(runProgram("--version").out, "citydrift " CITYDRIFT_TEST_VERSION "\n");
}

TEST_F(ProgramEdges, BadScriptLinesStopTheRunBeforeItStarts) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"frames 1\n\f\nbogus\n", "script line 3: unknown command \"bogus\""},
      {"\v\nuntil-log \r\n", "script line 2: until-log: needs at least 1 argument"},
      {"frames 1e300\n", "script line 1: frames: needs a whole number of frames from 0 to 2147483647, not \"1e300\""},
      {"touch began 3000000000 5 5\n",
       "script line 1: touch: needs a touch id from 0 to 2147483647, not \"3000000000\""},
  };
  for (const Case& c : cases) {
    const auto r = runProgram("--headless --script " + write("bad.txt", c.script).string() + dataArg());
    // A script that can be read but not understood exits with 1, unlike the 2 for an unreadable
    // script or a bad command line.
    EXPECT_EQ(r.exitCode, 1) << c.script;
    EXPECT_EQ(r.out, c.error + "\n");
  }
  EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(ProgramEdges, AnEventStreamThatCannotBeWrittenFailsTheRunAtExit) {
  // On Linux /dev/full opens normally and fails each write for lack of space, so the error arises
  // from writing, not from opening.
  const auto r = runProgram("--headless --frames 3 --events /dev/full" + dataArg());
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(r.out, "citydrift: cannot write the event stream to \"/dev/full\": No space left on device\n");
}

TEST_F(ProgramEdges, AWarningWhileTheDataFolderOpensReachesTheEventStream) {
  fs::create_directories(dir / "data");
  // 4096 bytes of x lack the header of an SQLite database, so the file exists but cannot be used
  // as one.
  std::ofstream(dir / "data" / "services.sqlite", std::ios::binary) << std::string(4096, 'x');
  const fs::path events = dir / "events.jsonl";
  const auto r = runProgram("--headless --frames 1 --events " + events.string() + dataArg());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(events);
  std::vector<nlohmann::json> warnings;
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "log" && e["level"] == "warning") warnings.push_back(e);
  }
  ASSERT_EQ(warnings.size(), 1u) << r.out;
  EXPECT_NE(warnings[0]["text"].get<std::string>().find("game-services file"), std::string::npos) << warnings[0];
  // The warning belongs to frame 0 and the run still exits with 0, so the event stream has to be
  // ready before the data folder is opened.
  EXPECT_EQ(warnings[0]["frame"], 0);
}

}  // namespace
}  // namespace cd
