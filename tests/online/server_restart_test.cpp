/*
 * Kills PostgreSQL and Redis with SIGKILL after each has acknowledged a write, restarts them, and
 * checks that the data is still there. The same store and index objects are used throughout, so it
 * also shows that they reconnect by themselves.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "online/online_servers.h"
#include "online/own_servers.h"
#include "server/board_index.h"
#include "server/run_store.h"
#include "server/session_token.h"

namespace cd::server::test {
namespace {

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
  // While the servers are down, calls report failure in their return values and do not throw. They
  // also make both clients meet the broken connection before the restart.
  EXPECT_FALSE(store->healthy());
  EXPECT_EQ(index->rank("all", session->player), std::nullopt);
  ASSERT_EQ(servers.script("restart-pg"), 0);
  ASSERT_EQ(servers.script("restart-redis"), 0);

  EXPECT_TRUE(store->healthy());
  EXPECT_EQ(store->playerOfToken(session->token), session->player);
  // Ranks count from 1, and this is the one player raised.
  EXPECT_EQ(index->rank("all", session->player), 1);
}

}  // namespace
}  // namespace cd::server::test
