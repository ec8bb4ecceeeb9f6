/*
 * Checks the program's everyday command-line behaviour by running it as a separate process. One
 * test reads the first lines of the event stream, one tries bad arguments, and one prints a save.
 * For the save, the test writes the store itself through the game's own save code, then lets the
 * program read the same folder. The two share nothing but the files on disk, so the store has to
 * be written out before the program starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/store/sqlite_settings_store.h"
#include "program_runner.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "state/string_encryptor.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

using test::runProgram;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("program"); }
  fs::path dir;
};

TEST_F(ProgramTest, HeadlessRunExitsCleanlyAndStreamsEvents) {
  const fs::path events = dir / "events.jsonl";
  const auto r =
      runProgram("--headless --seconds 1 --data-dir " + (dir / "data").string() + " --events " + events.string());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ifstream in(events);
  std::string first;
  ASSERT_TRUE(std::getline(in, first));
  // A result of 0 from rfind with start 0 means the line begins with this text.
  EXPECT_EQ(first.rfind("{\"frame\":0,\"time\":0", 0), 0u) << first;  // frame and time lead every line
  // The run's seed comes first, even when nobody chose it; then the first scene.
  EXPECT_EQ(nlohmann::json::parse(first)["event"], "run");
  // The JSON parser marks a whole number without a minus sign as unsigned, so a negative or
  // fractional seed would fail.
  EXPECT_TRUE(nlohmann::json::parse(first)["seed"].is_number_unsigned()) << first;
  std::string second;
  ASSERT_TRUE(std::getline(in, second));
  const auto e = nlohmann::json::parse(second);
  EXPECT_EQ(e["event"], "scene");
  EXPECT_EQ(e["scene"], "boot");
}

TEST_F(ProgramTest, BadArgumentsGetOneLineAndExitCode2) {
  for (const char* args : {"--frames x", "--bogus", "save nothing", "--events /nonexistent-dir/e.jsonl --headless",
                           "--headless --script /nonexistent-dir/s.txt", "--headless --script /tmp"}) {
    const auto r = runProgram(args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    EXPECT_EQ(r.out.rfind("citydrift: ", 0), 0u) << r.out;
  }
}

TEST_F(ProgramTest, SaveShowListsDecodedEntriesAndFlagsDamage) {
  const fs::path data = dir / "data";
  {
    // The runtime lives only inside this block, so it is gone before the program opens the same
    // folder.
    engine::Runtime runtime;
    runtime.setStore(engine::SqliteSettingsStore::open(data.string()));
    SaveHelper::SaveInt(SaveConstants::totalMoney, 1250);
    SaveHelper::SaveFloat(SaveConstants::sensitivity, 0.25f);
    // The car's number is appended to the key, which gives the entry ending in 3 in the expected
    // list.
    SaveHelper::SaveBool(std::string(SaveConstants::carAvail) + "3", true);
    // A raw tab would look like a column separator in the output, so it has to come back as \x09.
    SaveHelper::SaveString(SaveConstants::selectedCar, "tab\there");
    // One damaged entry: its control copy says something else.
    SaveHelper::SaveInt(SaveConstants::controlMode, 1);
    // The value stays 1 while its control copy now stands for 0, and the mismatch is listed as
    // damaged.
    runtime.store().setString(StringEncryptor::EncryptStrControl(SaveConstants::controlMode),
                              StringEncryptor::EncryptStrControl("0"));
    // This entry is stored under a plain name, so it is not listed but counted in the closing
    // "unknown: 1".
    runtime.store().setString("stray", "entry");
    runtime.store().writeToDisk();
  }
  const auto r = runProgram("save show --data-dir " + data.string());
  // A damaged entry is reported in the list and does not make the command fail.
  EXPECT_EQ(r.exitCode, 0) << r.out;
  std::ostringstream expected;
  // Sorted by name: "bbbfdt5445" money, "dsbbbfd425" control mode, "vbtg43663q3" car 3,
  // "xccvnnnnnn" selected car, "ybnoomqq28" sensitivity.
  expected << "bbbfdt5445\t1250\tok\n"
           << "dsbbbfd425\t1\tdamaged\n"
           << "vbtg43663q3\tTrue\tok\n"
           << "xccvnnnnnn\ttab\\x09here\tok\n"
           << "ybnoomqq28\t0.25\tok\n"
           << "unknown: 1\n";
  EXPECT_EQ(r.out, expected.str());
}

}  // namespace
}  // namespace cd
