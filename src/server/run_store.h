#pragma once
// The service's system of record in PostgreSQL: players and their sessions, run tickets, the
// runs uploaded on them with their recordings and verdicts, and each board's best per player.
// It is also the verifiers' queue: a pending run is taken with SELECT ... FOR UPDATE SKIP
// LOCKED under a lease, so that two verifiers never take one run and a dead verifier's run is
// taken again once its lease runs out. Every statement is a prepared one with its values
// bound. One RunStore is one connection: one thread at a time.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/upload_gate.h"

namespace cd::server {

struct NewSession {
  std::string player;  ///< 32 hex digits
  std::string token;   ///< 64 hex digits; the store keeps only its digest
};

/// Where an upload stands.
enum class RunStatus { Pending, Accepted, Rejected };
const char* runStatusName(RunStatus status);

struct RunState {
  std::string runId;
  std::string player;
  RunStatus status = RunStatus::Pending;
  nlohmann::json result;  ///< the replay's "race" fields, when accepted
  std::string reason;     ///< one line, when rejected
};

/// What storing an upload came to.
enum class Stored {
  New,       ///< stored and queued
  Same,      ///< this very upload was stored before: nothing changed
  Conflict,  ///< the ticket already carries another upload
  Failed,    ///< the database did not take it (the error says why)
};

/// A pending run taken by a verifier.
struct Job {
  std::string runId;
  std::string player;
  std::string build;
  std::string compressed;  ///< the recording as uploaded
  nlohmann::json claim;
  std::uint64_t seed = 0;  ///< the ticket's
  int attempts = 0;        ///< times it was taken, this one included
};

/// A player's best on a board, as the board's index holds it and its listings show it.
struct Best {
  std::string board;
  std::string player;
  std::string name;  ///< the player's name, or "Driver" and the first 6 digits of the id
  std::int64_t score = 0;
  std::string runId;
  int car = 0;
};

class RunStore {
 public:
  /// Connects with a libpq connection string ("host=/socket/folder dbname=citydrift"); nothing,
  /// with a one-line error, when the database cannot be reached.
  static std::unique_ptr<RunStore> connect(const std::string& conninfo, std::string& error);
  virtual ~RunStore() = default;

  /// Creates what is missing of the schema; several processes may call it at once.
  virtual bool migrate(std::string& error) = 0;
  /// Whether the connection still answers (reconnecting once if it broke).
  virtual bool healthy() = 0;

  /// A new player with a new session token.
  virtual std::optional<NewSession> registerPlayer(std::string& error) = 0;
  /// The player whose session token this is.
  virtual std::optional<std::string> playerOfToken(const std::string& token) = 0;
  /// Names the player; the caller has checked the name.
  virtual bool setName(const std::string& player, const std::string& name, std::string& error) = 0;

  /// A new ticket for `player`, valid for `seconds` from now, on a random seed below 2^53.
  virtual std::optional<Ticket> newTicket(const std::string& player, std::int64_t seconds, std::string& error) = 0;
  virtual std::optional<Ticket> ticket(const std::string& runId) = 0;
  /// Uploads stored for `player` in the last `seconds`.
  virtual int recentUploads(const std::string& player, std::int64_t seconds) = 0;

  /// Stores an admitted upload on its ticket and queues it, in one transaction.
  virtual Stored storeUpload(const Ticket& ticket, const Upload& upload, std::string& error) = 0;
  virtual std::optional<RunState> run(const std::string& runId) = 0;
  /// An accepted run's recording (compressed, as uploaded) or ghost file.
  virtual std::optional<std::string> acceptedRecording(const std::string& runId) = 0;
  virtual std::optional<std::string> acceptedGhost(const std::string& runId) = 0;

  /// Takes the oldest pending run nobody holds, holding it for `leaseSeconds`.
  virtual std::optional<Job> takeJob(std::int64_t leaseSeconds, std::string& error) = 0;
  /// Commits a verdict on a job taken, with the boards' bests it changes, in one transaction;
  /// the bests changed come back for the index (none when rejected, or when the run was
  /// judged by another verifier after this one's lease ran out: true, and nothing changed).
  /// False, with the error, when the database did not take it, there is no such run, or an
  /// accepted result lacks an integer score and car.
  virtual bool commitVerdict(const Job& job, RunStatus status, const nlohmann::json& result,
                             const std::string& reason, const std::string& ghost, std::vector<Best>& changed,
                             std::string& error) = 0;

  /// Bests committed but not yet known to be in the index (a verifier that died between its
  /// verdict and the index, or an index that was down), oldest first, at most `limit`.
  virtual std::vector<Best> unindexedBests(int limit, std::string& error) = 0;
  /// Marks bests as in the index, unless a better one replaced them since.
  virtual bool markIndexed(const std::vector<Best>& bests, std::string& error) = 0;
  /// Every board's bests, for rebuilding the index.
  virtual std::vector<Best> allBests(std::string& error) = 0;
  /// The bests of `players` on `board`, with names, runs and cars, for a listing.
  virtual std::vector<Best> bests(const std::string& board, const std::vector<std::string>& players) = 0;
};

}  // namespace cd::server
