/*
 * Starts a handler process per address and remembers its pid until a later call reaps it.
 */
#include "engine/core/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

extern char** environ;

namespace cd::engine {

namespace {
std::vector<pid_t>& handlers() {
  static std::vector<pid_t> pids;
  return pids;
}

void reapEnded() {
  std::erase_if(handlers(), [](pid_t pid) {
    int status = 0;
    // Zero means still running; a reaped pid or an error drops the entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}
}  // namespace

bool openWithSystemHandler(const std::string& address) {
  reapEnded();
  std::string program = "xdg-open";
  std::string argument = address;
  // argv needs writable strings, hence the local copies.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  handlers().push_back(pid);
  return true;
}

}  // namespace cd::engine
