#pragma once
// The game-services SDK: sign-in of the local player, leaderboards and achievements.

#include <cstdint>
#include <functional>
#include <string>

namespace cd {

/// Every operation returns at once and reaches the engine's current game-services
/// backend; completions come later through the callbacks, on the main thread. With no
/// backend nothing happens: no callback is ever called and nobody is signed in.
/// Main thread only.
class GameServices {
 public:
  static void enableDebugLogging();
  /// Makes the SDK the game's social platform.
  static void activate();
  /// The leaderboard that showLeaderboardUI() opens on.
  static void setDefaultLeaderboard(const std::string& leaderboardId);
  static void authenticateLocalPlayer(std::function<void(bool success)> onDone);
  static bool isLocalPlayerAuthenticated();
  static void reportScore(std::int64_t score, const std::string& leaderboardId,
                          std::function<void(bool success)> onDone);
  /// progress runs from 0 to 100 (complete).
  static void reportProgress(const std::string& achievementId, double progress,
                             std::function<void(bool success)> onDone);
  static void showLeaderboardUI();
  static void showAchievementsUI();
  /// The name the player chose to be listed under, given at launch and whenever it changes;
  /// a backend that lists players by their account's name ignores it.
  static void setPlayerName(const std::string& name);
};

}  // namespace cd
