/*
 * Sends a log line to the current runtime, or to standard error when there is none.
 */
#include "platform/log.h"

#include <cstdio>
#include <string>

#include "engine/core/runtime.h"

namespace cd {

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  if (auto* runtime = engine::Runtime::current()) {
    runtime->log(level, text);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // A view need not end in a null character, so the precision bounds the print to its length.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace cd
