#pragma once
// The service programs' command lines: --NAME VALUE or --NAME=VALUE for each name a program
// knows, and --help. What is wrong gets one line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cd::server {

struct Flags {
  std::map<std::string, std::string> values;  ///< by name, without the dashes
  bool help = false;
};

/// The arguments after the program's name; nothing, with a one-line error, for an argument
/// that is no flag of `names`, a flag given twice, or one without its value.
std::optional<Flags> parseFlags(const std::vector<std::string>& args, const std::vector<std::string>& names,
                                std::string& error);

/// A whole-number flag from `least` to `most`, `fallback` when not given; nothing, with a
/// one-line error, otherwise.
std::optional<std::int64_t> wholeFlag(const Flags& flags, const std::string& name, std::int64_t fallback,
                                      std::int64_t least, std::int64_t most, std::string& error);

/// A flag's text, else the environment variable's; nothing, with a one-line error, when
/// neither is given or the text is empty.
std::optional<std::string> textFlag(const Flags& flags, const std::string& name, const char* environment,
                                    std::string& error);

struct ListenAddress {
  std::string host;
  int port = 0;  ///< 0: any free port
};

/// "HOST:PORT"; nothing, with a one-line error, for anything else.
std::optional<ListenAddress> parseListen(const std::string& text, std::string& error);

}  // namespace cd::server
