#pragma once
// A private PostgreSQL and Redis of a test's own (tools/online_db.sh), for tests that kill
// them: the fixture's serve the other tests.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "server/session_token.h"

namespace cd::server::test {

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

}  // namespace cd::server::test
