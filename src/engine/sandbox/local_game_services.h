#pragma once
// Area sandbox/: local stand-ins for the outside services that no machine here reaches,
// with the real SDKs' contracts: the rewarded-video ad network (ads.h) and the game services
// (this header). What they show over the game is drawn by ui/sandbox_screens.h.
//
// The local stand-in for a game-services server: sign-in that succeeds or fails after a
// realistic delay, a leaderboard and achievements kept in the data folder, and screens.
// Every call in and every callback out is reported on the event stream as an "sdk"
// event; identifiers are never printed, only whether one was given.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/sandbox/game_services_backend.h"
#include "engine/store/services_database.h"

namespace cd::engine {

class LocalGameServices final : public GameServicesBackend {
 public:
  enum class Mode { Ok, Fail };

  /// Unscaled seconds from a sign-in request to its answer.
  static constexpr double signInDelay = 0.5;

  /// Becomes the current backend (game_services_backend.h); scores and progress go to
  /// dataFolder/services.sqlite, or to memory when there is no folder.
  LocalGameServices(Mode mode, const std::optional<std::string>& dataFolder);

  /// The current backend when it is a local one, or nullptr.
  static LocalGameServices* current();

  void enableDebugLogging() override;
  void activate() override;
  void setDefaultLeaderboard(const std::string& leaderboardId) override;
  /// Answers signInDelay unscaled seconds later at the start of a frame: success in Ok
  /// mode (the player then stays signed in for the rest of the run), failure in Fail mode.
  void authenticateLocalPlayer(std::function<void(bool)> onDone) override;
  bool isLocalPlayerAuthenticated() override;
  /// Writes the score at once when the player is signed in and the leaderboard is named;
  /// the callback comes at the start of the next frame and says whether it was taken. One
  /// below the player's ServicesDatabase::bestKept best on that leaderboard is taken, not listed.
  void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> onDone) override;
  /// Like reportScore; progress is clamped to 0 .. 100 and the stored progress never goes down.
  void reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) override;
  /// Opens the screen and emits a "screen" event when the player is signed in.
  void showLeaderboardUI() override;
  void showAchievementsUI() override;
  /// Scores are kept under the login name: a chosen name changes nothing here.
  void setPlayerName(const std::string&) override {}

  /// The default leaderboard's scores, best first (for its screen).
  std::vector<ScoreRow> defaultLeaderboard() const;
  std::vector<ScoreRow> leaderboard(const std::string& leaderboardId) const;
  std::vector<AchievementRow> achievements() const override;
  /// The name scores are kept under: the local account's login name, or "Player".
  const std::string& playerName() const { return playerName_; }
  bool debugLogging() const { return debugLogging_; }
  bool activated() const { return activated_; }

  void beginFrame() override;

 private:
  struct Pending {
    double due;
    std::function<void()> deliver;
  };

  void later(double delay, std::function<void()> deliver);
  void debugLog(std::string_view text);
  void showScreen(const char* call, const char* name, Screen screen);

  Mode mode_;
  std::unique_ptr<ServicesDatabase> database_;
  std::string playerName_;
  std::string defaultLeaderboardId_;
  std::vector<Pending> pending_;
  bool debugLogging_ = false;
  bool activated_ = false;
  bool signedIn_ = false;
};

/// The words of the command line: "ok" or "fail".
std::optional<LocalGameServices::Mode> parseServicesMode(std::string_view word);

}  // namespace cd::engine
