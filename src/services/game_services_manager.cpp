/*
 * Sign-in prepares the SDK, names the default leaderboard, then sends the request, whose answer
 * comes back through one of the two static events. A score travels by two independent calls,
 * PostToLeaderboard for the ranking and ScoreAchievements for the thresholds; neither triggers the
 * other.
 */
#include "services/game_services_manager.h"

#include <cstdint>

#include "platform/game_services.h"
#include "platform/log.h"
#include "services/game_services_ids.h"

namespace cd {

GameServicesManager::GameServicesManager() : defaultLeaderBoardID(GameServicesIds::leaderboard_scores) {}

GameServicesManager& GameServicesManager::Instance() {
  static GameServicesManager sInstance;
  return sInstance;
}

void GameServicesManager::Authenticate() {
  // The flag covers the time between request and answer, when the SDK does not yet report the
  // player as signed in.
  if (Authenticated() || mAuthenticating) {
    Log::warning("Ignoring repeated call to Authenticate().");
    return;
  }
  GameServices::enableDebugLogging();
  GameServices::activate();
  GameServices::setDefaultLeaderboard(defaultLeaderBoardID);
  // Set before the request: if the SDK answered within the call, setting it afterwards would leave
  // it true and block later attempts.
  mAuthenticating = true;
  GameServices::authenticateLocalPlayer([this](bool success) {
    // Cleared before the events are raised, so a handler may call Authenticate() again at once.
    mAuthenticating = false;
    if (success) {
      authenticateSuccess.raise();
    } else {
      authenticateFailed.raise();
    }
  });
}

bool GameServicesManager::Authenticated() const { return GameServices::isLocalPlayerAuthenticated(); }

void GameServicesManager::SignOut() {}

void GameServicesManager::ShowLeaderboardUI() {
  if (Authenticated()) GameServices::showLeaderboardUI();
}

void GameServicesManager::ShowAchievementsUI() {
  if (Authenticated()) GameServices::showAchievementsUI();
}

void GameServicesManager::PostToLeaderboard(int score) {
  if (!Authenticated()) return;
  // The result is ignored, so a report that fails is not retried.
  GameServices::reportScore(static_cast<std::int64_t>(score), defaultLeaderBoardID, [](bool) {});
}

void GameServicesManager::UnlockAchievement(const std::string& achId) {
  if (!Authenticated()) return;
  GameServices::reportProgress(achId, 100.0, [](bool) {});
}

void GameServicesManager::ScoreAchievements(int score) {
  // Thresholds rise, so the first one missed ends the search. A score of 120000 unlocks 10000,
  // 50000 and 100000, then stops at 200000. Nothing records earlier unlocks: the lower ones are
  // sent again with each such score.
  if (score < 10000) return;
  UnlockAchievement(GameServicesIds::achievement_score_10000_points);
  if (score < 50000) return;
  UnlockAchievement(GameServicesIds::achievement_score_50000_points);
  if (score < 100000) return;
  UnlockAchievement(GameServicesIds::achievement_score_100000_points);
  if (score < 200000) return;
  UnlockAchievement(GameServicesIds::achievement_score_200000_points);
  if (score >= 500000) UnlockAchievement(GameServicesIds::achievement_score_500000_points);
}

}  // namespace cd
