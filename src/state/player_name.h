#pragma once
// The name the player chose to be listed under on the online leaderboard (not their account's
// login name): 1 to 16 printable ASCII characters, not starting or ending in a space. Kept with
// the settings under an entry of its own, written only once the player has chosen one.

#include <optional>
#include <string>
#include <string_view>

namespace cd {

struct PlayerName {
  static constexpr const char* entry = "playerName";
  static constexpr std::size_t longest = 16;

  static bool isValid(std::string_view name);
  /// The chosen name; nothing before one was chosen, or when the stored one is not valid.
  static std::optional<std::string> load();
  /// Stores the name and hands it to the game services; false (nothing changes) when it is not valid.
  static bool choose(const std::string& name);
};

}  // namespace cd
