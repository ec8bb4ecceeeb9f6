#pragma once
// Reading a file the program is handed that must be small (a script, a race recording, a
// ghost): only a regular file, and never more of it than its limit, so a device, a FIFO or a
// huge file can neither hang the program nor exhaust its memory.

#include <cstdint>
#include <optional>
#include <string>

namespace cd::app {

/// Why readRegularFile read nothing.
struct FileFault {
  enum class Kind { Missing, Unreadable, NotRegular, TooLarge };
  Kind kind = Kind::Unreadable;
  std::string systemText;  ///< the system's own words, for Missing and Unreadable
};

/// The bytes of a regular file of at most `limit` bytes, or nothing with the reason in `fault`.
std::optional<std::string> readRegularFile(const std::string& path, std::uintmax_t limit, FileFault& fault);

/// readRegularFile with a one-line reason naming the file in quotes; `tooLarge` follows the
/// name when the file holds more than `limit` bytes.
std::optional<std::string> readSmallFile(const std::string& path, std::uintmax_t limit, const std::string& tooLarge,
                                         std::string& error);

}  // namespace cd::app
