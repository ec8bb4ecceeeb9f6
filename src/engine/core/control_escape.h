#pragma once
// Texts from outside (arguments, script lines, paths, stored values) echoed in messages and
// listings without letting control characters reach the terminal or split a line.

#include <string>
#include <string_view>

namespace cd::engine {

/// Control characters (below 0x20, and 0x7F) as \xNN; every other byte as it is.
std::string escapeControls(std::string_view text);
/// Every byte outside printable ASCII (tabs, newlines and UTF-8 among them) as \xNN.
std::string escapeForDisplay(std::string_view text);
/// The text in double quotes, its control characters escaped.
std::string inQuotes(std::string_view text);

}  // namespace cd::engine
