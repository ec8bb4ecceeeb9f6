/*
 * Stands in for a game-services backend on the local machine. Calls are reported as events, and
 * scores and progress go to the database inside the call itself. Sign-in, score and progress
 * answers are queued by later() and run by beginFrame(), so a callback does not run inside the
 * call that asked for it. Sign-in is the gate for the rest: until its answer has been delivered in
 * Ok mode, reports are refused and screens stay closed.
 */
#include "engine/sandbox/local_game_services.h"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/core/clock.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

// Float frame times add up to a hair under the half second they stand for.
constexpr double dueSlack = 1e-9;

std::string loginName() {
  // getpwuid gives null when the user id has no account entry, and its result sits in storage that
  // later calls may overwrite, so the name is returned as a string copy.
  if (const passwd* account = getpwuid(getuid()); account && account->pw_name && account->pw_name[0] != '\0') {
    return account->pw_name;
  }
  return "Player";
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  // The text takes 20 characters and a terminator, well inside the buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

LocalGameServices::LocalGameServices(Mode mode, const std::optional<std::string>& dataFolder)
    : mode_(mode),
      database_(dataFolder ? ServicesDatabase::open(*dataFolder) : ServicesDatabase::openMemory()),
      playerName_(loginName()) {}

LocalGameServices* LocalGameServices::current() {
  // The cast gives nullptr both when there is no current backend and when it is of another type.
  return dynamic_cast<LocalGameServices*>(GameServicesBackend::current());
}

void LocalGameServices::enableDebugLogging() {
  emitCall("enableDebugLogging");
  debugLogging_ = true;
}

void LocalGameServices::activate() {
  emitCall("activate");
  activated_ = true;
}

void LocalGameServices::setDefaultLeaderboard(const std::string& leaderboardId) {
  emitCall("setDefaultLeaderboard", {{"leaderboardIdGiven", !leaderboardId.empty()}});
  defaultLeaderboardId_ = leaderboardId;
}

void LocalGameServices::authenticateLocalPlayer(std::function<void(bool)> onDone) {
  emitCall("authenticateLocalPlayer");
  // The queued closure holds a bare this pointer; it lives in this object's own pending_, so it is
  // not run after the object is gone.
  later(signInDelay, [this, onDone = std::move(onDone)] {
    const bool success = mode_ == Mode::Ok;
    // Set before onDone runs, so that the callback can already report a score or open a screen.
    if (success) signedIn_ = true;
    emitCall("onAuthenticated", {{"success", success}});
    debugLog(success ? "local player signed in" : "sign-in failed");
    if (onDone) onDone(success);
  });
}

bool LocalGameServices::isLocalPlayerAuthenticated() {
  emitCall("isLocalPlayerAuthenticated", {{"result", signedIn_}});
  return signedIn_;
}

void LocalGameServices::reportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> onDone) {
  emitCall("reportScore", {{"score", score}, {"leaderboardIdGiven", !leaderboardId.empty()}});
  // Sign-in is judged at the time of the call: a score reported 0.2 seconds after the sign-in
  // request is refused, even though its own callback may come after the sign-in succeeds.
  const ScoreReport report = signedIn_ && !leaderboardId.empty()
                                 ? database_->addScore({leaderboardId, score, playerName_, utcNow()})
                                 : ScoreReport::NotWritten;
  // A score below the player's best was reported all the same, as a server would take it.
  const bool kept = report != ScoreReport::NotWritten;
  later(0.0, [this, kept, report, score, onDone = std::move(onDone)] {
    emitCall("onScoreReported", {{"success", kept}});
    debugLog(report == ScoreReport::Added ? fmt::format("score {} kept", score)
             : report == ScoreReport::Outranked
                 ? fmt::format("score {} is below the player's {} best; not listed", score, ServicesDatabase::bestKept)
                 : std::string("score not kept"));
    if (onDone) onDone(kept);
  });
}

void LocalGameServices::reportProgress(const std::string& achievementId, double progress,
                                       std::function<void(bool)> onDone) {
  // Tested before the clamp because comparisons with NaN are false, so std::clamp would hand NaN
  // through.
  const bool valid = !std::isnan(progress);
  // JSON has no NaN; an invalid progress shows as null.
  emitCall("reportProgress", {{"achievementIdGiven", !achievementId.empty()},
                              {"progress", valid ? JsonEvent(progress) : JsonEvent(nullptr)}});
  const double clamped = valid ? std::clamp(progress, 0.0, 100.0) : 0.0;
  // The database is touched only when the earlier conditions hold. Progress below the stored value
  // still counts as kept: 40 after 60 leaves 60 and answers true.
  const bool kept =
      signedIn_ && valid && !achievementId.empty() && database_->raiseProgress(achievementId, clamped, utcNow());
  later(0.0, [this, kept, onDone = std::move(onDone)] {
    emitCall("onProgressReported", {{"success", kept}});
    debugLog(kept ? "achievement progress kept" : "achievement progress not kept");
    if (onDone) onDone(kept);
  });
}

void LocalGameServices::showLeaderboardUI() { showScreen("showLeaderboardUI", "leaderboard", Screen::Leaderboard); }

void LocalGameServices::showAchievementsUI() { showScreen("showAchievementsUI", "achievements", Screen::Achievements); }

std::vector<ScoreRow> LocalGameServices::defaultLeaderboard() const { return leaderboard(defaultLeaderboardId_); }

std::vector<ScoreRow> LocalGameServices::leaderboard(const std::string& leaderboardId) const {
  return database_->scores(leaderboardId);
}

std::vector<AchievementRow> LocalGameServices::achievements() const { return database_->achievements(); }

void LocalGameServices::beginFrame() {
  // Without a runtime there is no clock to compare with, so the answers stay queued.
  if (!runtime() || pending_.empty()) return;
  const double now = runtime()->clock().unscaledTime();
  // Take what is due first: a callback may ask again, and that answer belongs to a later frame.
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    if (p.due > now + dueSlack) return false;
    due.push_back(std::move(p));
    return true;
  });
  // One long frame can release answers queued out of due order: a sign-in asked at 10.0 is due at
  // 10.5, a score reported at 10.2 is due at 10.2 and goes first. Equal times keep their request
  // order.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (Pending& p : due) p.deliver();
}

void LocalGameServices::later(double delay, std::function<void()> deliver) {
  const double now = runtime() ? runtime()->clock().unscaledTime() : 0.0;
  pending_.push_back({now + delay, std::move(deliver)});
}

void LocalGameServices::debugLog(std::string_view text) {
  if (debugLogging_) Log::info(fmt::format("game services: {}", text));
}

void LocalGameServices::showScreen(const char* call, const char* name, Screen screen) {
  emitCall(call);
  // The call event above is emitted even when the player is not signed in and nothing opens.
  if (signedIn_) openScreen(screen, name);
}

std::optional<LocalGameServices::Mode> parseServicesMode(std::string_view word) {
  // The match is exact and case-sensitive, so "OK" gives nullopt.
  if (word == "ok") return LocalGameServices::Mode::Ok;
  if (word == "fail") return LocalGameServices::Mode::Fail;
  return std::nullopt;
}

}  // namespace cd::engine
