/*
 * Keeps players, tickets, runs and bests in PostgreSQL through one connection and statements
 * prepared on it. Public methods check their arguments first, then hand a lambda to attempt(),
 * which connects if needed and may run that lambda twice. Reads use a nontransaction; writes use a
 * work, which rolls back unless it reaches commit(). A run moves from newTicket() to
 * storeUpload(), takeJob() and commitVerdict(), and the bests it raises are later confirmed with
 * markIndexed().
 */
#include "server/run_store.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "server/run_store_sql.h"
#include "server/session_token.h"

namespace cd::server {

// commitVerdict() stores these words and statusNamed() reads them back, so the two must change
// together.
const char* runStatusName(RunStatus status) {
  switch (status) {
    case RunStatus::Pending:
      return "pending";
    case RunStatus::Accepted:
      return "accepted";
    case RunStatus::Rejected:
      return "rejected";
  }
  return "pending";
}

namespace {

// Text parameters travel as C strings: one holding a NUL would be cut short there, and so
// match or store something else than it says.
bool bindable(const std::string& text) { return text.find('\0') == std::string::npos; }

// Uppercase digits do not pass. An id that passes holds no NUL either, so it needs no bindable()
// check.
bool isHexId(const std::string& id, std::size_t digits) {
  return id.size() == digits &&
         std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The first line of a libpq message, without its "ERROR:" tag.
std::string oneLine(const std::string& message) {
  // "ERROR:  no such table" followed by further lines becomes "database: no such table". Without a
  // line break, find() gives npos and the whole message is kept.
  std::string line = message.substr(0, message.find('\n'));
  for (const char* tag : {"ERROR:", "FATAL:"}) {
    if (line.rfind(tag, 0) == 0) line.erase(0, std::string(tag).size());
  }
  // A line of nothing but spaces gives npos here, which erases it all and leads to the fallback
  // text.
  line.erase(0, line.find_first_not_of(' '));
  return line.empty() ? "the database gave no reason" : "database: " + line;
}

// Strings that are not UTF-8 would make dumping throw; they are stored with replacements.
std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json jsonField(const pqxx::field& field) {
  if (field.is_null()) return nullptr;
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing inside
  // a transaction.
  return nlohmann::json::parse(field.c_str(), nullptr, false);
}

// Turns the escaped text form in which bytea arrives back into raw bytes, which may include NULs.
std::string bytesField(const pqxx::field& field) { return pqxx::binarystring(field).str(); }

RunStatus statusNamed(const std::string& name) {
  if (name == "accepted") return RunStatus::Accepted;
  if (name == "rejected") return RunStatus::Rejected;
  // A word that is neither verdict reads as pending, so it is never shown as judged.
  return RunStatus::Pending;
}

std::optional<std::string> newId() {
  auto token = newToken();
  if (!token) return std::nullopt;
  // Half of a 64-digit token: 32 hex digits, or 128 bits, the length isHexId() is asked for on
  // players and runs.
  return token->substr(0, 32);
}

// Reads columns by position, so "unindexed_bests", "all_bests" and "bests_of" must all select
// these six in this order.
Best bestOf(const pqxx::row& row) {
  return Best{.board = row[0].as<std::string>(),
              .player = row[1].as<std::string>(),
              .name = row[2].as<std::string>(),
              .score = row[3].as<std::int64_t>(),
              .runId = row[4].as<std::string>(),
              .car = row[5].as<int>()};
}

class PostgresRunStore final : public RunStore {
 public:
  explicit PostgresRunStore(std::string conninfo) : conninfo_(std::move(conninfo)) {}

  // Prepared statements belong to a connection, so each reconnect has to prepare them again. A
  // failure at any step drops the connection, so that attempt() never uses one that is half set
  // up.
  bool open(std::string& error) {
    try {
      connection_ = std::make_unique<pqxx::connection>(conninfo_);
      for (const sql::Statement& statement : sql::statements) connection_->prepare(statement.name, statement.text);
      for (std::size_t i = 0; i < sql::schema.size(); ++i) connection_->prepare(schemaName(i), sql::schema[i]);
      pqxx::nontransaction quiet(*connection_);
      quiet.exec_prepared("quiet");
      return true;
    } catch (const std::exception& e) {
      connection_.reset();
      error = oneLine(e.what());
      return false;
    }
  }

  bool migrate(std::string& error) override {
    return attempt(error, [](pqxx::connection& c) {
      pqxx::work w(c);
      // Locked first and in the same transaction as the schema statements, which then run in the
      // order of their array.
      w.exec_prepared("lock_schema", sql::migrationLock);
      for (std::size_t i = 0; i < sql::schema.size(); ++i) w.exec_prepared(schemaName(i));
      w.commit();
    });
  }

  bool healthy() override {
    std::string error;
    return attempt(error, [](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      n.exec_prepared("ping");
    });
  }

  std::optional<NewSession> registerPlayer(std::string& error) override {
    // Both are drawn before attempt(), so a repeated run after a broken connection inserts the
    // same values.
    const auto player = newId();
    const auto token = newToken();
    if (!player || !token) {
      error = "the system gave no random bytes for a new player";
      return std::nullopt;
    }
    const bool done = attempt(error, [&](pqxx::connection& c) {
      pqxx::work w(c);
      w.exec_prepared("add_player", *player);
      // The session row names the player added just before, and both commit together: no player is
      // left without a session. The token itself goes only to the caller.
      w.exec_prepared("add_session", tokenDigest(*token), *player);
      w.commit();
    });
    if (!done) return std::nullopt;
    return NewSession{.player = *player, .token = *token};
  }

  std::optional<std::string> playerOfToken(const std::string& token) override {
    // Text that cannot be a token is turned away without a query.
    if (!isHexId(token, 64)) return std::nullopt;
    std::optional<std::string> player;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared("player_of_digest", tokenDigest(token));
      if (!r.empty()) player = r[0][0].as<std::string>();
    });
    return player;
  }

  bool setName(const std::string& player, const std::string& name, std::string& error) override {
    if (!bindable(name)) {
      error = "a name may not hold a NUL character";
      return false;
    }
    if (!isHexId(player, 32)) {
      error = "no such player";
      return false;
    }
    bool found = false;
    const bool done = attempt(error, [&](pqxx::connection& c) {
      pqxx::work w(c);
      // No row updated means that the id is well formed but unknown. That is not a database error,
      // so the message is set after attempt().
      found = w.exec_prepared("set_name", player, name).affected_rows() == 1;
      w.commit();
    });
    if (done && !found) error = "no such player";
    return done && found;
  }

  std::optional<Ticket> newTicket(const std::string& player, std::int64_t seconds, std::string& error) override {
    const auto runId = newId();
    // The seed comes from a second token, so the run id shares no digits with it. Its 14 hex
    // digits are 56 bits, and the mask drops the top three.
    const auto random = newToken();
    if (!runId || !random) {
      error = "the system gave no random bytes for a new ticket";
      return std::nullopt;
    }
    if (!isHexId(player, 32)) {
      error = "no such player";
      return std::nullopt;
    }
    // 53 of the random bits: a seed that a double, and so any JSON reader, holds exactly.
    const std::uint64_t seed = std::stoull(random->substr(32, 14), nullptr, 16) & ((std::uint64_t{1} << 53) - 1);
    Ticket ticket{.runId = *runId, .player = player, .seed = seed, .expiresAt = 0};
    const bool done = attempt(error, [&](pqxx::connection& c) {
      pqxx::work w(c);
      // Below 2^53 the seed fits a signed bigint unchanged, and ticket() can cast it back.
      // exec_prepared1() throws unless exactly one row comes back, which attempt() reports as a
      // failure.
      const pqxx::row row = w.exec_prepared1("add_ticket", *runId, player, static_cast<std::int64_t>(seed), seconds);
      ticket.expiresAt = row[0].as<std::int64_t>();
      w.commit();
    });
    if (!done) return std::nullopt;
    return ticket;
  }

  std::optional<Ticket> ticket(const std::string& runId) override {
    if (!isHexId(runId, 32)) return std::nullopt;
    std::optional<Ticket> found;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared("ticket", runId);
      // Leaves only the lambda: attempt() still succeeds and `found` stays empty.
      if (r.empty()) return;
      found = Ticket{.runId = r[0][0].as<std::string>(),
                     .player = r[0][1].as<std::string>(),
                     .seed = static_cast<std::uint64_t>(r[0][2].as<std::int64_t>()),
                     .expiresAt = r[0][3].as<std::int64_t>()};
    });
    return found;
  }

  int recentUploads(const std::string& player, std::int64_t seconds) override {
    if (!isHexId(player, 32)) return 0;
    int count = 0;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      count = n.exec_prepared1("recent_uploads", player, seconds)[0].as<int>();
    });
    return count;
  }

  Stored storeUpload(const Ticket& ticket, const Upload& upload, std::string& error) override {
    if (!isHexId(ticket.runId, 32) || !isHexId(ticket.player, 32)) {
      error = "no such ticket";
      return Stored::Failed;
    }
    if (!bindable(upload.buildId) || !bindable(upload.sha256)) {
      error = "a build id or digest may not hold a NUL character";
      return Stored::Failed;
    }
    Stored stored = Stored::Failed;
    const bool done = attempt(error, [&](pqxx::connection& c) {
      pqxx::work w(c);
      // A row comes back only when the run was added. With none, the digest already stored
      // decides: after a first upload A, A again is Same and B is Conflict.
      const pqxx::result added =
          w.exec_prepared("add_run", ticket.runId, ticket.player, upload.buildId, jsonText(upload.claim),
                          pqxx::binarystring(upload.compressed), upload.sha256);
      if (!added.empty()) {
        stored = Stored::New;
      } else {
        // Looks for the player as well as the run, so a ticket that is not this player's finds
        // nothing and ends as Failed.
        const pqxx::result before = w.exec_prepared("run_sha256", ticket.runId, ticket.player);
        if (before.empty()) {
          stored = Stored::Failed;
        } else {
          stored = before[0][0].as<std::string>() == upload.sha256 ? Stored::Same : Stored::Conflict;
        }
      }
      w.commit();
    });
    // The transaction went through but matched nothing, so attempt() left no message for this
    // case.
    if (done && stored == Stored::Failed) error = "no such ticket of this player";
    // `stored` may already say New when the commit fails, so `done` has the last word.
    return done ? stored : Stored::Failed;
  }

  std::optional<RunState> run(const std::string& runId) override {
    if (!isHexId(runId, 32)) return std::nullopt;
    std::optional<RunState> found;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared("run", runId);
      if (r.empty()) return;
      RunState state;
      state.runId = r[0][0].as<std::string>();
      state.player = r[0][1].as<std::string>();
      state.status = statusNamed(r[0][2].as<std::string>());
      // A pending run carries neither result nor reason, and a judged one carries only the field
      // that belongs to its verdict.
      if (state.status == RunStatus::Accepted) state.result = jsonField(r[0][3]);
      if (state.status == RunStatus::Rejected && !r[0][4].is_null()) state.reason = r[0][4].as<std::string>();
      found = std::move(state);
    });
    return found;
  }

  std::optional<std::string> acceptedRecording(const std::string& runId) override {
    return bytesOf("accepted_recording", runId);
  }

  std::optional<std::string> acceptedGhost(const std::string& runId) override { return bytesOf("accepted_ghost", runId); }

  std::optional<Job> takeJob(std::int64_t leaseSeconds, std::string& error) override {
    std::optional<Job> job;
    attempt(error, [&](pqxx::connection& c) {
      job.reset();
      pqxx::work w(c);
      // Choosing the run and leasing it share one transaction, so the row stays locked until the
      // lease is committed and no other verifier can take it in between.
      const pqxx::result r = w.exec_prepared("pending_run");
      // Nothing is waiting: the transaction ends without a commit, having changed nothing.
      if (r.empty()) return;
      Job taken;
      taken.runId = r[0][0].as<std::string>();
      taken.player = r[0][1].as<std::string>();
      taken.build = r[0][2].as<std::string>();
      taken.claim = jsonField(r[0][3]);
      taken.compressed = bytesField(r[0][4]);
      taken.seed = static_cast<std::uint64_t>(r[0][5].as<std::int64_t>());
      taken.attempts = w.exec_prepared1("lease_run", taken.runId, leaseSeconds)[0].as<int>();
      w.commit();
      // Handed over only after the commit, so a caller never works on a run whose lease was not
      // recorded.
      job = std::move(taken);
    });
    return job;
  }

  bool commitVerdict(const Job& job, RunStatus status, const nlohmann::json& result, const std::string& reason,
                     const std::string& ghost, std::vector<Best>& changed, std::string& error) override {
    // Cleared before the checks, so that an early refusal does not leave the caller with bests
    // from an earlier call.
    changed.clear();
    if (status == RunStatus::Pending) {
      error = "a verdict is accepted or rejected";
      return false;
    }
    if (!isHexId(job.runId, 32)) {
      error = "no such run";
      return false;
    }
    if (!bindable(reason)) {
      error = "a reason may not hold a NUL character";
      return false;
    }
    std::int64_t score = 0;
    int car = 0;
    // Checked before the database is touched. The car is compared as 64 bits because 2147483648
    // would not survive the later get<int>(); negative cars are refused too.
    if (status == RunStatus::Accepted) {
      const auto scoreField = result.find("score");
      const auto carField = result.find("car");
      if (scoreField == result.end() || !scoreField->is_number_integer() || carField == result.end() ||
          !carField->is_number_integer() || carField->get<std::int64_t>() < 0 ||
          carField->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        error = "an accepted result needs an integer score and car";
        return false;
      }
      score = scoreField->get<std::int64_t>();
      car = carField->get<int>();
    }
    bool missing = false;
    const bool done = attempt(error, [&](pqxx::connection& c) {
      // A second try would otherwise append to what the first one had already added.
      changed.clear();
      pqxx::work w(c);
      const pqxx::result judged = w.exec_prepared("judge_run", job.runId, runStatusName(status), jsonText(result),
                                                  reason, pqxx::binarystring(ghost));
      // Judged by another verifier since: this verdict is not needed.
      if (judged.empty()) {
        // No row has two causes: the run was judged already, which counts as success, or it does
        // not exist, which is an error.
        missing = w.exec_prepared("run_exists", job.runId).empty();
        return;
      }
      if (status == RunStatus::Accepted) {
        const std::string player = judged[0][0].as<std::string>();
        const std::string name = w.exec_prepared1("shown_name", player)[0].as<std::string>();
        // Each accepted run competes on two boards: a run with car 3 goes to "all" and "car3".
        for (const std::string& board : {std::string("all"), "car" + std::to_string(car)}) {
          // A row comes back only for a best that was raised, so a run may change both boards, one
          // or neither.
          if (!w.exec_prepared("raise_best", board, player, score, job.runId, car).empty()) {
            changed.push_back(
                Best{.board = board, .player = player, .name = name, .score = score, .runId = job.runId, .car = car});
          }
        }
      }
      // The verdict and its bests take effect together. If this fails, `changed` may already be
      // filled, so it counts only when the method returns true.
      w.commit();
    });
    if (done && missing) error = "no such run";
    return done && !missing;
  }

  std::vector<Best> unindexedBests(int limit, std::string& error) override {
    std::vector<Best> found;
    attempt(error, [&](pqxx::connection& c) {
      found.clear();
      pqxx::nontransaction n(c);
      // PostgreSQL refuses a negative LIMIT, so one is sent as 0 and gives an empty list.
      for (const pqxx::row& row : n.exec_prepared("unindexed_bests", std::max(limit, 0))) found.push_back(bestOf(row));
    });
    return found;
  }

  bool markIndexed(const std::vector<Best>& bests, std::string& error) override {
    // With nothing to mark, no connection is opened.
    if (bests.empty()) return true;
    return attempt(error, [&](pqxx::connection& c) {
      pqxx::work w(c);
      for (const Best& best : bests) {
        // PostgreSQL text cannot hold a NUL, so such an entry matches no row; skipping it lets the
        // rest be marked.
        if (!bindable(best.board) || !bindable(best.player) || !bindable(best.runId)) continue;
        // Run and score go along with board and player, so a best that was replaced in the
        // meantime does not match.
        w.exec_prepared("mark_indexed", best.board, best.player, best.runId, best.score);
      }
      w.commit();
    });
  }

  std::vector<Best> allBests(std::string& error) override {
    std::vector<Best> found;
    attempt(error, [&](pqxx::connection& c) {
      found.clear();
      pqxx::nontransaction n(c);
      for (const pqxx::row& row : n.exec_prepared("all_bests")) found.push_back(bestOf(row));
    });
    return found;
  }

  std::vector<Best> bests(const std::string& board, const std::vector<std::string>& players) override {
    if (!bindable(board) || players.empty()) return {};
    // The ids travel as one JSON array in a single parameter, so the same prepared statement
    // serves a list of any length.
    nlohmann::json ids = nlohmann::json::array();
    for (const std::string& player : players) {
      if (isHexId(player, 32)) ids.push_back(player);
    }
    std::map<std::string, Best> byPlayer;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      byPlayer.clear();
      pqxx::nontransaction n(c);
      for (const pqxx::row& row : n.exec_prepared("bests_of", board, ids.dump())) {
        Best best = bestOf(row);
        // The pair builds its key first, so the player is copied before `best` is moved from.
        byPlayer.emplace(best.player, std::move(best));
      }
    });
    std::vector<Best> found;
    // Walking the request restores its order, whatever order the rows came in. Players without a
    // best are left out, and one asked for twice appears twice.
    for (const std::string& player : players) {
      if (auto it = byPlayer.find(player); it != byPlayer.end()) found.push_back(it->second);
    }
    return found;
  }

 private:
  // open() prepares under these names and migrate() runs them: "schema_0", "schema_1" and so on.
  static std::string schemaName(std::size_t i) { return "schema_" + std::to_string(i); }

  std::optional<std::string> bytesOf(const char* statement, const std::string& runId) {
    // The statement's first column must be the bytes. A malformed id, no row and a failed query
    // all give nothing.
    if (!isHexId(runId, 32)) return std::nullopt;
    std::optional<std::string> bytes;
    std::string error;
    attempt(error, [&](pqxx::connection& c) {
      pqxx::nontransaction n(c);
      const pqxx::result r = n.exec_prepared(statement, runId);
      if (!r.empty()) bytes = bytesField(r[0][0]);
    });
    return bytes;
  }

  // Runs `work` on the connection, connecting first when there is none; a connection that
  // broke is opened again and the work run once more. False, with the error, otherwise.
  template <typename Work>
  bool attempt(std::string& error, Work&& work) {
    // At most two runs: if the first breaks the connection, the second pass opens a new one and
    // repeats the work from its start. Each lambda must therefore bear repeating, which is why
    // those that append clear their list first.
    for (int tries = 0; tries < 2; ++tries) {
      // A failed connect ends it at once, with the message from open().
      if (!connection_ && !open(error)) return false;
      try {
        work(*connection_);
        return true;
      } catch (const pqxx::broken_connection& e) {
        error = oneLine(e.what());
        connection_.reset();
      } catch (const std::exception& e) {
        // Other errors, such as a violated constraint, would fail again, so they are not retried
        // and the connection is kept. A commit whose outcome is unknown also lands here, as
        // libpqxx's in_doubt_error, and so is not run twice.
        error = oneLine(e.what());
        return false;
      }
    }
    // Both runs broke the connection; `error` holds the second message.
    return false;
  }

  std::string conninfo_;
  // Null until open() succeeds and again after a break, which is what attempt() tests before each
  // run.
  std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace

std::unique_ptr<RunStore> RunStore::connect(const std::string& conninfo, std::string& error) {
  auto store = std::make_unique<PostgresRunStore>(conninfo);
  // Connecting at once shows a wrong connection string here and not at the first query.
  if (!store->open(error)) return nullptr;
  return store;
}

}  // namespace cd::server
