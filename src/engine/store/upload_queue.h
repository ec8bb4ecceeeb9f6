#pragma once
// The online client's queue of finished races, uploads.sqlite in the data folder: each race
// from its game over until the service has judged it, and the last judged ones for the
// player's list of recent runs. A race is queued in one transaction, synchronously on disk,
// so a race that ended is still there after a crash; once judged its recording goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/service_answers.h"

struct sqlite3;

namespace cd::engine {

struct QueuedRun {
  std::string run;        ///< the ticket's run id
  std::string build;      ///< the build that played it
  std::string claim;      ///< the "race" event's fields, as JSON
  std::string recording;  ///< zlib-compressed; empty once the run is judged
  std::string sha256;     ///< of the recording inflated
  RunState state = RunState::Queued;
  std::string reason;  ///< why it was rejected
  std::int64_t score = 0;
  int car = 0;
};

class UploadQueue {
 public:
  static constexpr const char* fileName = "uploads.sqlite";
  /// Judged runs kept for the recent-runs list; older ones go.
  static constexpr int judgedKept = 20;

  /// Opens or creates folder/uploads.sqlite, judged and recovered as the other stores are: a
  /// damaged file is moved aside with one warning and the queue starts empty; when no file
  /// can be written the queue lives in memory only. Never fails.
  static std::unique_ptr<UploadQueue> open(const std::string& folder);
  static std::unique_ptr<UploadQueue> openMemory();

  ~UploadQueue();
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  /// Queues the race; false (after one warning) when it could not be kept. A run already
  /// queued stays as it is.
  bool add(const QueuedRun& run);
  /// The run's state from now on; a judged run loses its recording, and the oldest judged
  /// beyond judgedKept go.
  bool setState(const std::string& run, RunState state, const std::string& reason = {});
  /// Drops the run, refused for good.
  bool remove(const std::string& run);
  /// Runs still to upload or to be judged, oldest first, with their recordings.
  std::vector<QueuedRun> unfinished() const;
  std::optional<QueuedRun> find(const std::string& run) const;
  /// The latest runs, newest first, without their recordings.
  std::vector<QueuedRun> recent(int count) const;

  /// A statement's parameter, as upload_queue.cpp binds it.
  struct Param;

 private:
  explicit UploadQueue(sqlite3* db) : db_(db) {}
  bool exec(const char* sql, const std::vector<Param>& params, const char* what);
  std::vector<QueuedRun> select(const char* sql, const std::vector<Param>& params) const;

  sqlite3* db_;  // null: nothing is kept
  bool failing_ = false;
};

}  // namespace cd::engine
