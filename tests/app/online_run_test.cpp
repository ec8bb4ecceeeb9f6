/*
 * Plays one online race from end to end against a fake service. A script signs in from the menu
 * and starts a race on autopilot, then waits for the upload. The race event written by the program
 * is then compared with the upload held by the fake. Last, the uploaded recording goes through the
 * program's own verify command, whose result has to equal the claim.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "program_runner.h"
#include "support/data_files.h"
#include "support/fake_service.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

/// The program against a fake service: signed in from the menu, a race on autopilot to its game over.
TEST(OnlineRun, ARaceFromTheMenuPlaysOnTheTicketsSeedAndItsUploadVerifiesToItsClaim) {
  const fs::path dir = freshFolder("online_run");
  FakeService fake;
  writeBytes(dir / "race.txt",
             "until-scene menu 10\n"
             "click Button_GoogleSignIn\n"
             "until-log \"run ticket is in hand\" 86400\n"
             "click Button_Play\n"
             "until-scene garage 10\n"
             "click Button_Play\n"
             "until-scene city 10\n"
             "until-active GameOverMenu true 200\n"
             "until-log \"is uploaded\" 60\n");
  // The command line says seed 5, so the 1001 expected further down cannot have come from there.
  const ProgramResult r = runProgramApart(
      "--headless --ads nofill --autopilot --seed 5 --services online "
      "--services-url http://" +
      fake.url() + " --data-dir " + (dir / "data").string() + " --script " + (dir / "race.txt").string() +
      " --events " + (dir / "events.jsonl").string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.err, Not(HasSubstr("warning")));

  nlohmann::json race;
  std::istringstream events(readBytes(dir / "events.jsonl"));
  // The last race event wins, and a stream without one leaves the value null, which the assertion
  // after the loop catches.
  for (std::string line; std::getline(events, line);) {
    auto e = nlohmann::json::parse(line);
    if (e["event"] == "race") race = e;
  }
  ASSERT_FALSE(race.is_null());
  EXPECT_EQ(race["seed"], 1001);

  const std::string run = hexId(1, 'b');
  // The callback returns a copy in an optional, so the upload can be read after the call, and a
  // missing run gives an empty optional.
  const auto kept = fake.locked([&](FakeServiceState& s) {
    const auto it = s.uploads.find(run);
    return it == s.uploads.end() ? std::nullopt : std::optional(it->second);
  });
  ASSERT_TRUE(kept);
  const FakeServiceState::Upload& upload = *kept;
  EXPECT_THAT(upload.recording, HasSubstr("\n# seed 1001\n"));
  EXPECT_EQ(upload.build, std::string("citydrift ") + CITYDRIFT_TEST_VERSION);
  // What the service's verifier would do: the recording replays to the claim.
  writeBytes(dir / "uploaded.rec", upload.recording);
  const ProgramResult verified = runProgramApart("verify " + (dir / "uploaded.rec").string());
  ASSERT_EQ(verified.exitCode, 0) << verified.err;
  auto replayed = nlohmann::json::parse(verified.out);
  // The comparison covers the whole object, so the event key, which the claim does not carry, has
  // to go first.
  replayed.erase("event");
  EXPECT_EQ(replayed, upload.claim);
  EXPECT_EQ(upload.claim["score"], race["score"]);
}

}  // namespace
}  // namespace cd::test
