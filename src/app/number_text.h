#pragma once
// Numbers typed on the command line or in a script: the whole text, in the C locale, with
// nothing before or after it.

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace cd::app {

/// A whole number of type T; false for anything else, an out-of-range value included.
template <class T>
bool parseWhole(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

/// A finite decimal number (point and exponent allowed); false for inf, nan and overflow.
inline bool parseFinite(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace cd::app
