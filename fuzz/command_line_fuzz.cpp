// The command-line parser on any arguments (the input split at NUL bytes): it must not crash,
// a refusal is one clear line, and what it accepts is something a run can use as it stands.

#include <cmath>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_target.h"

namespace {

using cd::app::Options;
using cd::fuzz::require;

// Splits at each NUL and keeps empty pieces, so n NULs give n + 1 arguments: "a\0\0b" becomes "a",
// "" and "b". Empty input gives no arguments at all, not one empty argument.
std::vector<std::string> arguments(const std::string& input) {
  std::vector<std::string> args;
  if (input.empty()) return args;
  std::size_t start = 0;
  for (std::size_t nul = input.find('\0'); nul != std::string::npos; nul = input.find('\0', start)) {
    args.push_back(input.substr(start, nul - start));
    start = nul + 1;
  }
  // The piece after the last NUL has no NUL to end it. When the input ends in a NUL, start equals
  // the size, which substr allows, and the last argument is empty.
  args.push_back(input.substr(start));
  return args;
}

bool printable(const std::string& text) {
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
    // would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

void requireUsable(const Options& o) {
  require(std::isfinite(o.dt) && o.dt > 0.0f && o.dt <= 0.333f, "the frame time is above 0 and at most 0.333 s");
  require(!o.frames || *o.frames >= 0, "a frame limit is not negative");
  if (o.seconds) {
    require(std::isfinite(*o.seconds) && *o.seconds >= 0, "a time limit is a number of seconds");
    // Divided as doubles: 10 s at a frame time of 0.02 s is about 500 frames. A tiny frame time
    // can push even a modest limit past 2^63.
    require(*o.seconds / static_cast<double>(o.dt) < 0x1p63, "a time limit comes to a frame count that fits 64 bits");
  }
  require(o.screenWidth > 0 && o.screenWidth <= 65535 && o.screenHeight > 0 && o.screenHeight <= 65535,
          "the screen size is within 1..65535 pixels");
  // Negative zero passes the >= 0 test, so signbit is what rules it out.
  require(std::isfinite(o.dpi) && o.dpi >= 0.0f && !std::signbit(o.dpi) && o.dpi <= 10000.0f,
          "the dpi is 0 (none) or positive, at most 10000");
  require(!o.dataDir || !o.dataDir->empty(), "a data folder has a name");
  require(!o.eventsPath || !o.eventsPath->empty(), "an events file has a name");
  require(!o.scriptPath || !o.scriptPath->empty(), "a script file has a name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = cd::app::parseCommandLine(arguments(std::string(reinterpret_cast<const char*>(data), size)));
  if (parsed.error.empty()) {
    requireUsable(parsed.options);
  } else {
    require(printable(parsed.error), "a refusal is one line without control characters");
  }
  return 0;
}
