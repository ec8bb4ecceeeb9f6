/*
 * Keeps sessions, names, tickets, uploads, ghosts and boards in memory and serves them over HTTP.
 * Each request first meets the pre-routing handler, which logs it and offers it to the test's
 * Answer; if that declines, the route for its path works on the shared state under its mutex. A
 * client needs a session's token to get a ticket, and the ticket's run id to upload. Verdicts,
 * boards, ghosts and the around-me list are written by no route, so a test puts them in through
 * locked.
 */
#pragma once
// A small stand-in for the online service on 127.0.0.1 (a port of its own), speaking the
// README's API version 1 from memory, for the client's tests. A test may answer any request
// first (`answer`), to give bad, slow or refused answers. Stopped, with its thread, when it goes.
// What it keeps is seen only under its lock (`locked`): its thread serves while a test looks.

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/online/upload_encoding.h"

namespace cd::test {

/// What the fake keeps, shared by fakes that stand for one service at different addresses.
struct FakeServiceState {
  struct Upload {
    std::string player;
    nlohmann::json claim;
    std::string build;
    std::string recording;  // inflated
  };
  // Guards all the fields here and also each fake's own answer_, so fakes that share a state take
  // turns.
  std::mutex mutex;
  // Counted up before use, so the first id ends in 1, and fakes sharing the state never give out
  // the same one twice.
  int players = 0;
  int tickets = 0;
  std::map<std::string, std::string> tokenOwner;   // token -> player
  std::map<std::string, std::string> names;        // player -> name
  std::map<std::string, std::string> ticketOwner;  // run -> player
  std::map<std::string, std::uint64_t> ticketSeed;
  std::map<std::string, Upload> uploads;         // run -> upload
  std::map<std::string, std::string> verdicts;   // run -> "accepted" | "rejected" (else pending)
  std::map<std::string, nlohmann::json> boards;  // "all" / "carN" -> entries
  nlohmann::json aroundMe = nlohmann::json::array();
  std::map<std::string, std::string> ghosts;  // run -> ghost file
  // Logged before routing, so it also holds requests that the test's Answer took or that no route
  // matches.
  std::vector<std::string> requests;          // "METHOD PATH", in order
  // Added to the current time for a ticket's "expires"; zero or less gives a ticket that has
  // already run out when it arrives.
  double ticketLife = 3600.0;                 // s
};

// Writes n in decimal over the right end of 32 fill characters: hexId(12, 'b') is thirty b's and
// then 12. Decimal digits are hex digits too, so a run id fits the routes' [0-9a-f]{32}. Different
// fills keep players, tokens and runs apart.
inline std::string hexId(int n, char fill = '0') {
  std::string id(32, fill);
  const std::string digits = std::to_string(n);
  return id.replace(32 - digits.size(), digits.size(), digits);
}

class FakeService {
 public:
  /// Answers the request instead of the fake when it returns true.
  using Answer = std::function<bool(const httplib::Request&, httplib::Response&)>;

  explicit FakeService(std::shared_ptr<FakeServiceState> state = std::make_shared<FakeServiceState>())
      : state_(std::move(state)) {
    // Routes and port come before the thread: the server must not serve while handlers are still
    // being added, and url() needs the port as soon as the constructor returns.
    routes();
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the loop runs would be lost, and the thread never end.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~FakeService() {
    // Wakes stalled requests first, since the listening thread ends only after its running
    // handlers do; otherwise the join would wait out their full stall. The join must finish before
    // the members the handlers use are destroyed.
    release();
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }
  /// Calls `look` with the kept state under its lock and gives back what it returns.
  template <class Look>
  auto locked(Look&& look) {
    // The mutex is not recursive, so look must not call locked, count or answer, or it waits for
    // itself. The plain auto return type hands back a copy even if look returns a reference.
    std::lock_guard lock(state_->mutex);
    return look(*state_);
  }
  std::shared_ptr<FakeServiceState> shared() { return state_; }
  void answer(Answer a) {
    std::lock_guard lock(state_->mutex);
    // Takes effect from the next request; one already past the pre-routing handler's copy keeps
    // the old Answer. An empty Answer gives every request back to the routes.
    answer_ = std::move(a);
  }
  /// How many requests came whose "METHOD PATH" starts with prefix.
  int count(const std::string& prefix) {
    std::lock_guard lock(state_->mutex);
    int n = 0;
    // Searching backwards from position 0 can match only at the start. The prefix "GET /v1/runs/"
    // therefore counts status and ghost requests alike.
    for (const auto& r : state_->requests) n += r.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  /// Holds the answer until the fake goes or `seconds` pass: a service too slow to wait for.
  void stall(double seconds) {
    std::unique_lock lock(stallMutex_);
    // The predicate keeps a spurious wake-up from ending the stall early, and makes a stall that
    // begins after release return at once.
    stalled_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return released_; });
  }

 private:
  void release() {
    // The flag changes under the lock so that a stall between testing it and falling asleep cannot
    // miss the notification.
    std::lock_guard lock(stallMutex_);
    released_ = true;
    stalled_.notify_all();
  }

  static void json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
  }

  // Finds the player by bearer token, and gives nothing for a missing header, another scheme or an
  // unknown token. It takes no lock itself: the caller must already hold the state's mutex.
  std::optional<std::string> player(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    if (auth.rfind("Bearer ", 0) != 0) return std::nullopt;
    const auto it = state_->tokenOwner.find(auth.substr(7));
    if (it == state_->tokenOwner.end()) return std::nullopt;
    return it->second;
  }

  void routes() {
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Copied under the lock but called after it is let go, so an Answer may use locked or stall
      // without blocking itself or other requests.
      Answer first;
      {
        std::lock_guard lock(state_->mutex);
        state_->requests.push_back(req.method + " " + req.path);
        first = answer_;
      }
      return first && first(req, res) ? httplib::Server::HandlerResponse::Handled
                                      : httplib::Server::HandlerResponse::Unhandled;
    });
    server_.Post("/v1/sessions", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const int n = ++state_->players;
      const std::string id = hexId(n, 'a');
      const std::string token = hexId(n, 'f') + hexId(n, 'e');
      state_->tokenOwner[token] = id;
      json(res, 201, {{"player", id}, {"token", token}});
    });
    server_.Put("/v1/me/name", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const auto who = player(req);
      if (!who) return json(res, 401, {{"error", "no session"}});
      // With exceptions turned off, bad JSON parses to a discarded value, which is no object and
      // so gets the 400 below.
      const auto body = nlohmann::json::parse(req.body, nullptr, false);
      if (!body.is_object() || !body.contains("name") || !body["name"].is_string()) {
        return json(res, 400, {{"error", "no name"}});
      }
      state_->names[*who] = body["name"];
      json(res, 200, {{"player", *who}, {"name", body["name"]}});
    });
    server_.Post("/v1/tickets", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const auto who = player(req);
      if (!who) return json(res, 401, {{"error", "no session"}});
      const int n = ++state_->tickets;
      const std::string run = hexId(n, 'b');
      // Predictable on purpose of the count: the first ticket has seed 1001, the second 1002.
      const std::uint64_t seed = 1000u + static_cast<std::uint64_t>(n);
      state_->ticketOwner[run] = *who;
      state_->ticketSeed[run] = seed;
      json(res, 201, {{"run", run}, {"seed", seed}, {"expires", std::time(nullptr) + state_->ticketLife}});
    });
    server_.Put(R"(/v1/runs/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const auto who = player(req);
      if (!who) return json(res, 401, {{"error", "no session"}});
      const std::string run = req.matches[1];
      // Must come before the owner check, whose operator[] would add an unknown run to the map
      // with an empty owner.
      if (!state_->ticketOwner.count(run)) return json(res, 400, {{"error", "no such ticket"}});
      if (state_->ticketOwner[run] != *who) return json(res, 403, {{"error", "another player's ticket"}});
      const auto body = nlohmann::json::parse(req.body, nullptr, false);
      if (!body.is_object() || !body.contains("recording") || !body.contains("sha256") || !body.contains("claim") ||
          !body.contains("build")) {
        return json(res, 400, {{"error", "malformed"}});
      }
      // Undoes the client's packing in reverse order. The hash is taken over the inflated bytes,
      // and a stream that fails to inflate is compared as an empty recording.
      const std::string recording = inflate(unbase64(body["recording"].get<std::string>()));
      if (engine::sha256Hex(recording) != body["sha256"].get<std::string>()) {
        return json(res, 400, {{"error", "sha256 mismatch"}});
      }
      // A second upload for the same run replaces the first.
      state_->uploads[run] = {*who, body["claim"], body["build"], recording};
      json(res, 202, {{"run", run}, {"status", "pending"}});
    });
    server_.Get(R"(/v1/runs/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const std::string run = req.matches[1];
      // Looks at uploads before verdicts, so a verdict set in advance stays hidden until the run
      // is uploaded.
      if (!state_->uploads.count(run)) return json(res, 404, {{"error", "no upload"}});
      const auto verdict = state_->verdicts.find(run);
      nlohmann::json body{{"run", run}, {"player", state_->uploads[run].player}};
      body["status"] = verdict == state_->verdicts.end() ? "pending" : verdict->second;
      if (body["status"] == "rejected") body["reason"] = "the replay's score is not the claim's";
      json(res, 200, body);
    });
    server_.Get(R"(/v1/runs/([0-9a-f]{32})/ghost)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const auto it = state_->ghosts.find(req.matches[1]);
      if (it == state_->ghosts.end()) return json(res, 404, {{"error", "no ghost"}});
      res.set_content(it->second, "application/octet-stream");
    });
    server_.Get(R"(/v1/boards/(all|car[0-5])/top)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      const std::string board = req.matches[1];
      const auto it = state_->boards.find(board);
      // A board nobody filled is an empty list with status 200, not an error; names outside all
      // and car0 to car5 never reach this route.
      json(res, 200,
           {{"board", board}, {"entries", it == state_->boards.end() ? nlohmann::json::array() : it->second}});
    });
    server_.Get(R"(/v1/boards/all/around-me)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(state_->mutex);
      if (!player(req)) return json(res, 401, {{"error", "no session"}});
      // The same list goes to whichever player asks. Its first entry must have a "rank", because
      // reading through a const reference cannot add a missing key; an empty list gives a null
      // rank.
      const auto& entries = state_->aroundMe;
      json(res, 200,
           {{"board", "all"},
            {"rank", entries.empty() ? nlohmann::json(nullptr) : entries[0]["rank"]},
            {"entries", entries}});
    });
  }

  // Gathers six bits a symbol and emits a byte whenever eight are there. For "TQ==", T is 19 and Q
  // is 16, so value is 19 * 64 + 16 = 1232 with 12 bits; shifted right by 4 that is 77, "M". The
  // four bits left over are dropped, and "=" is skipped like any character outside the alphabet.
  static std::string unbase64(const std::string& text) {
    static const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
      const auto at = symbols.find(c);
      if (at == std::string::npos) continue;
      value = value << 6 | static_cast<unsigned>(at);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out += static_cast<char>(value >> bits & 0xff);
      }
    }
    return out;
  }

  static std::string inflate(const std::string& bytes) {
    // uncompress needs its room up front: 8 MiB here, and a longer recording fails and comes back
    // empty. size goes in as the room and comes out as the true length, to which the text is then
    // cut.
    std::string out(8u << 20, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                   bytes.size()) != Z_OK) {
      return {};
    }
    out.resize(size);
    return out;
  }

  std::shared_ptr<FakeServiceState> state_;
  // Belongs to this fake alone though the shared state's mutex guards it, so two fakes on one
  // state can answer differently.
  Answer answer_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Apart from the state's mutex, so a stalled request does not hold up the others or the test's
  // own look at the state.
  std::mutex stallMutex_;
  std::condition_variable stalled_;
  bool released_ = false;
};

}  // namespace cd::test
