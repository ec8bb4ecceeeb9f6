#pragma once
// The backend that cd::GameServices (platform/game_services.h) reaches: the local stand-in
// (local_game_services.h) or the client of the online service (online/online_game_services.h).
// Whichever was made last and still lives is the current one; the screens it opens over the
// game are drawn by ui/sandbox_screens.h.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/services_database.h"

namespace cd::engine {

class GameServicesBackend : public Subsystem {
 public:
  enum class Screen { None, Leaderboard, Achievements };

  /// Becomes the current backend and joins the current runtime's frames; must be destroyed
  /// before that runtime. The backend made before it is current again once it goes.
  GameServicesBackend();
  ~GameServicesBackend() override;
  GameServicesBackend(const GameServicesBackend&) = delete;
  GameServicesBackend& operator=(const GameServicesBackend&) = delete;

  /// The backend that cd::GameServices reaches, or nullptr.
  static GameServicesBackend* current();

  virtual void enableDebugLogging() = 0;
  virtual void activate() = 0;
  virtual void setDefaultLeaderboard(const std::string& leaderboardId) = 0;
  virtual void authenticateLocalPlayer(std::function<void(bool)> onDone) = 0;
  virtual bool isLocalPlayerAuthenticated() = 0;
  virtual void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> onDone) = 0;
  virtual void reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) = 0;
  virtual void showLeaderboardUI() = 0;
  virtual void showAchievementsUI() = 0;
  /// The name the player chose to be listed under (1 to 16 printable ASCII characters).
  virtual void setPlayerName(const std::string& name) = 0;

  /// The screen open over the game until the player closes it.
  Screen screenShown() const { return screen_; }
  void closeScreen() { screen_ = Screen::None; }
  /// The achievements with progress, for their screen.
  virtual std::vector<AchievementRow> achievements() const = 0;

 protected:
  /// The runtime whose frames the backend joined, or nullptr.
  Runtime* runtime() const { return runtime_; }
  /// Fields come as pairs rather than a built object, so a call made while nothing receives events builds nothing.
  using CallField = std::pair<std::string_view, JsonEvent>;
  void emitCall(std::string_view call, std::initializer_list<CallField> fields = {});
  /// Opens the screen and emits a "screen" event named `name`.
  void openScreen(Screen screen, const char* name);

 private:
  Runtime* runtime_ = nullptr;
  GameServicesBackend* previous_ = nullptr;
  Screen screen_ = Screen::None;
};

}  // namespace cd::engine
