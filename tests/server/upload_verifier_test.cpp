/*
 * Runs verifyUpload on the real game binary and a recorded race, and checks the verdict's kind,
 * reason and ghost for honest, altered, oversized and endless uploads. Each test starts with a new
 * builds folder that links the binary under the name derived from its build id. From there a test
 * varies the recording, the claim, the ticket's seed, the build id or the limits and keeps the
 * other arguments as recorded, so a changed verdict can be put down to what was varied.
 */
#include "server/upload_verifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/data_files.h"
#include "support/sanitized_build.h"

namespace cd::server {
namespace {

namespace fs = std::filesystem;

using cd::test::readBytes;

/// A builds folder holding this build of the game under its id, and the race the game recorded.
class UploadVerifier : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    // Tests within one process share the path, so it is emptied before and after each.
    builds = fs::path(CITYDRIFT_TEST_TMP) / ("verifier-builds-" + std::to_string(getpid()));
    fs::remove_all(builds);
    fs::create_directories(builds / buildFolderName(build));
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder, not from the working directory.
    fs::create_symlink(fs::absolute(CITYDRIFT_BINARY), builds / buildFolderName(build) / "citydrift");
    recording = readBytes(fs::path(CITYDRIFT_TEST_DATA) / "race.rec");
    claim = nlohmann::json::parse(readBytes(fs::path(CITYDRIFT_TEST_DATA) / "race.result"));
    if (cd::test::sanitizedBuild) limits.memoryBytes = 0;
  }
  // remove_all deletes the link itself and does not follow it, so the game binary stays.
  void TearDown() override { fs::remove_all(builds); }

  // The recording's own build line has to name this same id, or the verdict would be the "another
  // build" rejection tested below.
  const std::string build = "citydrift " CITYDRIFT_TEST_VERSION;
  static constexpr std::uint64_t seed = 11;  // the recorded race's ticket
  fs::path builds;
  std::string recording;
  nlohmann::json claim;
  ReplayLimits limits;  // the service's, but for the address space a sanitizer reserves
};

TEST_F(UploadVerifier, AcceptsARaceThatReplaysToItsClaim) {
  const Verdict v = verifyUpload(builds, build, recording, claim, seed, limits);
  EXPECT_EQ(v.kind, Verdict::Kind::Accepted) << v.reason;
  EXPECT_EQ(v.result["hash"], claim["hash"]);
  EXPECT_EQ(v.ghost.substr(0, 4), "CDGF") << "the replayed race's ghost file";
}

TEST_F(UploadVerifier, RejectsWhatTheReplayDoesNotBearOut) {
  struct Case {
    const char* what;
    std::function<void(std::string& recording, nlohmann::json& claim, std::uint64_t& ticket)> change;
    // Part of the expected reason, looked up with find, so the words around it may vary.
    const char* says;
  };
  // The first three cases alter what the replay is compared with, the last two the recording
  // itself. The build case puts an x before the id, so citydrift becomes xcitydrift; if the build
  // line were not found, replace would throw and fail the test.
  const Case cases[] = {
      {"a point more than the race made",
       [](std::string&, nlohmann::json& c, std::uint64_t&) { c["score"] = c["score"].get<int>() + 1; },
       "score is not the claim's"},
      {"another end state", [](std::string&, nlohmann::json& c, std::uint64_t&) { c["hash"] = "0000000000000000"; },
       "hash is not the claim's"},
      {"another ticket's race", [](std::string&, nlohmann::json&, std::uint64_t& t) { t = 12; },
       "seed is not its ticket's"},
      {"a recording of another build",
       [](std::string& r, nlohmann::json&, std::uint64_t&) { r.replace(r.find("# build "), 8, "# build x"); },
       "another build"},
      {"a recording the game refuses",
       [](std::string& r, nlohmann::json&, std::uint64_t&) { r += "screenshot x.png\n"; }, "refused the recording"},
  };
  for (const Case& c : cases) {
    // Each case changes copies, so that none of its edits reach the next case.
    std::string r = recording;
    nlohmann::json claimed = claim;
    std::uint64_t ticket = seed;
    c.change(r, claimed, ticket);
    const Verdict v = verifyUpload(builds, build, r, claimed, ticket, limits);
    EXPECT_EQ(v.kind, Verdict::Kind::Rejected) << c.what;
    EXPECT_TRUE(v.ghost.empty()) << c.what;
    EXPECT_NE(v.reason.find(c.says), std::string::npos) << c.what << ": " << v.reason;
  }
}

TEST_F(UploadVerifier, AnUnknownBuildIsRefusedUnreplayed) {
  for (const std::string unknown : {"citydrift 9.9", "../../bin", "", ".."}) {
    const Verdict v = verifyUpload(builds, unknown, recording, claim, seed, limits);
    EXPECT_EQ(v.kind, Verdict::Kind::UnknownBuild) << unknown;
  }
  // Slashes turn into underscores, which leaves one plain folder name. A bare ".." has no slash to
  // replace and would still name the parent folder, so it gets an underscore in front.
  EXPECT_EQ(buildFolderName("../../bin"), ".._.._bin");
  EXPECT_EQ(buildFolderName(".."), "_..");
}

TEST_F(UploadVerifier, AReplayPastItsLimitsIsStoppedAndRejected) {
  ReplayLimits tight;
  tight.memoryBytes = 16ull << 20;  // far less than the game needs to start
  const Verdict memory = verifyUpload(builds, build, recording, claim, seed, tight);
  EXPECT_EQ(memory.kind, Verdict::Kind::Rejected);
  ReplayLimits quick = limits;
  // A time limit of zero is a limit already reached, not the absence of one: the race accepted
  // above is stopped here.
  quick.wallSeconds = 0;
  const Verdict late = verifyUpload(builds, build, recording, claim, seed, quick);
  EXPECT_EQ(late.kind, Verdict::Kind::Rejected);
  EXPECT_NE(late.reason.find("was stopped"), std::string::npos) << late.reason;
}

TEST_F(UploadVerifier, HostileRecordingsAreRejectedWithinTheLimitsAndWriteNothingOutside) {
  // The + 1 takes in the newline before the first dt line, so the header ends cleanly and a case
  // can append its own commands to it.
  const std::string header = recording.substr(0, recording.find("\ndt ") + 1);
  const fs::path outside = fs::path(CITYDRIFT_TEST_TMP) / ("hostile-" + std::to_string(getpid()));
  // Removed and not made again, so that finding it at the end means a replay created it.
  fs::remove_all(outside);
  struct Case {
    const char* what;
    std::string recording;
  };
  // At a step of 0.0001 s, 2147483647 frames are about 214748 s, nearly 60 hours of race. The case
  // with bytes that are not text passes a length because its first byte is zero, where a plain C
  // string would end.
  const Case cases[] = {
      {"endless: more frames than any race lasts", header + "axis Vertical 1\nframes 2147483647\n"},
      {"endless at the smallest time step", header + "dt 0.0001\naxis Vertical 1\nframes 2147483647\n"},
      {"endless waits", header + "wait 86400\nwait 86400\n"},
      {"larger than any race", header + std::string(5u << 20, '#') + "\n"},
      {"another format", std::string(recording).replace(recording.find("# format 1"), 10, "# format 2")},
      {"a line that is not a command", header + "explode now\n"},
      {"an axis that is not a number", header + "axis Vertical banana\n"},
      {"bytes that are not text", header + std::string("\x00\xff\x1b[2J\n", 8)},
      {"one line of a megabyte", header + "axis Vertical " + std::string(1u << 20, '1') + "\n"},
      {"a screenshot outside its folder", header + "screenshot " + (outside / "shot.png").string() + "\n"},
      {"a recording started outside its folder", header + "record " + (outside / "input.rec").string() + "\n"},
  };
  ReplayLimits bounded = limits;
  bounded.wallSeconds = 30;  // a bound on the test, not a measurement: an endless replay is stopped
  for (const Case& c : cases) {
    const Verdict v = verifyUpload(builds, build, c.recording, claim, seed, bounded);
    EXPECT_EQ(v.kind, Verdict::Kind::Rejected) << c.what;
    EXPECT_FALSE(v.reason.empty()) << c.what;
    EXPECT_TRUE(v.ghost.empty()) << c.what;
  }
  EXPECT_FALSE(fs::exists(outside)) << "a replay wrote outside its folder";
}

}  // namespace
}  // namespace cd::server
