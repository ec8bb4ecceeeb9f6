#include "app/data_dir.h"

#include <cstdlib>

namespace cd::app {

std::optional<std::string> dataFolder(const std::optional<std::string>& commandLine) {
  if (commandLine) return *commandLine;
  // An XDG path must be absolute to count; a relative one is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/citydrift";
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
    return std::string(home) + "/.local/share/citydrift";
  return std::nullopt;
}

}  // namespace cd::app
