#pragma once
// Reading a script file: a regular file of at most 1 MiB.

#include <cstddef>
#include <optional>
#include <string>

namespace cd::app {

inline constexpr std::size_t maxScriptBytes = 1024 * 1024;

/// The file's text, or nothing with a one-line reason in error.
std::optional<std::string> readScriptFile(const std::string& path, std::string& error);

}  // namespace cd::app
