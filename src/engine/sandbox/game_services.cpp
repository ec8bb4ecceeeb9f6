/*
 * Forwards the game's calls for scores, achievements and sign-in to whichever backend is current,
 * and does nothing when there is none.
 */
#include "platform/game_services.h"

#include <utility>

#include "engine/sandbox/game_services_backend.h"

namespace cd {

namespace {
// Asked anew on each call and not kept, because the current backend changes as backends are made
// and destroyed.
engine::GameServicesBackend* backend() { return engine::GameServicesBackend::current(); }
}  // namespace

void GameServices::enableDebugLogging() {
  if (auto* services = backend()) services->enableDebugLogging();
}

void GameServices::activate() {
  if (auto* services = backend()) services->activate();
}

void GameServices::setDefaultLeaderboard(const std::string& leaderboardId) {
  if (auto* services = backend()) services->setDefaultLeaderboard(leaderboardId);
}

// Without a backend onDone is dropped uncalled, as in the two report calls below, so a caller
// can't count on an answer.
void GameServices::authenticateLocalPlayer(std::function<void(bool)> onDone) {
  if (auto* services = backend()) services->authenticateLocalPlayer(std::move(onDone));
}

bool GameServices::isLocalPlayerAuthenticated() {
  auto* services = backend();
  // No backend reads as not signed in.
  return services && services->isLocalPlayerAuthenticated();
}

void GameServices::reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> onDone) {
  if (auto* services = backend()) services->reportScore(score, leaderboardId, std::move(onDone));
}

void GameServices::reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) {
  if (auto* services = backend()) services->reportProgress(achievementId, progress, std::move(onDone));
}

void GameServices::showLeaderboardUI() {
  if (auto* services = backend()) services->showLeaderboardUI();
}

void GameServices::showAchievementsUI() {
  if (auto* services = backend()) services->showAchievementsUI();
}

void GameServices::setPlayerName(const std::string& name) {
  if (auto* services = backend()) services->setPlayerName(name);
}

}  // namespace cd
