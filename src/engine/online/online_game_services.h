#pragma once
// The game-services backend that is a client of the online service: the device signs in once
// (POST /v1/sessions, the session then kept in the data folder), holds a run ticket for the
// next race, queues each race bound to a ticket at its game over and uploads it in the
// background, with retries, until the service has judged it; its leaderboard screen shows
// the online board and the player's recent runs. Every request goes through one thread of its
// own and every answer is taken at the start of a frame: no call waits on the network, and a
// service that cannot be reached or answers badly costs one warning while the game plays on.
// Achievements stay on the device, in services.sqlite as the local backend keeps them.
// Calls in and callbacks out are "sdk" events, as the local backend's are; the session token
// is never in an event, a log line or on screen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/online/http_worker.h"
#include "engine/online/service_answers.h"
#include "engine/sandbox/game_services_backend.h"
#include "engine/store/services_database.h"
#include "engine/store/upload_queue.h"

namespace cd::engine {

struct OnlineConfig {
  ServiceUrl url;
  /// Where the session and the upload queue are kept; none: in memory, for this run only.
  std::optional<std::string> dataFolder;
  HttpTimeouts timeouts;
  double retryFirst = 2.0;      ///< s before the first retry of a failed request; doubling after
  double retryLongest = 300.0;  ///< s between retries at most
  double pollFirst = 2.0;       ///< s from an upload taken to the first question of its verdict; doubling after
  double pollLongest = 60.0;    ///< s between those questions at most
};

/// What the leaderboard screen shows, fetched when it opens.
struct OnlineBoardView {
  enum class State { Loading, Shown, Offline };
  State state = State::Loading;
  std::vector<BoardEntry> top;    ///< the board "all", best first
  Board aroundMe;                 ///< the player's entry with those next to it
  std::vector<QueuedRun> recent;  ///< the player's latest races, newest first
  std::string player;             ///< the player's id
};

class OnlineGameServices final : public GameServicesBackend {
 public:
  static constexpr int topShown = 10;
  static constexpr int aroundShown = 5;
  static constexpr int recentShown = 4;
  /// Bytes of a ghost file beyond which it is not taken.
  static constexpr std::size_t largestGhost = 4u << 20;

  /// Reads the kept session and the upload queue; sends nothing until asked to sign in.
  explicit OnlineGameServices(OnlineConfig config);
  ~OnlineGameServices() override;

  /// The current backend when it is an online one, or nullptr.
  static OnlineGameServices* current();

  void enableDebugLogging() override;
  void activate() override;
  void setDefaultLeaderboard(const std::string& leaderboardId) override;
  /// Succeeds at the next frame when a session is held; else registers the device and
  /// succeeds once the service has given it a session.
  void authenticateLocalPlayer(std::function<void(bool)> onDone) override;
  bool isLocalPlayerAuthenticated() override;
  /// The online board is fed by judged uploads: a score is taken, and answered as such, while signed in.
  void reportScore(std::int64_t score, const std::string& leaderboardId, std::function<void(bool)> onDone) override;
  void reportProgress(const std::string& achievementId, double progress, std::function<void(bool)> onDone) override;
  /// Opens the screen while signed in and fetches what it shows (boardView()).
  void showLeaderboardUI() override;
  void showAchievementsUI() override;
  /// Sent to the service now when signed in, else at sign-in; a name that is not 1 to 16
  /// printable characters is not sent.
  void setPlayerName(const std::string& name) override;
  std::vector<AchievementRow> achievements() const override;

  /// At a race's start: takes the ticket in hand for the race and gives its seed. Without
  /// one the race plays on its own seed and is not uploaded, which one line says.
  std::optional<std::uint64_t> startRace();
  /// At the race's game over, in that frame: queues the race bound at its start, durably,
  /// for upload. `claim` is the "race" event's fields as JSON.
  void finishRace(const std::string& recording, const std::string& claim, const std::string& build, std::int64_t score,
                  int car);
  /// Asks for the best judged run's ghost on car `car`'s board; onGhost gets its file's bytes
  /// at a later frame when that run scored more than `betterThan`. A failure is one warning.
  void fetchGhost(int car, std::int64_t betterThan, std::function<void(std::vector<std::uint8_t>)> onGhost);

  const OnlineBoardView& boardView() const { return view_; }
  bool ticketInHand() const { return ticket_.has_value(); }
  const UploadQueue& queue() const { return *queue_; }
  /// Requests sent and not yet answered (for tests that wait for the network to go quiet).
  std::size_t requestsOutstanding() const { return worker_ ? worker_->outstanding() : 0; }

  void beginFrame() override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Upload {
    std::string run;
    RunState state = RunState::Queued;
    Clock::time_point due;
    int failures = 0;
    int polls = 0;
  };

  void send(HttpRequest request, std::function<void(HttpAnswer)> onAnswer);
  void signedRequest(const char* method, std::string path, std::string body, std::function<void(HttpAnswer)> onAnswer);
  void answerSignIn(bool success);
  void register_(const HttpAnswer& answer);
  void sessionRefused();
  void pumpTicket(Clock::time_point now);
  void pumpName(Clock::time_point now);
  void pumpUploads(Clock::time_point now);
  void upload(const Upload& u);
  void poll(const Upload& u);
  void uploadAnswered(const std::string& run, const HttpAnswer& answer);
  void pollAnswered(const std::string& run, const HttpAnswer& answer);
  void judged(const std::string& run, const RunStatus& status);
  void retryLater(Upload& u, const std::string& what, const std::string& why);
  Upload* findUpload(const std::string& run);
  Clock::duration backoff(int failures);
  /// One warning while the service stays out of reach; quiet again after its next answer.
  void unreachable(const std::string& what, const std::string& why);
  void reachable() { warnedUnreachable_ = false; }

  OnlineConfig config_;
  std::unique_ptr<UploadQueue> queue_;
  std::unique_ptr<ServicesDatabase> achievements_;
  std::optional<Session> session_;
  std::optional<Ticket> ticket_;
  std::optional<std::string> raceRun_;
  std::optional<std::string> name_;
  std::vector<Upload> uploads_;
  std::vector<std::function<void(bool)>> signInWaiting_;
  std::vector<std::function<void()>> nextFrame_;
  OnlineBoardView view_;
  std::minstd_rand jitter_;
  Clock::time_point ticketRetryAt_{};
  Clock::time_point nameRetryAt_{};
  int ticketFailures_ = 0;
  int nameFailures_ = 0;
  unsigned boardAsked_ = 0;  // an answer to an earlier opening of the screen is not shown
  bool signedIn_ = false;
  bool registering_ = false;
  bool ticketAsked_ = false;
  bool nameSent_ = false;
  bool nameAsked_ = false;
  bool uploading_ = false;
  bool warnedUnreachable_ = false;
  // Last: it goes first, so no answer arrives for a backend half gone.
  std::unique_ptr<HttpWorker> worker_;
};

}  // namespace cd::engine
