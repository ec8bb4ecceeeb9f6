// The service's own servers killed with -9 while the service works, on a private PostgreSQL
// and Redis: clients that retry lose nothing the front acknowledged, and the boards' index
// comes back as the database has it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "online/own_servers.h"
#include "online/service_fixture.h"

namespace cd::server::test {
namespace {

class ServiceKills : public ServiceTest {
 protected:
  void SetUp() override {
    servers_ = std::make_unique<OwnServers>();
    ASSERT_TRUE(servers_->started());
    // The fixture's helpers then work on the private pair.
    const char* shared = std::getenv("CITYDRIFT_ONLINE_DIR");
    shared_ = shared ? shared : "";
    setenv("CITYDRIFT_ONLINE_DIR", servers_->folder().c_str(), 1);
    ServiceTest::SetUp();
  }
  void TearDown() override {
    ServiceTest::TearDown();
    database_.reset();
    servers_.reset();
    setenv("CITYDRIFT_ONLINE_DIR", shared_.c_str(), 1);
  }

  /// `count` players, each with a ticket on the recorded race's seed.
  std::vector<std::pair<Session, std::string>> tickets(ApiClient& api, int count) {
    std::vector<std::pair<Session, std::string>> made;
    for (int i = 0; i < count; ++i) {
      const Session player = api.newSession();
      made.emplace_back(player, raceTicket(api, player));
    }
    return made;
  }

  /// Uploads each ticket's race as the game does, sending again what gets no 202 a little
  /// later; each acknowledged run goes to `acknowledged`.
  std::thread uploadsRetried(int port, const std::vector<std::pair<Session, std::string>>& all,
                             std::vector<std::string>& acknowledged, std::atomic<int>& done) {
    return std::thread([this, port, &all, &acknowledged, &done] {
      ApiClient client(port);
      for (const auto& [player, run] : all) {
        for (int attempt = 0; attempt < 600; ++attempt) {
          if (client.put("/v1/runs/" + run, raceUpload(), player.token).status == 202) {
            acknowledged.push_back(run);
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ++done;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }

  static void waitFor(const std::atomic<int>& done, int n) {
    while (done < n) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  /// Each board's players and scores in the index's order, and as PostgreSQL's bests rank them.
  std::pair<std::string, std::string> boardsBothWays(ApiClient& api) {
    std::string listed;
    std::string recorded;
    for (const char* board : {"all", "car0", "car1", "car2", "car3", "car4", "car5"}) {
      const ApiReply top = api.get(std::string("/v1/boards/") + board + "/top?n=100");
      listed += board + std::string(":");
      for (const auto& entry : top.body.value("entries", nlohmann::json::array())) {
        listed += " " + entry.value("player", "") + "=" + std::to_string(entry.value("score", 0));
      }
      listed += "\n";
      recorded += board + std::string(":") +
                  value("SELECT coalesce(string_agg(' ' || player || '=' || score, '' ORDER BY score DESC, player DESC), '')"
                        " FROM bests WHERE board = '" + std::string(board) + "'") +
                  "\n";
    }
    return {listed, recorded};
  }

  std::unique_ptr<OwnServers> servers_;
  std::string shared_;
};

TEST_F(ServiceKills, EveryUploadAcknowledgedOutlivesAKilledDatabaseAndIsJudged) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  startVerifier();
  ApiClient api(port);
  const auto all = tickets(api, 12);
  std::vector<std::string> acknowledged;
  std::atomic<int> done{0};
  std::thread uploads = uploadsRetried(port, all, acknowledged, done);
  waitFor(done, 4);
  ASSERT_TRUE(servers_->kill9("pg/postmaster.pid"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(servers_->script("restart-pg"), 0);
  uploads.join();

  ASSERT_EQ(acknowledged.size(), all.size()) << "every upload got its 202 in the end";
  EXPECT_EQ(count("runs"), static_cast<int>(all.size())) << "each once";
  for (const std::string& run : acknowledged) {
    EXPECT_EQ(verdictOf(api, run).value("status", ""), "accepted") << run;
  }
}

TEST_F(ServiceKills, AKilledRedisComesBackWithTheIndexAsTheDatabaseHasIt) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  startVerifier();
  ApiClient api(port);
  const auto all = tickets(api, 10);
  std::vector<std::string> acknowledged;
  std::atomic<int> done{0};
  std::thread uploads = uploadsRetried(port, all, acknowledged, done);
  waitFor(done, 3);
  ASSERT_TRUE(servers_->kill9("redis.pid"));
  waitFor(done, 6);  // verdicts keep coming while the index is away
  ASSERT_EQ(servers_->script("restart-redis"), 0);
  uploads.join();
  for (const std::string& run : acknowledged) EXPECT_EQ(verdictOf(api, run).value("status", ""), "accepted") << run;
  ASSERT_EQ(count("bests"), 2 * static_cast<int>(all.size())) << "on all and on the car's board";

  // The verifiers' sweep raises what missed the index; then both say the same.
  std::pair<std::string, std::string> boards;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    boards = boardsBothWays(api);
    if (boards.first == boards.second) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_EQ(boards.first, boards.second);
}

}  // namespace
}  // namespace cd::server::test
