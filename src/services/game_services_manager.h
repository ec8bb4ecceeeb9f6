#pragma once
// The game's one gateway to the game-services SDK: sign-in, the score leaderboard and
// the score achievements.

#include <string>

#include "platform/events.h"

namespace cd {

using GameServicesAuthenticateFailedHandler = Event<>::Function;
using GameServicesAuthenticateSuccessHandler = Event<>::Function;

/// Whether the player is signed in is never kept here: Authenticated() asks the SDK each
/// time, and every operation but sign-in is skipped silently while nobody is signed in.
/// Main thread only; the SDK answers sign-in on the main thread too.
class GameServicesManager {
 public:
  /// Raised when a sign-in attempt fails or succeeds.
  static inline Event<> authenticateFailed;
  static inline Event<> authenticateSuccess;

  /// The single instance, made at first use and kept until the program ends.
  static GameServicesManager& Instance();

  GameServicesManager(const GameServicesManager&) = delete;
  GameServicesManager& operator=(const GameServicesManager&) = delete;

  /// Starts sign-in, unless the player is signed in or a sign-in is outstanding.
  void Authenticate();
  bool Authenticated() const;
  bool Authenticating() const { return mAuthenticating; }
  /// Whether the player is signed in does not change.
  void SignOut();
  void ShowLeaderboardUI();
  void ShowAchievementsUI();
  /// Reports the score to the default leaderboard; nothing is kept for later when nobody
  /// is signed in.
  void PostToLeaderboard(int score);
  void UnlockAchievement(const std::string& achId);
  /// Unlocks every score achievement that score reaches.
  void ScoreAchievements(int score);

 private:
  GameServicesManager();

  bool mAuthenticating = false;
  std::string defaultLeaderBoardID;
};

}  // namespace cd
