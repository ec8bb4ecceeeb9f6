#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "online/service_fixture.h"

namespace cd::server::test {
namespace {

/// A part of the service killed with -9 while it works, and what the rest makes of it.
class ServiceFaults : public ServiceTest {
 protected:
  std::string databaseName_;

  /// Waits until `condition` holds (true) or 30 s have gone (false).
  template <typename Condition>
  static bool eventually(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  /// Another builds folder where this build replays only after `seconds` of sleep, so that a
  /// verifier can be caught in the middle of a replay.
  std::filesystem::path slowBuilds(int seconds) {
    const auto folder = folder_ / "slow-builds" / buildFolderName(build);
    std::filesystem::create_directories(folder);
    std::ofstream script(folder / "citydrift");
    script << "#!/bin/sh\nsleep " << seconds << "\nexec '" << std::filesystem::absolute(CITYDRIFT_BINARY).string()
           << "' \"$@\"\n";
    script.close();
    std::filesystem::permissions(folder / "citydrift", std::filesystem::perms::owner_all);
    return folder_ / "slow-builds";
  }

  void SetUp() override {
    ServiceTest::SetUp();
    if (!HasFatalFailure()) databaseName_ = value("SELECT current_database()");
  }

  /// The test's database refuses every connection and drops those it had, as a stopped
  /// server would; or takes them again.
  void allowConnections(bool allow) {
    std::string error;
    pqxx::connection admin(onlineServers(error)->database);
    pqxx::nontransaction n(admin);
    n.exec0("ALTER DATABASE " + n.quote_name(databaseName_) + " ALLOW_CONNECTIONS " + (allow ? "true" : "false"));
    if (!allow) {
      n.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " + n.quote(databaseName_));
    }
  }

  static bool saidInLog(const ServiceProcess& p, const std::string& words) {
    return readBytes(p.log()).find(words) != std::string::npos;
  }

  /// Each board as Redis holds it, and as PostgreSQL's bests say it should be.
  std::string indexAsListed(ApiClient& api) {
    std::string boards;
    for (const char* board : {"all", "car0", "car1", "car2", "car3", "car4", "car5"}) {
      boards += std::string(board) + ": " + api.get(std::string("/v1/boards/") + board + "/top?n=100").bytes + "\n";
    }
    return boards;
  }
};

TEST_F(ServiceFaults, ARunWhoseVerifierDiedMidReplayIsJudgedOnceByAnother) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  ApiClient api(port);
  ServiceProcess& dying = startVerifier({"--lease", "3", "--wall-seconds", "2"}, slowBuilds(30), "dying-verifier");
  const Session ace = api.newSession();
  const std::string run = raceTicket(api, ace);
  ASSERT_EQ(api.put("/v1/runs/" + run, raceUpload(), ace.token).status, 202);
  ASSERT_TRUE(eventually([&] { return value("SELECT attempts FROM runs") == "1"; })) << "taken";
  dying.kill();
  // Its own lease and replay time are the defaults: a replay is never cut short however slow this build.
  startVerifier();
  const nlohmann::json verdict = verdictOf(api, run);
  EXPECT_EQ(verdict.value("status", ""), "accepted") << verdict.dump();
  EXPECT_EQ(value("SELECT attempts FROM runs"), "2") << "taken again once its lease ran out";
  const ApiReply top = api.get("/v1/boards/all/top");
  ASSERT_EQ(top.body["entries"].size(), 1u) << top.bytes;
  EXPECT_EQ(top.body["entries"][0]["run"], run);
}

TEST_F(ServiceFaults, AnIndexThatLostItsDataIsRebuiltFromTheDatabase) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  ApiClient api(port);
  startVerifier();
  std::vector<std::string> runs;
  for (int p = 0; p < 3; ++p) {
    const Session player = api.newSession();
    runs.push_back(raceTicket(api, player));
    ASSERT_EQ(api.put("/v1/runs/" + runs.back(), raceUpload(), player.token).status, 202);
  }
  for (const std::string& run : runs) ASSERT_EQ(verdictOf(api, run).value("status", ""), "accepted");
  // The verifier raised the index after each verdict; the listing then is the truth.
  ASSERT_TRUE(eventually([&] { return value("SELECT count(*) FROM bests WHERE NOT indexed") == "0"; }));
  const std::string before = indexAsListed(api);
  ASSERT_NE(before.find(runs[2]), std::string::npos) << before;

  flushRedis();
  EXPECT_EQ(indexAsListed(api), before) << "the front rebuilt it before listing";
  flushRedis();
  redisContext* redis = redisConnectUnix(redis_.c_str());
  ASSERT_TRUE(redis != nullptr && redis->err == 0);
  const auto keys = [redis] {
    redisReply* reply = static_cast<redisReply*>(redisCommand(redis, "DBSIZE"));
    const long long n = reply ? reply->integer : -1;
    freeReplyObject(reply);
    return n;
  };
  EXPECT_TRUE(eventually([&] { return keys() > 0; })) << "the verifier's sweep rebuilt it too";
  redisFree(redis);
  EXPECT_EQ(indexAsListed(api), before);
}

TEST_F(ServiceFaults, EveryUploadAFrontAcknowledgedBeforeItWasKilledIsKept) {
  const int ports[] = {startFront(), startFront()};
  ASSERT_NE(ports[0], 0);
  ASSERT_NE(ports[1], 0);
  ServiceProcess& doomed = *processes_[0];
  // Tickets first, from the front that stays; then uploads through the other until it dies.
  ApiClient survivor(ports[1]);
  std::vector<std::pair<Session, std::string>> tickets;
  for (int i = 0; i < 40; ++i) {
    const Session player = survivor.newSession();
    tickets.emplace_back(player, raceTicket(survivor, player));
  }
  std::vector<std::string> acknowledged;
  std::atomic<int> sent{0};
  std::thread uploads([&] {
    ApiClient api(ports[0]);
    for (const auto& [player, run] : tickets) {
      ++sent;
      if (api.put("/v1/runs/" + run, raceUpload(), player.token).status == 202) acknowledged.push_back(run);
    }
  });
  while (sent < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  doomed.kill();
  uploads.join();
  ASSERT_GE(acknowledged.size(), 9u) << "those answered before the kill";
  for (const std::string& run : acknowledged) {
    EXPECT_EQ(survivor.get("/v1/runs/" + run).status, 200) << run << " was acknowledged";
  }
  // A client that retries on the other front what got no answer gets it stored once.
  for (const auto& [player, run] : tickets) {
    EXPECT_EQ(survivor.put("/v1/runs/" + run, raceUpload(), player.token).status, 202) << run;
  }
  EXPECT_EQ(count("runs"), static_cast<int>(tickets.size()));
}

TEST_F(ServiceFaults, UploadsRetriedThroughADatabaseOutageAreAllKeptAndJudged) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  ServiceProcess& verifier = startVerifier();
  ApiClient api(port);
  std::vector<std::pair<Session, std::string>> tickets;
  for (int i = 0; i < 12; ++i) {
    const Session player = api.newSession();
    tickets.emplace_back(player, raceTicket(api, player));
  }
  std::atomic<int> acknowledged{0};
  std::atomic<int> unavailable{0};
  std::atomic<bool> away{false};
  std::thread uploads([&] {
    ApiClient client(port);
    for (const auto& [player, run] : tickets) {
      // The rest go once the database is away, however slowly the test's own thread got there.
      while (acknowledged == 3 && !away) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // As the game does: what gets no 202 is sent again, a little later.
      for (int attempt = 0; attempt < 600; ++attempt) {
        const int status = client.put("/v1/runs/" + run, raceUpload(), player.token).status;
        if (status == 202) break;
        if (status == 503) ++unavailable;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ++acknowledged;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  while (acknowledged < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  allowConnections(false);
  away = true;
  EXPECT_TRUE(eventually([&] { return api.get("/v1/health").status == 503; }));
  EXPECT_TRUE(eventually([&] { return unavailable > 0; })) << "an upload came while it was away";
  EXPECT_TRUE(eventually([&] { return saidInLog(verifier, "warning: the database"); }))
      << "the verifier looked for work while it was away";
  allowConnections(true);
  uploads.join();
  EXPECT_EQ(api.get("/v1/health").status, 200);
  EXPECT_EQ(count("runs"), static_cast<int>(tickets.size()));
  for (const auto& [player, run] : tickets) EXPECT_EQ(verdictOf(api, run).value("status", ""), "accepted") << run;
  // Both programs said so once, not once a request or a look at the queue.
  for (ServiceProcess* p : {processes_[0].get(), &verifier}) {
    const std::string log = readBytes(p->log());
    const auto first = log.find("warning: the database");
    EXPECT_NE(first, std::string::npos) << p->log();
    EXPECT_EQ(log.find("warning: the database", first + 1), std::string::npos) << log;
  }
}

TEST_F(ServiceFaults, AVerdictReachedWhileTheDatabaseWasAwayIsCommittedOnceItIsBack) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  ApiClient api(port);
  // Its replay takes two seconds, its lease the default five minutes.
  ServiceProcess& verifier = startVerifier({}, slowBuilds(2), "slow-verifier");
  const Session ace = api.newSession();
  const std::string run = raceTicket(api, ace);
  ASSERT_EQ(api.put("/v1/runs/" + run, raceUpload(), ace.token).status, 202);
  ASSERT_TRUE(eventually([&] { return value("SELECT attempts FROM runs") == "1"; })) << "taken";
  allowConnections(false);
  EXPECT_TRUE(eventually([&] { return saidInLog(verifier, "warning: the database"); }));
  allowConnections(true);
  const nlohmann::json verdict = verdictOf(api, run);
  EXPECT_EQ(verdict.value("status", ""), "accepted") << verdict.dump();
  EXPECT_EQ(value("SELECT attempts FROM runs"), "1") << "committed by the verifier that judged it";
  EXPECT_TRUE(eventually([&] { return api.get("/v1/boards/all/top").body["entries"].size() == 1; }));
}

}  // namespace
}  // namespace cd::server::test
