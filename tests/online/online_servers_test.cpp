/*
 * Checks that the addresses read from the env file point into the fixture's own folder and that
 * live sockets are there.
 */
#include "online/online_servers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cd::server::test {
namespace {

TEST(OnlineServers, TheFixtureLeftBothSocketsInItsOwnFolder) {
  std::string error;
  const auto servers = onlineServers(error);
  ASSERT_TRUE(servers) << error;
  EXPECT_EQ(servers->database, "host=" + servers->folder + " dbname=citydrift user=postgres");
  EXPECT_EQ(servers->redis, servers->folder + "/redis.sock");
  EXPECT_TRUE(std::filesystem::is_socket(servers->redis));
  // PostgreSQL names its socket after the port, here its default.
  EXPECT_TRUE(std::filesystem::is_socket(servers->folder + "/.s.PGSQL.5432"));
}

}  // namespace
}  // namespace cd::server::test
