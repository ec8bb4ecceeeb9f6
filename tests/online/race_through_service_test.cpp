/*
 * Drives the whole service over HTTP with the recorded race, from session and ticket through
 * upload to the verifier's verdict, then checks what the boards and file routes serve. A ticket
 * must come from raceTicket, which sets its seed in the database to the one the race was played
 * on, or the replay would not match the claim. The front answers an upload before it is judged, so
 * the tests wait in verdictOf before they look at rankings, recordings or attempts. Some checks
 * read the database directly for what the API does not show.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "online/service_fixture.h"

namespace cd::server::test {
namespace {

/// One front and one verifier, as a small service runs.
class RaceThroughService : public ServiceTest {
 protected:
  // The front starts before the verifier, which makes it processes_[0], the process whose log a
  // test reads later. A fatal failure in the base SetUp returns from that function alone, hence
  // the check before starting anything.
  void SetUp() override {
    ServiceTest::SetUp();
    if (HasFatalFailure()) return;
    port_ = startFront();
    ASSERT_NE(port_, 0);
    startVerifier();
    api_ = std::make_unique<ApiClient>(port_);
  }

  int port_ = 0;
  // Held by pointer because the port is known only once the front has started.
  std::unique_ptr<ApiClient> api_;
};

TEST_F(RaceThroughService, TheRecordedRaceIsAcceptedRankedAndServed) {
  ApiClient& api = *api_;
  const Session ace = api.newSession();
  ASSERT_FALSE(ace.token.empty());
  ASSERT_EQ(api.put("/v1/me/name", {{"name", "Ace"}}, ace.token).status, 200);
  const std::string run = raceTicket(api, ace);
  const ApiReply uploaded = api.put("/v1/runs/" + run, raceUpload(), ace.token);
  ASSERT_EQ(uploaded.status, 202) << uploaded.bytes;
  EXPECT_EQ(uploaded.body, (nlohmann::json{{"run", run}, {"status", "pending"}}));

  const nlohmann::json verdict = verdictOf(api, run);
  ASSERT_EQ(verdict.value("status", ""), "accepted") << verdict.dump();
  EXPECT_EQ(verdict["player"], ace.player);
  EXPECT_EQ(verdict["result"], claim_) << "the replay's result is the one recorded with the race";
  EXPECT_FALSE(verdict.contains("reason"));

  const nlohmann::json entry{{"rank", 1},  {"player", ace.player}, {"name", "Ace"}, {"score", claim_["score"]},
                             {"run", run}, {"car", claim_["car"]}};
  // An accepted run ranks on the board of all cars and on its own car's. The names car3 here and
  // car0 below are fixed, so a race recorded with another car would need them changed.
  for (const char* board : {"all", "car3"}) {
    const ApiReply top = api.get(std::string("/v1/boards/") + board + "/top?n=5");
    ASSERT_EQ(top.status, 200) << top.bytes;
    EXPECT_EQ(top.body, (nlohmann::json{{"board", board}, {"entries", {entry}}})) << board;
    const ApiReply around = api.get(std::string("/v1/boards/") + board + "/around-me", ace.token);
    ASSERT_EQ(around.status, 200) << around.bytes;
    EXPECT_EQ(around.body, (nlohmann::json{{"board", board}, {"rank", 1}, {"entries", {entry}}})) << board;
  }
  EXPECT_EQ(api.get("/v1/boards/car0/top").body["entries"], nlohmann::json::array()) << "another car's board";
  // A player with no best on a board gets a null rank and an empty list.
  const ApiReply elsewhere = api.get("/v1/boards/car0/around-me", ace.token);
  EXPECT_EQ(elsewhere.body,
            (nlohmann::json{{"board", "car0"}, {"rank", nullptr}, {"entries", nlohmann::json::array()}}));

  const ApiReply recording = api.get("/v1/runs/" + run + "/recording");
  ASSERT_EQ(recording.status, 200);
  UploadProblem problem = UploadProblem::None;
  // The service hands out the compressed bytes, so they are inflated before being compared with
  // the plain recording.
  EXPECT_EQ(inflateRecording(recording.bytes, problem), recording_) << "the recording as it was uploaded";
  // The ghost the service keeps is the one the game itself makes of that race.
  const ApiReply ghost = api.get("/v1/runs/" + run + "/ghost");
  ASSERT_EQ(ghost.status, 200);
  const auto replayedGhost = folder_ / "replayed.ghost";
  const int replayed =
      std::system((std::string(CITYDRIFT_BINARY) + " verify " CITYDRIFT_TEST_DATA "/race.rec --ghost-out " +
                   replayedGhost.string() + " >/dev/null")
                      .c_str());
  // std::system returns a wait status, not an exit code, and WEXITSTATUS means something only when
  // WIFEXITED holds. A failed replay stops the test here, before its ghost file is read.
  ASSERT_TRUE(WIFEXITED(replayed) && WEXITSTATUS(replayed) == 0);
  EXPECT_EQ(ghost.bytes, readBytes(replayedGhost));

  // The front's log says what was called and how it went, and nothing a player must keep.
  const std::string log = readBytes(processes_[0]->log());
  // The log has the word RUN where the path had the run's id, and the newline in the pattern pins
  // 202 as the end of the line.
  EXPECT_NE(log.find("citydrift-server: PUT /v1/runs/RUN 202\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(ace.token), std::string::npos);
  EXPECT_EQ(log.find("Bearer"), std::string::npos);
}

TEST_F(RaceThroughService, ARaceTheReplayDoesNotBearOutIsRejectedAndUnranked) {
  struct Case {
    const char* what;
    // Edits the plain recording, the upload's other fields, or both; the packed recording and its
    // hash are made afterwards.
    std::function<void(std::string& recording, nlohmann::json& upload)> change;
    // A part of the expected reason, matched anywhere in it. The changed input line may alter one
    // result field or another, so that case leaves the field's name out.
    const char* reason;
  };
  const Case cases[] = {
      {"its claim and one point more",
       [](std::string&, nlohmann::json& u) { u["claim"]["score"] = u["claim"]["score"].get<int>() + 1; },
       "the replay's score is not the claim's"},
      {"one input line changed",
       [](std::string& r, nlohmann::json&) {
         // The newlines on both sides make this match a whole line. If race.rec had no such line,
         // find would give npos and replace would throw, so the case cannot pass unchanged by
         // accident.
         const std::string line = "\naxis Vertical 1\n";
         r.replace(r.find(line), line.size(), "\naxis Vertical 0.9999999\n");
       },
       "is not the claim's"},
      {"a build the service does not replay",
       [](std::string& r, nlohmann::json& u) {
         // The build is named in the recording's header and in the upload; both change together so
         // that they still agree.
         const std::string line = "# build citydrift " CITYDRIFT_TEST_VERSION "\n";
         r.replace(r.find(line), line.size(), "# build citydrift 9.9\n");
         u["build"] = "citydrift 9.9";
       },
       "build \"citydrift_9.9\" is not one the service replays"},
  };
  ApiClient& api = *api_;
  const Session cheat = api.newSession();
  for (const Case& c : cases) {
    std::string recording = recording_;
    nlohmann::json upload = raceUpload();
    c.change(recording, upload);
    // Just the packed recording and its hash are taken from here, since uploadOf would put the
    // fixture's own build back. The hash fits the altered recording, which leaves the mismatch for
    // the replay to find.
    const nlohmann::json sent = uploadOf(recording, upload["claim"]);
    upload["recording"] = sent["recording"];
    upload["sha256"] = sent["sha256"];
    const std::string run = raceTicket(api, cheat);
    ASSERT_EQ(api.put("/v1/runs/" + run, upload, cheat.token).status, 202) << c.what;
    const nlohmann::json verdict = verdictOf(api, run);
    EXPECT_EQ(verdict.value("status", ""), "rejected") << c.what;
    EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos) << c.what << ": " << verdict.dump();
    EXPECT_FALSE(verdict.contains("result")) << c.what;
    EXPECT_EQ(api.get("/v1/runs/" + run + "/recording").status, 404) << c.what;
    EXPECT_EQ(api.get("/v1/runs/" + run + "/ghost").status, 404) << c.what;
  }
  EXPECT_EQ(api.get("/v1/boards/all/top").body["entries"], nlohmann::json::array());
  EXPECT_EQ(count("bests"), 0);
  // A rejection is final: the run does not go back on the queue for a second attempt.
  EXPECT_EQ(value("SELECT max(attempts) FROM runs"), "1") << "each judged at its first take";
}

// Repeating an upload is harmless: the answer is again 202, now with the run's present status,
// even though the ticket has expired. A different recording on the same ticket gets 409 and leaves
// the stored run as it was.
TEST_F(RaceThroughService, TheSameUploadAgainIsTheSameRunWhateverCameSince) {
  ApiClient& api = *api_;
  const Session ace = api.newSession();
  const std::string run = raceTicket(api, ace);
  ASSERT_EQ(api.put("/v1/runs/" + run, raceUpload(), ace.token).status, 202);
  ASSERT_EQ(verdictOf(api, run).value("status", ""), "accepted");
  // Its answer was lost; by the time it comes again its ticket has expired.
  sql("UPDATE tickets SET expires = now() - interval '1 hour' WHERE run = $1", run);
  const ApiReply again = api.put("/v1/runs/" + run, raceUpload(), ace.token);
  EXPECT_EQ(again.status, 202) << again.bytes;
  EXPECT_EQ(again.body, (nlohmann::json{{"run", run}, {"status", "accepted"}}));
  EXPECT_EQ(count("runs"), 1);
  // Another recording on that ticket is not the same upload.
  const ApiReply other = api.put("/v1/runs/" + run, uploadOf(recording_ + "frames 1\n", claim_), ace.token);
  EXPECT_EQ(other.status, 409) << other.bytes;
  EXPECT_EQ(count("runs"), 1);
  EXPECT_EQ(value("SELECT count(*) FROM runs WHERE attempts = 1"), "1") << "verified once";
}

}  // namespace
}  // namespace cd::server::test
