/*
 * Keeps a device's dealings with the online service going from frame to frame. beginFrame() drives
 * it: it runs the answers put off to this frame, then those the worker has brought, and then lets
 * the ticket, name and upload pumps each start at most one request. A flag per pump keeps a second
 * request from starting before the first is answered, and a due time holds back retries. A race
 * goes from startRace() through finishRace() into the stored queue, and uploads_ mirrors what is
 * still unjudged there. Callbacks capture `this`, so the worker must go before the other members.
 */
#include "engine/online/online_game_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/online/session_file.h"
#include "engine/online/upload_encoding.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

using Json = nlohmann::json;

// Wall time in whole seconds, used for ticket expiry. Retry and poll times use the steady clock
// instead, so setting the device's clock does not disturb them.
double wallNow() { return static_cast<double>(std::time(nullptr)); }

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

/// Why a request got no good answer, in a few words.
std::string whyNot(const HttpAnswer& answer, const std::string& bad = {}) {
  // The most specific reason wins: the transport's error, then what a reader found wrong with the
  // body, then the service's own refusal line. A 503 without such a line gives "status 503".
  if (answer.status == 0) return answer.error;
  if (!bad.empty()) return bad;
  const std::string line = refusalLine(answer.body);
  return line.empty() ? fmt::format("status {}", answer.status) : fmt::format("status {}: {}", answer.status, line);
}

/// A refusal the same upload would get again: it is dropped, never retried.
bool finalRefusal(int status) {
  // Other failures, such as a 500, leave the race queued for a later try.
  return status == 400 || status == 403 || status == 409 || status == 410 || status == 413;
}

std::chrono::steady_clock::duration seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

std::string shortId(const std::string& run) { return run.substr(0, 8); }

}  // namespace

// The initialisers read config_, not `config`, which has been moved from by then. This relies on
// config_ being declared first.
OnlineGameServices::OnlineGameServices(OnlineConfig config)
    : config_(std::move(config)),
      queue_(config_.dataFolder ? UploadQueue::open(*config_.dataFolder) : UploadQueue::openMemory()),
      achievements_(config_.dataFolder ? ServicesDatabase::open(*config_.dataFolder) : ServicesDatabase::openMemory()),
      jitter_(std::random_device{}()),
      worker_(std::make_unique<HttpWorker>(config_.url, config_.timeouts)) {
  if (config_.dataFolder) session_ = readSessionFile(*config_.dataFolder);
  // A new launch tries every race left over at once.
  const auto now = Clock::now();
  // A run id names a request's path: one that is no id (a file edited by hand) is never sent.
  for (const QueuedRun& run : queue_->unfinished()) {
    // The stored state is carried over, so a race left Pending is asked about, not uploaded a
    // second time.
    if (isServiceId(run.run)) uploads_.push_back({run.run, run.state, now, 0, 0});
  }
}

OnlineGameServices::~OnlineGameServices() { worker_.reset(); }

OnlineGameServices* OnlineGameServices::current() {
  return dynamic_cast<OnlineGameServices*>(GameServicesBackend::current());
}

void OnlineGameServices::enableDebugLogging() { emitCall("enableDebugLogging"); }

void OnlineGameServices::activate() { emitCall("activate"); }

void OnlineGameServices::setDefaultLeaderboard(const std::string& leaderboardId) {
  emitCall("setDefaultLeaderboard", {{"leaderboardIdGiven", !leaderboardId.empty()}});
}

// Callers gather in signInWaiting_ and are answered together, so calls made while a registration
// is under way share its one request.
void OnlineGameServices::authenticateLocalPlayer(std::function<void(bool)> onDone) {
  emitCall("authenticateLocalPlayer");
  signInWaiting_.push_back(std::move(onDone));
  if (session_) {
    // Put off a frame so that onDone never runs inside the caller's own call.
    nextFrame_.push_back([this] { answerSignIn(true); });
    return;
  }
  if (registering_) return;
  registering_ = true;
  send({"POST", "/v1/sessions", "{}", {}}, [this](HttpAnswer answer) { register_(answer); });
}

void OnlineGameServices::register_(const HttpAnswer& answer) {
  registering_ = false;
  std::string bad;
  // Only a 201 with a readable body counts. Otherwise `session` is empty and `bad` may hold the
  // reader's complaint, which whyNot() puts in the warning.
  std::optional<Session> session = answer.status == 201 ? readSession(answer.body, bad) : std::nullopt;
  if (!session) {
    Log::warning(fmt::format("online services: cannot sign in at {} ({})", config_.url.text(), whyNot(answer, bad)));
    answerSignIn(false);
    return;
  }
  reachable();
  session_ = std::move(session);
  if (config_.dataFolder) writeSessionFile(*config_.dataFolder, *session_);
  answerSignIn(true);
}

void OnlineGameServices::answerSignIn(bool success) {
  // A session refused while the answer waited for its frame is no sign-in.
  success = success && session_.has_value();
  // The name is marked unsent at each new sign-in, so pumpName() sends it again even if it went
  // out before.
  if (success && !signedIn_) {
    signedIn_ = true;
    nameSent_ = false;
  }
  // Emptied before the calls: a callback that asks to sign in again joins a fresh list instead of
  // changing the one being walked.
  std::vector<std::function<void(bool)>> waiting;
  waiting.swap(signInWaiting_);
  for (auto& onDone : waiting) {
    emitCall("onAuthenticated", {{"success", success}});
    if (onDone) onDone(success);
  }
}

bool OnlineGameServices::isLocalPlayerAuthenticated() {
  emitCall("isLocalPlayerAuthenticated", {{"result", signedIn_}});
  return signedIn_;
}

void OnlineGameServices::reportScore(std::int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> onDone) {
  emitCall("reportScore", {{"score", score}, {"leaderboardIdGiven", !leaderboardId.empty()}});
  // Settled now and only reported next frame, so losing the session in between does not change the
  // answer. No request is made for the score itself.
  const bool taken = signedIn_ && !leaderboardId.empty();
  nextFrame_.push_back([this, taken, onDone = std::move(onDone)] {
    emitCall("onScoreReported", {{"success", taken}});
    if (onDone) onDone(taken);
  });
}

void OnlineGameServices::reportProgress(const std::string& achievementId, double progress,
                                        std::function<void(bool)> onDone) {
  // NaN is ruled out first because std::clamp would pass it through. The && chain then keeps the
  // database untouched unless the player is signed in and an id is given. A progress of 120 is
  // stored as 100.
  const bool valid = !std::isnan(progress);
  emitCall("reportProgress", {{"achievementIdGiven", !achievementId.empty()},
                              {"progress", valid ? JsonEvent(progress) : JsonEvent(nullptr)}});
  const bool kept = signedIn_ && valid && !achievementId.empty() &&
                    achievements_->raiseProgress(achievementId, std::clamp(progress, 0.0, 100.0), utcNow());
  nextFrame_.push_back([this, kept, onDone = std::move(onDone)] {
    emitCall("onProgressReported", {{"success", kept}});
    if (onDone) onDone(kept);
  });
}

std::vector<AchievementRow> OnlineGameServices::achievements() const { return achievements_->achievements(); }

void OnlineGameServices::showLeaderboardUI() {
  emitCall("showLeaderboardUI");
  if (!signedIn_) return;
  // Numbers each opening. If the screen is opened a second time, answers that captured 1 no longer
  // match 2 and are ignored, so they cannot overwrite the newer view.
  const unsigned asked = ++boardAsked_;
  view_ = {};
  // session_ can be read unchecked here: signedIn_ is set only while a session is held, and
  // sessionRefused() clears both together.
  view_.player = session_->player;
  view_.recent = queue_->recent(recentShown);
  openScreen(Screen::Leaderboard, "leaderboard");
  send({"GET", fmt::format("/v1/boards/all/top?n={}", topShown), {}, {}}, [this, asked](HttpAnswer answer) {
    if (asked != boardAsked_) return;
    std::string bad;
    const auto board = answer.status == 200 ? readBoard(answer.body, topShown, bad) : std::nullopt;
    if (!board) {
      view_.state = OnlineBoardView::State::Offline;
      unreachable("the leaderboard", whyNot(answer, bad));
      return;
    }
    reachable();
    view_.top = board->entries;
    view_.state = OnlineBoardView::State::Shown;
  });
  signedRequest("GET", fmt::format("/v1/boards/all/around-me?n={}", aroundShown / 2), {},
                [this, asked](HttpAnswer answer) {
                  if (asked != boardAsked_) return;
                  std::string bad;
                  // A failure here just leaves aroundMe empty. Whether the screen turns to Shown
                  // or Offline depends on the other request alone.
                  if (auto board = answer.status == 200 ? readBoard(answer.body, aroundShown, bad) : std::nullopt) {
                    view_.aroundMe = std::move(*board);
                  }
                });
}

void OnlineGameServices::showAchievementsUI() {
  emitCall("showAchievementsUI");
  if (signedIn_) openScreen(Screen::Achievements, "achievements");
}

void OnlineGameServices::setPlayerName(const std::string& name) {
  // Repeating the current name does nothing, so it neither resends it nor cuts a retry wait short.
  // A new name clears the wait and can go out at the next frame, unless an earlier name's request
  // is still unanswered.
  if (!isPlayerName(name) || name_ == name) return;
  emitCall("setPlayerName");
  name_ = name;
  nameSent_ = false;
  nameFailures_ = 0;
  nameRetryAt_ = {};
}

std::optional<std::uint64_t> OnlineGameServices::startRace() {
  // Forgets a race that was started but never finished, so its run cannot be bound to this one.
  raceRun_.reset();
  if (ticket_ && wallNow() >= ticket_->expires) ticket_.reset();
  if (!ticket_) {
    Log::info("online services: no run ticket in hand; this race plays on its own seed and is not uploaded");
    return std::nullopt;
  }
  const std::uint64_t seed = ticket_->seed;
  // The ticket is spent here: its run passes to raceRun_, and the empty ticket_ lets pumpTicket()
  // ask for the next one while this race is on.
  raceRun_ = ticket_->run;
  ticket_.reset();
  emitCall("raceTicket", {{"seed", seed}});
  return seed;
}

void OnlineGameServices::finishRace(const std::string& recording, const std::string& claim, const std::string& build,
                                    std::int64_t score, int car) {
  if (!raceRun_) return;
  // Taking the run out means a second call for the same race returns at the check above. It also
  // means a race that fails to compress is given up, not tried again.
  const std::string run = *std::exchange(raceRun_, std::nullopt);
  const auto compressed = deflated(recording);
  if (!compressed) {
    Log::warning("online services: cannot compress the race's recording; it is not uploaded");
    return;
  }
  // The hash is taken over the recording as it was before compression, while the compressed bytes
  // are what is stored.
  QueuedRun queued{run, build, claim, *compressed, sha256Hex(recording), RunState::Queued, {}, score, car};
  // Stored first, listed second: uploads_ gets no entry for a race the queue did not take.
  if (!queue_->add(queued)) return;
  uploads_.push_back({run, RunState::Queued, Clock::now(), 0, 0});
  emitCall("raceQueued", {{"score", score}});
}

void OnlineGameServices::fetchGhost(int car, std::int64_t betterThan,
                                    std::function<void(std::vector<std::uint8_t>)> onGhost) {
  // Two requests in a chain: the first finds the top run on the car's board, and its answer starts
  // the second, which fetches that run's ghost. onGhost is called only if both succeed and the run
  // beats betterThan.
  send({"GET", fmt::format("/v1/boards/car{}/top?n=1", car), {}, {}}, [this, betterThan, onGhost = std::move(onGhost)](
                                                                          HttpAnswer answer) mutable {
    std::string bad;
    const auto board = answer.status == 200 ? readBoard(answer.body, 1, bad) : std::nullopt;
    if (!board) {
      unreachable("the best online ghost", whyNot(answer, bad));
      return;
    }
    reachable();
    // The empty check must come first, as front() needs an entry. An equal score is not enough:
    // with betterThan at 500, a run of 500 stops here and one of 501 goes on.
    if (board->entries.empty() || board->entries.front().score <= betterThan || board->entries.front().run.empty()) {
      return;
    }
    // Raises the answer limit from the default 64 KB to 4 MB, as a ghost file may be far larger
    // than a JSON answer.
    HttpRequest ghost{"GET", "/v1/runs/" + board->entries.front().run + "/ghost", {}, {}, largestGhost};
    send(std::move(ghost), [this, onGhost = std::move(onGhost)](HttpAnswer file) {
      if (file.status != 200) {
        unreachable("the best online ghost", whyNot(file));
        return;
      }
      if (onGhost) onGhost(std::vector<std::uint8_t>(file.body.begin(), file.body.end()));
    });
  });
}

void OnlineGameServices::beginFrame() {
  std::vector<std::function<void()>> due;
  // Swapped out first, so work that a callback puts off waits for the next frame and the list is
  // not changed while it is walked.
  due.swap(nextFrame_);
  for (auto& deliver : due) deliver();
  worker_->deliver();
  const auto now = Clock::now();
  // Dropped before the pumps run, so pumpTicket() can ask for a replacement in this same frame.
  if (ticket_ && wallNow() >= ticket_->expires) ticket_.reset();
  // A device that holds a session races on tickets and uploads whether or not the player
  // signed in this launch: a race queued in an earlier one goes out at once.
  if (!session_) return;
  pumpTicket(now);
  pumpName(now);
  pumpUploads(now);
}

void OnlineGameServices::send(HttpRequest request, std::function<void(HttpAnswer)> onAnswer) {
  worker_->submit(std::move(request), std::move(onAnswer));
}

void OnlineGameServices::signedRequest(const char* method, std::string path, std::string body,
                                       std::function<void(HttpAnswer)> onAnswer) {
  // Without a session onAnswer is never called. A caller that has raised a busy flag must lower it
  // itself, or have made sure of the session first as beginFrame() does for the pumps.
  if (!session_) return;
  send({method, std::move(path), std::move(body), session_->token},
       [this, onAnswer = std::move(onAnswer)](HttpAnswer answer) {
         // Done before onAnswer, so the callback already finds the session gone and leaves the
         // warning to sessionRefused().
         if (answer.status == 401) sessionRefused();
         onAnswer(std::move(answer));
       });
}

void OnlineGameServices::sessionRefused() {
  // Several signed requests may come back with 401. The first clears the session, and those that
  // follow while none is held do nothing.
  if (!session_) return;
  if (config_.dataFolder) {
    putSessionAside(*config_.dataFolder, "no longer knows this device's session");
  } else {
    Log::warning("online services: the service no longer knows this device's session");
  }
  // The ticket and the sign-in go with the session, but uploads_ and the queue stay. Their races
  // wait until a new sign-in brings a session, since beginFrame() stops short of the pumps without
  // one.
  session_.reset();
  ticket_.reset();
  signedIn_ = false;
}

void OnlineGameServices::pumpTicket(Clock::time_point now) {
  if (ticket_ || ticketAsked_ || now < ticketRetryAt_) return;
  ticketAsked_ = true;
  signedRequest("POST", "/v1/tickets", "{}", [this](HttpAnswer answer) {
    ticketAsked_ = false;
    std::string bad;
    auto ticket = answer.status == 201 ? readTicket(answer.body, bad) : std::nullopt;
    // A ticket that came expired (the clocks disagree) is asked for again only after a wait.
    if (ticket && ticket->expires <= wallNow()) {
      ticket.reset();
      bad = "its ticket has already expired";
    }
    if (!ticket) {
      // Reads the clock afresh, because `now` belongs to the frame that sent the request. A 401
      // counts as a failure too but adds no warning of its own.
      ticketRetryAt_ = Clock::now() + backoff(++ticketFailures_);
      if (answer.status != 401) unreachable("a run ticket", whyNot(answer, bad));
      return;
    }
    reachable();
    ticketFailures_ = 0;
    ticket_ = std::move(ticket);
    Log::info("online services: a run ticket is in hand for the next race");
  });
}

void OnlineGameServices::pumpName(Clock::time_point now) {
  if (!name_ || nameSent_ || nameAsked_ || now < nameRetryAt_) return;
  nameAsked_ = true;
  const std::string name = *name_;
  signedRequest("PUT", "/v1/me/name", Json{{"name", name}}.dump(), [this, name](HttpAnswer answer) {
    nameAsked_ = false;
    // The name changed while this request was out. nameSent_ is still false, so the next pump
    // sends the new one.
    if (name_ != name) return;
    // A 400 settles the matter as much as a 200: the same name would be refused again, so it rests
    // until the name changes or a new sign-in happens.
    if (answer.status == 200 || answer.status == 400) {
      reachable();
      nameSent_ = true;
      if (answer.status == 400)
        Log::warning("online services: the service refused the player's name (" + whyNot(answer) + ")");
      return;
    }
    nameRetryAt_ = Clock::now() + backoff(++nameFailures_);
    if (answer.status != 401) unreachable("the player's name", whyNot(answer));
  });
}

void OnlineGameServices::pumpUploads(Clock::time_point now) {
  if (uploading_) return;
  // Takes the first entry that is due, so a race waiting out its retry does not hold up those
  // behind it.
  for (Upload& u : uploads_) {
    if (u.due > now) continue;
    if (u.state == RunState::Queued) {
      upload(u);
    } else {
      poll(u);
    }
    // Leaving at once is needed for more than the one-at-a-time rule: upload() may erase from
    // uploads_, after which `u` and the loop's iterators are no longer valid.
    return;
  }
}

void OnlineGameServices::upload(const Upload& u) {
  const auto run = queue_->find(u.run);
  if (!run) {
    // Copied because `u` refers to an element of uploads_, and erase_if moves elements about while
    // it is still comparing.
    const std::string gone = u.run;
    std::erase_if(uploads_, [&](const Upload& e) { return e.run == gone; });
    return;
  }
  // Parsing is told not to throw. A claim that is not valid JSON is replaced by an empty object,
  // so the recording still goes up.
  Json claim = Json::parse(run->claim, nullptr, false);
  if (claim.is_discarded()) claim = Json::object();
  const Json body{
      {"build", run->build}, {"claim", claim}, {"recording", base64(run->recording)}, {"sha256", run->sha256}};
  uploading_ = true;
  // The id is captured by value. uploads_ may grow or shrink before the answer comes, so
  // uploadAnswered() looks the entry up again instead of keeping a reference.
  signedRequest("PUT", "/v1/runs/" + run->run, body.dump(),
                [this, id = run->run](HttpAnswer answer) { uploadAnswered(id, answer); });
  // Without a session the request was never sent.
  if (!session_) uploading_ = false;
}

void OnlineGameServices::poll(const Upload& u) {
  // Shares the flag with upload(), so at most one upload or poll is out at a time. The request
  // carries no token, only the run's id.
  uploading_ = true;
  send({"GET", "/v1/runs/" + u.run, {}, {}}, [this, id = u.run](HttpAnswer answer) { pollAnswered(id, answer); });
}

void OnlineGameServices::uploadAnswered(const std::string& run, const HttpAnswer& answer) {
  uploading_ = false;
  Upload* u = findUpload(run);
  if (!u) return;
  if (answer.status == 202) {
    reachable();
    std::string bad;
    // An upload may already be judged when it is acknowledged, and then the polling is skipped. If
    // the body cannot be read, the 202 still counts as taken and the verdict is asked for later.
    const auto status = readRunStatus(answer.body, bad);
    if (status && status->state != RunState::Pending) {
      judged(run, *status);
      return;
    }
    if (u->state == RunState::Queued) {
      Log::info(fmt::format("online services: the race {} is uploaded; the service is judging it", shortId(run)));
    }
    u->state = RunState::Pending;
    u->failures = 0;
    u->polls = 0;
    u->due = Clock::now() + seconds(config_.pollFirst);
    queue_->setState(run, RunState::Pending);
    return;
  }
  // State and due time are left as they are, so the race goes out again once a new session is
  // held.
  if (answer.status == 401) return;
  if (finalRefusal(answer.status)) {
    reachable();
    Log::warning(fmt::format("online services: the service refused the race {} ({}); it is dropped", shortId(run),
                             whyNot(answer)));
    queue_->remove(run);
    std::erase_if(uploads_, [&](const Upload& e) { return e.run == run; });
    return;
  }
  retryLater(*u, "the race's upload", whyNot(answer));
}

void OnlineGameServices::pollAnswered(const std::string& run, const HttpAnswer& answer) {
  uploading_ = false;
  Upload* u = findUpload(run);
  if (!u) return;
  if (answer.status == 404) {
    // The service holds no upload of that run: it is sent again, as the same upload.
    reachable();
    u->state = RunState::Queued;
    u->due = Clock::now();
    queue_->setState(run, RunState::Queued);
    return;
  }
  std::string bad;
  const auto status = answer.status == 200 ? readRunStatus(answer.body, bad) : std::nullopt;
  // Covers both a bad status and a 200 with an unreadable body. The state stays Pending, so the
  // question is repeated, not the upload.
  if (!status) {
    retryLater(*u, "the race's verdict", whyNot(answer, bad));
    return;
  }
  reachable();
  if (status->state != RunState::Pending) {
    judged(run, *status);
    return;
  }
  u->failures = 0;
  // With the default settings the first question comes 2 s after the upload, and while the verdict
  // is pending the next waits are 4, 8, 16 and 32 s, then 60 s each time, as 64 is over the limit.
  const double wait = std::min(config_.pollFirst * std::pow(2.0, ++u->polls), config_.pollLongest);
  u->due = Clock::now() + seconds(wait);
}

// Ends a race's time in uploads_ while the queue keeps its verdict. `run` must not refer to a
// string inside uploads_, because it is read again after the entry is erased.
void OnlineGameServices::judged(const std::string& run, const RunStatus& status) {
  queue_->setState(run, status.state, status.reason);
  std::erase_if(uploads_, [&](const Upload& e) { return e.run == run; });
  emitCall("runJudged", {{"status", runStateName(status.state)}});
  if (status.state == RunState::Rejected) {
    Log::warning(fmt::format("online services: the race {} was rejected ({})", shortId(run),
                             status.reason.empty() ? "no reason given" : status.reason));
  }
}

void OnlineGameServices::retryLater(Upload& u, const std::string& what, const std::string& why) {
  // The state is untouched, so the same step, upload or poll, is tried again when the wait is
  // over.
  u.due = Clock::now() + backoff(++u.failures);
  unreachable(what, why);
}

OnlineGameServices::Upload* OnlineGameServices::findUpload(const std::string& run) {
  const auto it = std::find_if(uploads_.begin(), uploads_.end(), [&](const Upload& u) { return u.run == run; });
  // The pointer holds only until uploads_ next changes, so use it before adding or erasing
  // entries.
  return it == uploads_.end() ? nullptr : &*it;
}

OnlineGameServices::Clock::duration OnlineGameServices::backoff(int failures) {
  // Expects failures to be 1 or more. With the defaults the full wait is 2 s, then 4, 8 and so on
  // up to 256, and 300 from the ninth failure on. A third failure thus waits between 4 and 8 s.
  // Capping the exponent keeps the power small however long the service is away.
  const double full = std::min(config_.retryFirst * std::pow(2.0, std::min(failures, 30) - 1), config_.retryLongest);
  // Half to all of it, so devices that failed together do not retry together.
  std::uniform_real_distribution<double> share(0.5, 1.0);
  return seconds(full * share(jitter_));
}

void OnlineGameServices::unreachable(const std::string& what, const std::string& why) {
  // One flag serves every kind of request: after a failed ticket, a failed upload adds no second
  // warning until reachable() has been called.
  if (warnedUnreachable_) return;
  warnedUnreachable_ = true;
  Log::warning(
      fmt::format("online services: no good answer from {} for {} ({}); the game plays on and tries again later",
                  config_.url.text(), what, why));
}

}  // namespace cd::engine
