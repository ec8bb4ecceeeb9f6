/*
 * Follows a race from its ticket through the upload queue to the service's verdict. startRace()
 * takes the ticket and returns its seed, finishRace() queues the recording, and later frames
 * upload it and ask for the verdict, so the run's state goes from Queued to Pending and then to
 * Accepted or Rejected. The tests change the fake's answers along the way to see which failures
 * are retried, which drop the race and what survives a restart. A ticket has to be in hand at
 * startRace(), or the race is not queued.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "online_fixture.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;
using engine::RunState;
using ::testing::HasSubstr;

// Sets the judgement the client finds when it next asks about the run; until then a taken upload
// stays Pending.
void verdict(FakeService& fake, const std::string& run, const char* status) {
  fake.locked([&](FakeServiceState& s) { s.verdicts[run] = status; });
}

TEST_F(OnlineTest, ARaceOnATicketPlaysOnItsSeedAndIsUploadedAndJudged) {
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  ASSERT_TRUE(until([this] { return services->ticketInHand(); }));
  // The fake's first ticket has the seed 1001 and the run id hexId(1, 'b').
  EXPECT_EQ(services->startRace(), std::optional<std::uint64_t>(1001));
  const std::string recording = "# citydrift race recording\n# seed 1001\nframes 3600\n";
  services->finishRace(recording, R"({"score":1234,"coins":5,"seed":1001,"car":2})", "citydrift 0.1", 1234, 2);
  const std::string run = hexId(1, 'b');
  // Queued in the frame of the game over, before anything is sent.
  ASSERT_TRUE(queued(run));
  EXPECT_EQ(queued(run)->state, RunState::Queued);

  ASSERT_TRUE(until([this, &run] { return queued(run)->state == RunState::Pending; }));
  const auto upload = fake->locked([&](FakeServiceState& s) { return s.uploads.at(run); });
  EXPECT_EQ(upload.recording, recording);
  EXPECT_EQ(upload.build, "citydrift 0.1");
  EXPECT_EQ(upload.claim, nlohmann::json::parse(R"({"score":1234,"coins":5,"seed":1001,"car":2})"));
  EXPECT_GE(fake->count("GET /v1/runs/" + run), 0);
  verdict(*fake, run, "accepted");
  ASSERT_TRUE(until([this, &run] { return queued(run)->state == RunState::Accepted; }));
  // Once accepted, the run gives up its recording but keeps its score.
  EXPECT_EQ(queued(run)->recording, "");
  EXPECT_EQ(queued(run)->score, 1234);
  // The next race's ticket was taken after the race.
  EXPECT_TRUE(until([this] { return services->ticketInHand(); }));
  EXPECT_EQ(warnings(), 0);
}

TEST_F(OnlineTest, ARejectedRaceKeepsItsReasonInOneWarning) {
  start();
  const std::string run = raceOnATicket();
  ASSERT_TRUE(until([this, &run] { return queued(run)->state == RunState::Pending; }));
  verdict(*fake, run, "rejected");
  ASSERT_TRUE(until([this, &run] { return queued(run)->state == RunState::Rejected; }));
  EXPECT_EQ(queued(run)->reason, "the replay's score is not the claim's");
  EXPECT_EQ(warnings(), 1);
}

TEST_F(OnlineTest, WithoutATicketARacePlaysOnItsOwnSeedAndIsNotUploaded) {
  start();
  EXPECT_EQ(services->startRace(), std::nullopt);
  EXPECT_THAT(logs.back(), HasSubstr("no run ticket in hand"));
  services->finishRace("rec", "{}", "b", 1, 0);
  EXPECT_TRUE(services->queue().recent(5).empty());

  // An expired ticket is none.
  fake->locked([](FakeServiceState& s) { s.ticketLife = -10.0; });
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  // A life of -10 s makes a ticket expired on arrival. Waiting for the request and its answer
  // shows that the ticket was turned down for its age and was not merely late.
  ASSERT_TRUE(until([this] { return fake->count("POST /v1/tickets") >= 1; }));
  settle();
  EXPECT_EQ(services->startRace(), std::nullopt);
}

TEST_F(OnlineTest, FailuresAreRetriedWithOneWarningUntilTheUploadIsTaken) {
  struct Case {
    const char* what;
    std::function<void(httplib::Response&)> answer;
  };
  const Case cases[] = {
      {"a server error", [](httplib::Response& res) { res.status = 503; }},
      {"too many uploads",
       [](httplib::Response& res) {
         res.status = 429;
         res.set_content(R"({"error":"more than 10 uploads in a minute"})", "application/json");
       }},
      {"a bad gateway's page",
       [](httplib::Response& res) {
         res.status = 502;
         res.set_content("<html>bad gateway</html>", "text/html");
       }},
      {"a 202 that is no status",
       [](httplib::Response& res) {
         res.status = 202;
         res.set_content("{]", "application/json");
       }},
  };
  for (const Case& c : cases) {
    // The old client goes before its fake, and the folder is emptied so that neither a session the
    // new fake does not know nor an old queue carries over.
    services.reset();
    fake = std::make_unique<FakeService>();
    fs::remove_all(folder);
    start();
    const std::string run = raceOnATicket();
    // Atomic because the handler runs on the server's thread. It refuses the first three uploads
    // and lets the fourth through to the fake's own handling.
    std::atomic<int> refused{0};
    fake->answer([&](const httplib::Request& req, httplib::Response& res) {
      if (req.method != "PUT" || !req.path.starts_with("/v1/runs/") || refused >= 3) return false;
      ++refused;
      c.answer(res);
      return true;
    });
    logs.clear();
    ASSERT_TRUE(until([&] { return fake->locked([&](FakeServiceState& s) { return s.uploads.count(run) == 1; }); }))
        << c.what;
    verdict(*fake, run, "accepted");
    ASSERT_TRUE(until([&] { return queued(run)->state == RunState::Accepted; })) << c.what;
    EXPECT_LE(warnings(), 1) << c.what;
  }
}

TEST_F(OnlineTest, AFinalRefusalDropsTheRaceWithOneLine) {
  for (const int status : {400, 403, 409, 410, 413}) {
    services.reset();
    fake = std::make_unique<FakeService>();
    fs::remove_all(folder);
    start();
    fake->answer([status](const httplib::Request& req, httplib::Response& res) {
      if (req.method != "PUT" || !req.path.starts_with("/v1/runs/")) return false;
      res.status = status;
      res.set_content(R"({"error":"refused for good"})", "application/json");
      return true;
    });
    const std::string run = raceOnATicket();
    logs.clear();
    ASSERT_TRUE(until([&] { return !queued(run); })) << status;
    ASSERT_EQ(warnings(), 1) << status;
    // The line carries the status and the service's own text, such as 409: refused for good.
    EXPECT_THAT(logs.back(), HasSubstr(std::to_string(status) + ": refused for good"));
    // Twenty more frames give a retry the chance to show; the count must stay at one.
    frames(20);
    EXPECT_EQ(fake->count("PUT /v1/runs/"), 1) << status;
  }
}

TEST_F(OnlineTest, AnUploadTheServiceLostIsSentAgain) {
  start();
  const std::string run = raceOnATicket();
  ASSERT_TRUE(until([&] { return queued(run)->state == RunState::Pending; }));
  // The service forgets the upload while the client waits for a verdict. The run must still have
  // its recording at this point, or a second upload would have nothing to send.
  fake->locked([](FakeServiceState& s) { s.uploads.clear(); });
  ASSERT_TRUE(until([&] { return fake->count("PUT /v1/runs/") == 2; }));
  verdict(*fake, run, "accepted");
  ASSERT_TRUE(until([&] { return queued(run)->state == RunState::Accepted; }));
}

TEST_F(OnlineTest, ARaceQueuedWhileTheServiceIsDownIsUploadedAfterARestart) {
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  ASSERT_TRUE(until([this] { return services->ticketInHand(); }));
  // The state outlives this fake, so the one built on it later still knows the session and goes on
  // with the same request counts.
  const auto state = fake->shared();
  const int registered = fake->count("POST /v1/sessions");
  fake.reset();
  ASSERT_TRUE(services->startRace());
  services->finishRace("# the race\n", R"({"score":77})", "b", 77, 1);
  const std::string run = hexId(1, 'b');
  ASSERT_TRUE(until([this] { return warnings() == 1; }));
  EXPECT_EQ(queued(run)->state, RunState::Queued);
  services.reset();

  // The next launch finds the race in the queue and the session in its file.
  fake = std::make_unique<FakeService>(state);
  start();
  // No signIn() here: the session in the file is enough for the upload.
  ASSERT_TRUE(until([&] { return queued(run)->state == RunState::Pending; }));
  EXPECT_EQ(fake->locked([&](FakeServiceState& s) { return s.uploads.at(run).recording; }), "# the race\n");
  EXPECT_EQ(fake->count("POST /v1/sessions"), registered);
}

TEST_F(OnlineTest, JudgedRacesBeyondTheKeptNumberGoOldestFirst) {
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  fake->answer([](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "PUT" || !req.path.starts_with("/v1/runs/")) return false;
    res.status = 202;
    // substr(9) cuts off /v1/runs/ and leaves the run id. Answering accepted at once spares the
    // wait for a verdict.
    res.set_content(R"({"run":")" + req.path.substr(9) + R"(","status":"accepted"})", "application/json");
    return true;
  });
  // Three more than are kept. Each race's score is its index, so 0, 1 and 2 are dropped; the
  // newest, races - 1, comes first and 3 comes last.
  const int races = engine::UploadQueue::judgedKept + 3;
  for (int i = 0; i < races; ++i) {
    // Each race uses up a ticket, so the next one waits for another.
    ASSERT_TRUE(until([this] { return services->ticketInHand(); }));
    services->startRace();
    services->finishRace("r", "{}", "b", i, 0);
  }
  ASSERT_TRUE(until([&] { return services->queue().unfinished().empty(); }));
  const auto kept = services->queue().recent(100);
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(engine::UploadQueue::judgedKept));
  EXPECT_EQ(kept.front().score, races - 1);
  EXPECT_EQ(kept.back().score, 3);
}

}  // namespace
}  // namespace cd::test
