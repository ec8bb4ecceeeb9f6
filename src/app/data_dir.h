#pragma once
// Where the player's data folder is.

#include <optional>
#include <string>

namespace cd::app {

/// The folder given on the command line, else $XDG_DATA_HOME/citydrift, else
/// $HOME/.local/share/citydrift; nothing when none of them is known.
std::optional<std::string> dataFolder(const std::optional<std::string>& commandLine);

}  // namespace cd::app
