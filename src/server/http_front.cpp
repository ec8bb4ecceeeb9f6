/*
 * Serves the HTTP API by turning each routed request into calls on the run store and, for
 * listings, the board index. The library matches a path and hands it to dispatch, which borrows a
 * pair of connections, makes sure the store is connected, runs the route's handler and writes out
 * its Reply. A 503 status does double duty: it tells the client to try again and makes dispatch
 * drop the connections instead of pooling them. Worker threads share the pool, under a mutex, and
 * a few atomic flags. A caller binds first, then serves.
 */
#include "server/http_front.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

#include "server/api_values.h"
#include "server/base64.h"
#include "server/board_index.h"
#include "server/index_repair.h"
#include "server/run_store.h"
#include "server/upload_gate.h"

namespace cd::server {

namespace {

using nlohmann::json;

// What a handler returns. dispatch sends `bytes` when `binary` is set and `body` otherwise, and
// reads the status to decide whether the connections may be kept.
struct Reply {
  int status = 200;
  json body;          // sent as JSON unless the answer is binary
  std::string bytes;  // an application/octet-stream answer
  bool binary = false;
};

Reply answer(int status, json body) { return {status, std::move(body), {}, false}; }

Reply refusal(int status, std::string line) { return answer(status, json{{"error", std::move(line)}}); }

// Meant for a store that failed, not for a client's mistake, because its 503 costs the request its
// connections.
Reply databaseDown() { return refusal(503, "the database does not answer; try again"); }

Reply indexDown() { return refusal(503, "the boards' index does not answer; try again"); }

/// A request's body that must be nothing or a JSON object (POST /v1/sessions, /v1/tickets).
bool emptyOrObject(const std::string& body) {
  // An empty or blank body counts as {}.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return true;
  // With exceptions turned off, malformed text parses to a discarded value, which is not an
  // object, so it gives false here instead of throwing. Fields inside the object are not looked
  // at.
  return json::parse(body, nullptr, false).is_object();
}

/// A JSON object's string field; nothing when it is missing or not a string.
std::optional<std::string> stringField(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// One request's connections to the two servers, made when first needed.
struct Connections {
  // Null until connectStore fills it. dispatch does so before a handler runs, so handlers use it
  // without a check.
  std::unique_ptr<RunStore> store;
  // Null until a listing asks for it through wholeIndex, so the other calls work while Redis is
  // away.
  std::unique_ptr<BoardIndex> index;
};

/// What an upload's body must hold: the upload, or the refusal.
std::optional<Upload> parseUpload(const std::string& body, Reply& refused) {
  const json given = json::parse(body, nullptr, false);
  if (!given.is_object()) {
    refused = refusal(400, "the upload is not a JSON object");
    return std::nullopt;
  }
  const auto build = stringField(given, "build");
  const auto recording = stringField(given, "recording");
  const auto sha256 = stringField(given, "sha256");
  // An iterator into `given`, so it may be used only while `given` lives.
  const auto claim = given.find("claim");
  // Only the presence and the types of the fields are checked at this point.
  if (!build || !recording || !sha256 || claim == given.end() || !claim->is_object()) {
    refused = refusal(400, "an upload is {\"build\", \"claim\", \"recording\", \"sha256\"}");
    return std::nullopt;
  }
  auto compressed = decodeBase64(*recording);
  if (!compressed) {
    refused = refusal(400, "the recording is not base64");
    return std::nullopt;
  }
  return Upload{*build, *claim, std::move(*compressed), *sha256};
}

}  // namespace

struct HttpFront::Impl {
  using Handler = Reply (Impl::*)(const httplib::Request&, Connections&);

  /// A route of the API: its method, the pattern logged for it and the path it matches.
  struct Route {
    const char* method;
    // These point at string literals, so loggedRoute can return a label without copying it.
    const char* label;
    const char* pattern;
    // Compiled from `pattern` for loggedRoute alone; the library is given the pattern's text and
    // does its own matching.
    std::regex path;
    Handler handle;
  };

  // `gate` reads `config` and not `c`, which has been moved from by then. This works because
  // `config` is declared before `gate`, and members are initialised in the order of their
  // declaration.
  explicit Impl(FrontConfig c) : config(std::move(c)), gate(config.uploadsPerMinute) {
    // The largest upload's recording in base64, with room for the rest of its JSON.
    maxBody = (gate.limits().compressedBytes + 2) / 3 * 4 + 64 * 1024;
    const auto route = [](const char* method, const char* label, const char* pattern, Handler handle) {
      return Route{method, label, pattern, std::regex(pattern), handle};
    };
    routes = {
        route("POST", "/v1/sessions", "/v1/sessions", &Impl::newSession),
        route("PUT", "/v1/me/name", "/v1/me/name", &Impl::setName),
        route("POST", "/v1/tickets", "/v1/tickets", &Impl::newTicket),
        route("PUT", "/v1/runs/RUN", "/v1/runs/([^/]+)", &Impl::upload),
        route("GET", "/v1/runs/RUN", "/v1/runs/([^/]+)", &Impl::runState),
        route("GET", "/v1/runs/RUN/recording", "/v1/runs/([^/]+)/recording", &Impl::recording),
        route("GET", "/v1/runs/RUN/ghost", "/v1/runs/([^/]+)/ghost", &Impl::ghost),
        route("GET", "/v1/boards/BOARD/top", "/v1/boards/([^/]+)/top", &Impl::top),
        route("GET", "/v1/boards/BOARD/around-me", "/v1/boards/([^/]+)/around-me", &Impl::aroundMe),
        route("GET", "/v1/health", "/v1/health", &Impl::health),
    };
    // Each handler keeps a reference to its element of `routes`, so the vector must be complete
    // before this loop and must not grow or be reassigned afterwards.
    for (const Route& r : routes) {
      const auto serve = [this, &r](const httplib::Request& req, httplib::Response& res) { dispatch(r, req, res); };
      // Made a std::string so that == compares the text; between two char pointers it would
      // compare addresses.
      const std::string method = r.method;
      if (method == "GET") server.Get(r.pattern, serve);
      if (method == "POST") server.Post(r.pattern, serve);
      if (method == "PUT") server.Put(r.pattern, serve);
    }
    configureServer();
  }

  // Sets the library's limits and its hooks before routing, on errors, on exceptions and for
  // logging. It runs after maxBody is computed, since the payload limit is copied here.
  void configureServer() {
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(maxBody);
    const int threads = config.threads;
    // The library takes ownership of the pool this returns, hence the bare new.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // A body larger than any upload is refused on its Content-Length, before a byte of it is
    // read; a body that says it is not JSON too (the library would read a form's itself).
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Refuses before routing. The body is still unread, so the connection is closed: if it were
      // kept alive, those bytes would be taken for the next request.
      const auto refuse = [&res](int status, const char* line) {
        res.status = status;
        res.set_header("Connection", "close");
        res.set_content(json{{"error", line}}.dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
      };
      const std::string length = req.get_header_value("Content-Length");
      const bool digits = !length.empty() && length.find_first_not_of("0123456789") == std::string::npos;
      // The digit count is tested first because stoull throws on a number too large for it.
      // Eighteen digits always fit, so a length of 25 digits is refused without being converted. A
      // missing length, or one that is not all digits, passes on to the library.
      if (digits && (length.size() > 18 || std::stoull(length) > maxBody)) {
        return refuse(413, "the request is larger than any upload");
      }
      const std::string type = req.get_header_value("Content-Type");
      // Parameters are cut off before comparing, so "application/json; charset=utf-8" passes as
      // "application/json". A request without the header passes too.
      if (!type.empty() && type.substr(0, type.find(';')) != "application/json") {
        return refuse(415, "the API takes JSON (Content-Type: application/json)");
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library's own refusals (no such route, a request it cannot read) in the API's words.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
      // The library calls this for the API's own refusals as well. Those already carry a body from
      // dispatch or the pre-routing handler and must go out unchanged.
      if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
      const char* line = res.status == 404   ? "no such call"
                         : res.status == 413 ? "the request is larger than any upload"
                                             : "the request cannot be read";
      res.set_content(json{{"error", line}}.dump(), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }));
    // Reached when a handler throws. Its borrowed connections are destroyed as the stack unwinds,
    // before giveBack, so a pair left in an unknown state does not return to the pool.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
      res.status = 500;
      res.set_content(json{{"error", "the front failed on this request"}}.dump(), "application/json");
    });
    // A routed request is logged by its dispatch, which knows its route; this logs the rest.
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      // A matched route leaves at least the whole path in `matches`. It is empty when no route
      // fitted or the request was refused before routing; a PUT to /v1/runs/abc refused with 413
      // is logged here as /v1/runs/RUN.
      if (!req.matches.empty()) return;
      std::fprintf(stderr, "citydrift-server: %s %s %d\n", loggedMethod(req.method), loggedRoute(req.path), res.status);
    });
  }

  // The method is the client's text as well, so only these fixed words reach the log.
  static const char* loggedMethod(const std::string& method) {
    for (const char* known : {"GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS", "PATCH"}) {
      if (method == known) return known;
    }
    return "OTHER";
  }

  /// The route's pattern rather than the path: a path is the client's text.
  const char* loggedRoute(const std::string& path) const {
    // Only the path is compared, not the method, which is enough because routes with the same path
    // carry the same label.
    for (const Route& route : routes) {
      if (std::regex_match(path, route.path)) return route.label;
    }
    return "(no route)";
  }

  // Takes one matched request from borrowing to its log line. After a 503 both connections go,
  // even if only one server failed: a listing that finds Redis down gives up its store connection
  // too.
  void dispatch(const Route& route, const httplib::Request& req, httplib::Response& res) {
    std::unique_ptr<Connections> c = borrow();
    // The handler runs only with a connected store.
    Reply reply = connectStore(*c) ? (this->*route.handle)(req, *c) : databaseDown();
    // A server that did not answer is connected to afresh by the next request.
    if (reply.status != 503) giveBack(std::move(c));
    res.status = reply.status;
    if (reply.binary) {
      res.set_content(reply.bytes, "application/octet-stream");
    } else {
      res.set_content(reply.body.dump(), "application/json");
    }
    std::fprintf(stderr, "citydrift-server: %s %s %d\n", route.method, route.label, res.status);
  }

  // Hands out the pair returned last, or an empty one when none is idle. Connecting happens later,
  // outside the lock, so a slow server does not hold up other requests at the pool.
  std::unique_ptr<Connections> borrow() {
    const std::lock_guard lock(poolMutex);
    if (idle.empty()) return std::make_unique<Connections>();
    std::unique_ptr<Connections> c = std::move(idle.back());
    idle.pop_back();
    return c;
  }

  void giveBack(std::unique_ptr<Connections> c) {
    const std::lock_guard lock(poolMutex);
    idle.push_back(std::move(c));
  }

  // A store already held is taken as it is, without a probe; if it has broken meanwhile, the
  // handler's 503 gets rid of it.
  bool connectStore(Connections& c) {
    if (c.store) return true;
    std::string error;
    c.store = RunStore::connect(config.database, error);
    if (!c.store) {
      warnOnce(databaseWarned, "the database does not answer: " + error);
      return false;
    }
    // Several first requests may find this false together and each call migrate, so migrate has to
    // bear being run more than once and at the same time.
    if (!migrated.load()) {
      if (!c.store->migrate(error)) {
        // A store that is not null counts as ready in the early return above, so one without its
        // schema must not stay.
        c.store.reset();
        warnOnce(databaseWarned, "the database's schema cannot be made: " + error);
        return false;
      }
      migrated = true;
    }
    // Arms the warning again, so that the next outage gets its own line.
    databaseWarned = false;
    return true;
  }

  // Like connectStore, but called only by listings and with no schema to make.
  bool connectIndex(Connections& c) {
    if (c.index) return true;
    std::string error;
    c.index = BoardIndex::connect(config.redis, error);
    if (!c.index) {
      warnOnce(indexWarned, "the boards' index does not answer: " + error);
      return false;
    }
    indexWarned = false;
    return true;
  }

  /// One line an outage, not one a request.
  static void warnOnce(std::atomic<bool>& warned, const std::string& line) {
    // exchange sets the flag and returns its old value in one step, so when several threads fail
    // together only one of them prints.
    if (!warned.exchange(true)) std::fprintf(stderr, "citydrift-server: warning: %s\n", line.c_str());
  }

  /// The signed player; nothing, with the refusal, for a missing or unknown token.
  std::optional<std::string> signedPlayer(const httplib::Request& req, Connections& c, Reply& refused) {
    const std::string header = req.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    // rfind from position 0 tests for a prefix. Any other header leaves the token empty for
    // isToken to judge.
    const std::string token = header.rfind(scheme, 0) == 0 ? header.substr(scheme.size()) : std::string();
    if (!isToken(token)) {
      refused = refusal(401, "this call needs a session token (Authorization: Bearer TOKEN)");
      return std::nullopt;
    }
    auto player = c.store->playerOfToken(token);
    // The store returns nothing both for an unknown token and for a failed query, and healthy()
    // tells them apart. Without it an outage would tell players that their tokens are invalid.
    // Other lookups below use the same test.
    if (!player) refused = c.store->healthy() ? refusal(401, "no such session token") : databaseDown();
    return player;
  }

  Reply newSession(const httplib::Request& req, Connections& c) {
    if (!emptyOrObject(req.body)) return refusal(400, "a new session's body is {}");
    std::string error;
    const auto session = c.store->registerPlayer(error);
    if (!session) return databaseDown();
    return answer(201, json{{"player", session->player}, {"token", session->token}});
  }

  Reply setName(const httplib::Request& req, Connections& c) {
    Reply refused;
    const auto player = signedPlayer(req, c, refused);
    if (!player) return refused;
    const json given = json::parse(req.body, nullptr, false);
    // A malformed body, one that is not an object and one without a string "name" all end in the
    // same 400.
    const auto name = given.is_object() ? stringField(given, "name") : std::nullopt;
    if (!name || !isPlayerName(*name)) {
      return refusal(400, "a name is 1 to 16 printable ASCII characters, not starting or ending in a space");
    }
    std::string error;
    if (!c.store->setName(*player, *name, error)) return databaseDown();
    return answer(200, json{{"player", *player}, {"name", *name}});
  }

  Reply newTicket(const httplib::Request& req, Connections& c) {
    Reply refused;
    const auto player = signedPlayer(req, c, refused);
    if (!player) return refused;
    if (!emptyOrObject(req.body)) return refusal(400, "a ticket's body is {}");
    std::string error;
    const auto ticket = c.store->newTicket(*player, config.ticketSeconds, error);
    if (!ticket) return databaseDown();
    return answer(201, json{{"run", ticket->runId}, {"seed", ticket->seed}, {"expires", ticket->expiresAt}});
  }

  // Checks the token, the body, the ticket and the gate's rules, in that order, and only then
  // stores. A 202 says that the upload is held, not that the run was accepted.
  Reply upload(const httplib::Request& req, Connections& c) {
    Reply refused;
    const auto player = signedPlayer(req, c, refused);
    if (!player) return refused;
    const auto upload = parseUpload(req.body, refused);
    if (!upload) return refused;
    const std::string runId = req.matches[1];
    std::optional<Ticket> ticket;
    // An ill-formed id is not looked up; the ticket stays empty and the gate words the refusal.
    if (isId(runId)) {
      ticket = c.store->ticket(runId);
      if (!ticket && !c.store->healthy()) return databaseDown();
    }
    // These defaults stand when the ticket is missing or belongs to another player, whose run is
    // then not looked up.
    UploadContext context{*player, 0, false};
    if (ticket && ticket->player == *player) {
      std::optional<RunState> earlier = c.store->run(runId);
      context.ticketUsed = earlier.has_value();
      // A repeat of an earlier upload is given a count of 0, so a client that retries after a lost
      // answer is not held back by its own recent uploads.
      context.recentUploads = context.ticketUsed ? 0 : c.store->recentUploads(*player, 60);
      // A failed lookup also looks like a run that does not exist, so the store's health is
      // checked before the gate relies on it.
      if (!context.ticketUsed && !c.store->healthy()) return databaseDown();
    }
    const Admission admission = gate.admit(*upload, ticket, context, secondsNow());
    if (admission.status != 202) return refusal(admission.status, admission.reason);
    std::string error;
    // Dereferencing the ticket relies on the gate never answering 202 without one. The store's
    // answer decides, not the lookup above, since another request may have stored this run in
    // between.
    switch (c.store->storeUpload(*ticket, *upload, error)) {
      case Stored::New: return answer(202, json{{"run", runId}, {"status", runStatusName(RunStatus::Pending)}});
      // The same upload sent again gets the run's present status, which may no longer be pending.
      case Stored::Same: {
        const auto state = c.store->run(runId);
        if (!state) return databaseDown();
        return answer(202, json{{"run", runId}, {"status", runStatusName(state->status)}});
      }
      case Stored::Conflict: return refusal(409, "this run ticket carries another upload");
      case Stored::Failed: break;
    }
    return databaseDown();
  }

  /// The run a path names; nothing, with 404 or 503, when there is none.
  std::optional<RunState> namedRun(const httplib::Request& req, Connections& c, Reply& refused) {
    const std::string runId = req.matches[1];
    // Ids that fail isId skip the query and get the same 404 as unknown ones.
    std::optional<RunState> state = isId(runId) ? c.store->run(runId) : std::nullopt;
    if (!state) refused = c.store->healthy() ? refusal(404, "no run uploaded under that id") : databaseDown();
    return state;
  }

  Reply runState(const httplib::Request& req, Connections& c) {
    Reply refused;
    const auto state = namedRun(req, c, refused);
    if (!state) return refused;
    json body{{"run", state->runId}, {"player", state->player}, {"status", runStatusName(state->status)}};
    // A pending run has neither field.
    if (state->status == RunStatus::Accepted) body["result"] = state->result;
    if (state->status == RunStatus::Rejected) body["reason"] = state->reason;
    return answer(200, body);
  }

  // Serves both binary calls. The 404 does not say whether the run is unknown or merely not
  // accepted.
  Reply acceptedBytes(const httplib::Request& req, Connections& c, bool ghostFile) {
    const std::string runId = req.matches[1];
    std::optional<std::string> bytes;
    if (isId(runId)) bytes = ghostFile ? c.store->acceptedGhost(runId) : c.store->acceptedRecording(runId);
    if (!bytes) return c.store->healthy() ? refusal(404, "no accepted run under that id") : databaseDown();
    return {200, {}, std::move(*bytes), true};
  }

  Reply recording(const httplib::Request& req, Connections& c) { return acceptedBytes(req, c, false); }

  Reply ghost(const httplib::Request& req, Connections& c) { return acceptedBytes(req, c, true); }

  /// The index, whole (rebuilt from the store when Redis lost it); nothing when it does not answer.
  BoardIndex* wholeIndex(Connections& c) {
    if (!connectIndex(c)) return nullptr;
    // The pointer belongs to the borrowed connections and is valid only while the request holds
    // them.
    if (c.index->built()) return c.index.get();
    std::string error;
    // The rebuild runs inside the request, which waits for it. On failure the null becomes a 503,
    // so the next request starts with other connections to both servers.
    if (!rebuildIndex(*c.store, *c.index, error)) {
      warnOnce(indexWarned, "the boards' index cannot be rebuilt: " + error);
      return nullptr;
    }
    std::fprintf(stderr, "citydrift-server: the boards' index was rebuilt from the database\n");
    return c.index.get();
  }

  /// A listing's entries: ranks and scores from the index, names, runs and cars from the store.
  json entries(Connections& c, const std::string& board, const std::vector<RankedPlayer>& ranked) {
    // Collected first so that one query fetches the details of the whole listing.
    std::vector<std::string> players;
    for (const RankedPlayer& r : ranked) players.push_back(r.player);
    std::map<std::string, Best> known;
    // The key is copied from b.player before `b` is moved, because a pair builds its first member
    // before its second.
    for (Best& b : c.store->bests(board, players)) known.emplace(b.player, std::move(b));
    json list = json::array();
    for (const RankedPlayer& r : ranked) {
      const auto it = known.find(r.player);
      // A player in the index without a best in the store is left out and the other ranks stay as
      // they are: ranks 1, 2, 3 with the second unknown give 1 and 3.
      if (it == known.end()) continue;
      list.push_back({{"rank", r.rank},
                      {"player", r.player},
                      {"name", it->second.name},
                      {"score", r.score},
                      {"run", it->second.runId},
                      {"car", it->second.car}});
    }
    return list;
  }

  Reply top(const httplib::Request& req, Connections& c) {
    const std::string board = req.matches[1];
    if (!isBoardName(board)) return refusal(404, "no such board: there are all and car0 to car5");
    const std::string* n = req.has_param("n") ? &req.params.find("n")->second : nullptr;
    const auto count = countParameter(n, 10, 1, 100);
    if (!count) return refusal(400, "n is a whole number from 1 to 100");
    BoardIndex* index = wholeIndex(c);
    if (!index) return indexDown();
    std::string error;
    const auto ranked = index->top(board, *count, error);
    // An empty list is a valid answer for an empty board, so failure is read from the error text.
    if (!error.empty()) return indexDown();
    const json list = entries(c, board, ranked);
    // A shorter list means either players without a best or a failed query. With 10 ranked and 8
    // found, a healthy store gives 200 with 8 entries, a failed one 503.
    if (list.size() < ranked.size() && !c.store->healthy()) return databaseDown();
    return answer(200, json{{"board", board}, {"entries", list}});
  }

  Reply aroundMe(const httplib::Request& req, Connections& c) {
    Reply refused;
    const auto player = signedPlayer(req, c, refused);
    if (!player) return refused;
    const std::string board = req.matches[1];
    if (!isBoardName(board)) return refusal(404, "no such board: there are all and car0 to car5");
    const std::string* n = req.has_param("n") ? &req.params.find("n")->second : nullptr;
    const auto count = countParameter(n, 5, 0, 50);
    if (!count) return refusal(400, "n is a whole number from 0 to 50");
    BoardIndex* index = wholeIndex(c);
    if (!index) return indexDown();
    std::string error;
    const auto ranked = index->around(board, *player, *count, error);
    if (!error.empty()) return indexDown();
    // Stays null in the JSON when the player has no entry on this board.
    json rank = nullptr;
    // Searches the index's listing and not the finished entries, so the rank survives even when
    // the store has no row for the player.
    for (const RankedPlayer& r : ranked) {
      if (r.player == *player) rank = r.rank;
    }
    const json list = entries(c, board, ranked);
    if (list.size() < ranked.size() && !c.store->healthy()) return databaseDown();
    return answer(200, json{{"board", board}, {"rank", rank}, {"entries", list}});
  }

  // Speaks for the database alone; Redis being away does not change the answer.
  Reply health(const httplib::Request&, Connections& c) {
    return c.store->healthy() ? answer(200, json{{"ok", true}}) : databaseDown();
  }

  FrontConfig config;
  UploadGate gate;
  // Base64 turns every 3 bytes, or a part of 3, into 4 characters: a limit of 10 bytes would give
  // (10 + 2) / 3 * 4 = 16, plus 65536 for the other fields.
  std::size_t maxBody = 0;
  std::vector<Route> routes;
  // Declared after `routes` so that it is destroyed first, as its handlers refer to them. The pool
  // below goes earlier still, so serve() must have returned before destruction.
  httplib::Server server;
  // Guards `idle` only; a borrowed pair belongs to one request and needs no lock.
  std::mutex poolMutex;
  std::vector<std::unique_ptr<Connections>> idle;
  std::atomic<bool> migrated{false};
  std::atomic<bool> databaseWarned{false};
  std::atomic<bool> indexWarned{false};
};

HttpFront::HttpFront(FrontConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

// Defined here because deleting Impl needs its full type, which the header does not have.
HttpFront::~HttpFront() = default;

// The library reports a free port as a number but a given port as a bool, so both are brought to
// one form: the port, or -1 for failure.
std::optional<int> HttpFront::bind(const std::string& host, int port, std::string& error) {
  const int bound = port == 0                                ? impl_->server.bind_to_any_port(host)
                    : impl_->server.bind_to_port(host, port) ? port
                                                             : -1;
  if (bound < 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return std::nullopt;
  }
  return bound;
}

// Blocks the calling thread, and needs a successful bind first.
bool HttpFront::serve() { return impl_->server.listen_after_bind(); }

void HttpFront::stop() { impl_->server.stop(); }

}  // namespace cd::server
