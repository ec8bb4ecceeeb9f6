#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "online/online_servers.h"
#include "server/board_index.h"
#include "server/run_store.h"
#include "server/session_token.h"

namespace cd::server::test {
namespace {

// Servers of this test's own, since it kills them: the fixture's serve the other tests.
class OwnServers {
 public:
  OwnServers() : folder_("/tmp/cd-kill-" + newToken().value_or("").substr(0, 8)) {
    started_ = script("start") == 0;
  }
  ~OwnServers() { script("stop"); }
  OwnServers(const OwnServers&) = delete;
  OwnServers& operator=(const OwnServers&) = delete;

  bool started() const { return started_; }
  const std::string& folder() const { return folder_; }
  int script(const std::string& command) const {
    return std::system((std::string(CITYDRIFT_ONLINE_DB) + " " + command + " " + folder_).c_str());
  }

  /// Kills the process whose pid is the first line of `pidFile` in the folder, and waits until it is gone.
  bool kill9(const std::string& pidFile) const {
    std::ifstream in(folder_ + "/" + pidFile);
    pid_t pid = 0;
    if (!(in >> pid) || pid <= 0 || ::kill(pid, SIGKILL) != 0) return false;
    for (int i = 0; i < 1000 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ::kill(pid, 0) != 0;
  }

 private:
  std::string folder_;
  bool started_ = false;
};

TEST(ServerRestart, WhatWasAcknowledgedOutlivesAKillAndTheClientsCarryOn) {
  const OwnServers servers;
  ASSERT_TRUE(servers.started());
  std::string error;
  const auto found = onlineServersIn(servers.folder(), error);
  ASSERT_TRUE(found) << error;
  auto store = RunStore::connect(found->database, error);
  ASSERT_TRUE(store && store->migrate(error)) << error;
  auto index = BoardIndex::connect(found->redis, error);
  ASSERT_TRUE(index) << error;
  const auto session = store->registerPlayer(error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(index->raise({Best{.board = "all", .player = session->player, .name = {}, .score = 5, .runId = {}, .car = 0}},
                           error))
      << error;

  ASSERT_TRUE(servers.kill9("pg/postmaster.pid"));
  ASSERT_TRUE(servers.kill9("redis.pid"));
  EXPECT_FALSE(store->healthy());
  EXPECT_EQ(index->rank("all", session->player), std::nullopt);
  ASSERT_EQ(servers.script("restart-pg"), 0);
  ASSERT_EQ(servers.script("restart-redis"), 0);

  EXPECT_TRUE(store->healthy());
  EXPECT_EQ(store->playerOfToken(session->token), session->player);
  EXPECT_EQ(index->rank("all", session->player), 1);
}

}  // namespace
}  // namespace cd::server::test
