#pragma once
// What the API takes from outside, checked before anything else sees it: ids, session tokens,
// player names, board names and counts in a query.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cd::server {

/// A player or run id: 32 lowercase hex digits.
bool isId(std::string_view text);
/// A session token as the service hands them out: 64 lowercase hex digits.
bool isToken(std::string_view text);
/// 1 to 16 printable ASCII characters, not starting or ending in a space.
bool isPlayerName(std::string_view text);
/// "all" (every car) or "car0" to "car5".
bool isBoardName(std::string_view text);
/// The board of car `car` (0 to 5).
std::string carBoard(int car);

/// A count from a query: nothing given is `fallback`; nothing at all for anything but a
/// whole decimal number from `least` to `most`.
std::optional<int> countParameter(const std::string* given, int fallback, int least, int most);

}  // namespace cd::server
