#pragma once
// Texts from outside (arguments, script lines) echoed in messages without letting control
// characters reach the terminal.

#include <string>
#include <string_view>

namespace cd::app {

/// Control characters (below 0x20, and 0x7F) as \xNN; every other byte as it is.
std::string escapeControls(std::string_view text);

}  // namespace cd::app
