/*
 * Reads a command line in two steps: parseFlags sorts the arguments into a map of names and texts,
 * then wholeFlag and textFlag each take one value out of it and check it. parseListen splits an
 * address and needs no map. A failure comes back as nothing, with a one-line error.
 */
#include "server/program_flags.h"

#include <algorithm>
#include <cstdlib>

namespace cd::server {

namespace {

/// The text in quotes, printable ASCII only, so that an argument cannot break its line.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  // A newline becomes '?'. Bytes above 0x7f fail as well, whether char is signed or not.
  for (const char c : text) out += c >= 0x20 && c < 0x7f ? c : '?';
  return out + "\"";
}

bool wholeNumber(const std::string& text, std::int64_t& value) {
  // Eighteen digits always fit in 64 bits, so stoll cannot throw. Signs are refused.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoll(text);
  return true;
}

}  // namespace

std::optional<Flags> parseFlags(const std::vector<std::string>& args, const std::vector<std::string>& names,
                                std::string& error) {
  Flags flags;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Parsing goes on, so a later bad argument still fails.
    if (arg == "--help" || arg == "-h") {
      flags.help = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      error = "unexpected argument " + quoted(arg) + " (see --help)";
      return std::nullopt;
    }
    const auto equals = arg.find('=');
    // For "--port=80" the equals sign is at 6, so 4 characters from position 2 give "port".
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      error = "unknown flag " + quoted("--" + name) + " (see --help)";
      return std::nullopt;
    }
    if (flags.values.count(name)) {
      error = "--" + name + " is given twice";
      return std::nullopt;
    }
    if (equals != std::string::npos) {
      flags.values[name] = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, even with leading dashes.
      flags.values[name] = args[++i];
    } else {
      error = "--" + name + " needs a value";
      return std::nullopt;
    }
  }
  return flags;
}

std::optional<std::int64_t> wholeFlag(const Flags& flags, const std::string& name, std::int64_t fallback,
                                      std::int64_t least, std::int64_t most, std::string& error) {
  const auto it = flags.values.find(name);
  // The fallback is not held to the range.
  if (it == flags.values.end()) return fallback;
  std::int64_t value = 0;
  if (!wholeNumber(it->second, value) || value < least || value > most) {
    error = "--" + name + " needs a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
            ", not " + quoted(it->second);
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> textFlag(const Flags& flags, const std::string& name, const char* environment,
                                    std::string& error) {
  const auto it = flags.values.find(name);
  const char* fromEnvironment = environment ? std::getenv(environment) : nullptr;
  // A flag given as empty still hides the environment, and is then refused.
  const std::string text = it != flags.values.end() ? it->second : fromEnvironment ? fromEnvironment : "";
  if (text.empty()) {
    error = "--" + name + " is needed" + (environment ? std::string(" (or ") + environment + " set)" : "");
    return std::nullopt;
  }
  return text;
}

std::optional<ListenAddress> parseListen(const std::string& text, std::string& error) {
  // The last colon splits, so "::1:8080" gives host "::1" and port 8080.
  const auto colon = text.rfind(':');
  std::int64_t port = 0;
  if (colon == std::string::npos || colon == 0 || !wholeNumber(text.substr(colon + 1), port) || port > 65535) {
    error = "--listen needs HOST:PORT (port 0 picks a free one), not " + quoted(text);
    return std::nullopt;
  }
  return ListenAddress{text.substr(0, colon), static_cast<int>(port)};
}

}  // namespace cd::server
