#pragma once
// The private PostgreSQL and Redis the ctest fixture online_db started for this build
// (tools/online_db.sh), as its folder's env file names them.

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace cd::server::test {

struct OnlineServers {
  std::string folder;
  std::string database;  ///< a libpq connection string
  std::string redis;     ///< Redis's unix socket
};

/// The servers online_db.sh started in `folder`; nothing, with why, when it did not.
inline std::optional<OnlineServers> onlineServersIn(const std::string& folder, std::string& error) {
  OnlineServers servers{.folder = folder, .database = {}, .redis = {}};
  std::ifstream env(servers.folder + "/env");
  std::string line;
  while (std::getline(env, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (key == "CITYDRIFT_DATABASE") servers.database = line.substr(equals + 1);
    if (key == "CITYDRIFT_REDIS") servers.redis = line.substr(equals + 1);
  }
  if (servers.database.empty() || servers.redis.empty()) {
    error = servers.folder + "/env does not name both servers: did online_db.sh start fail?";
    return std::nullopt;
  }
  return servers;
}

/// Nothing, with why, when the fixture did not run (CITYDRIFT_ONLINE_DIR unset) or failed.
inline std::optional<OnlineServers> onlineServers(std::string& error) {
  const char* folder = std::getenv("CITYDRIFT_ONLINE_DIR");
  if (folder == nullptr || *folder == '\0') {
    error = "CITYDRIFT_ONLINE_DIR is not set: run these tests through ctest (fixture online_db)";
    return std::nullopt;
  }
  return onlineServersIn(folder, error);
}

}  // namespace cd::server::test
