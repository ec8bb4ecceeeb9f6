#pragma once
// Numbers typed on the command line or in a script: the whole text, in the C locale, with
// nothing before or after it.

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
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

/// A frame time in seconds, checked as the float the engine steps with: 0.0001 to 0.333.
inline std::optional<float> parseFrameTime(std::string_view text) {
  constexpr float minFrameTime = 0.0001f;
  constexpr float maxFrameTime = 0.333f;
  double seconds = 0;
  if (!parseFinite(text, seconds) || std::fabs(seconds) > static_cast<double>(std::numeric_limits<float>::max())) {
    return std::nullopt;
  }
  const auto f = static_cast<float>(seconds);
  if (!(f >= minFrameTime) || !(f <= maxFrameTime)) return std::nullopt;
  return f;
}

}  // namespace cd::app
