#pragma once
// Log lines: information, warning and error. They go to the engine's log sinks
// (standard error and the event stream); without a running engine, to standard error.

#include <string_view>

namespace cd {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error", as the event stream and the console spell the level.
const char* levelName(LogLevel level);

class Log {
 public:
  static void info(std::string_view text) { write(LogLevel::Info, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, text); }
  static void error(std::string_view text) { write(LogLevel::Error, text); }
  static void write(LogLevel level, std::string_view text);
};

}  // namespace cd
