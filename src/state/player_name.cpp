/*
 * Checks, loads and stores the player's chosen name; load and choose both go through isValid, so a
 * damaged entry counts as no name.
 */
#include "state/player_name.h"

#include "platform/game_services.h"
#include "state/save_helper.h"

namespace cd {

bool PlayerName::isValid(std::string_view name) {
  if (name.empty() || name.size() > longest || name.front() == ' ' || name.back() == ' ') return false;
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes above 0x7f are negative and fail the first test.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

std::optional<std::string> PlayerName::load() {
  std::string name = SaveHelper::LoadString(entry, "");
  if (!isValid(name)) return std::nullopt;
  return name;
}

bool PlayerName::choose(const std::string& name) {
  if (!isValid(name)) return false;
  SaveHelper::SaveString(entry, name);
  GameServices::setPlayerName(name);
  return true;
}

}  // namespace cd
