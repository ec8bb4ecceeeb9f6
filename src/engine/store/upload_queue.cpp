/*
 * Stores races to upload as rows of one SQLite table and hands them back as QueuedRun values. Both
 * ways of opening give the sqlite helpers the same shape check and table creation, then wrap the
 * connection that comes back. From then on writes go through exec and reads through select, each
 * preparing, binding, stepping and finalizing one statement within the call. Column order ties it
 * together: the table, the insert's parameters and the indexes select reads by must agree.
 */
#include "engine/store/upload_queue.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

#include "engine/store/sqlite_file.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

using sqlite::Fault;
using sqlite::Problem;

constexpr sqlite::Warnings warnings{
    .noFolder = "cannot create the data folder {} ({}); races to upload are kept in memory only",
    .inUse = "upload queue {} is in use ({}); races to upload are kept in memory only",
    .stuck = "upload queue {} is damaged ({}) and cannot be moved aside ({}); races to upload are kept in memory only",
    .movedAside = "upload queue {} is damaged ({}); moved it to {} and starting with no races to upload",
    .cannotCreate = "cannot create upload queue {} ({}); races to upload are kept in memory only",
    .readOnly = "upload queue {} cannot be written ({}); its races are loaded but new ones are kept in memory only",
    .foreign =
        "upload queue {} is another program's database ({}); it is left as it is and races to upload are kept "
        "in memory only",
    .cannotRead = "cannot read upload queue {} ({}); races to upload are kept in memory only",
    .noMemory = "cannot create an in-memory upload queue ({}); races are not uploaded",
};

// In the order createTable declares them, which is how table_info lists them. Changing one without
// the other makes checkShape reject the files this code creates.
constexpr const char* names[] = {"id",     "run",   "build",  "claim", "recording",
                                 "sha256", "state", "reason", "score", "car"};

// UNIQUE on run is what lets add skip a race queued twice. SQLite picks id as one above the
// largest in the table, so id order is the order of queueing.
constexpr const char* createTable =
    "CREATE TABLE uploads(id INTEGER PRIMARY KEY, run TEXT NOT NULL UNIQUE, build TEXT NOT NULL, "
    "claim TEXT NOT NULL, recording BLOB NOT NULL, sha256 TEXT NOT NULL, state TEXT NOT NULL, "
    "reason TEXT NOT NULL, score INTEGER NOT NULL, car INTEGER NOT NULL)";

constexpr const char* columns = "run, build, claim, recording, sha256, state, reason, score, car";

// Compares the names and positions of the columns, not their types. No rows at all means there is
// no such table, which sets missing and is not damage in itself.
Problem checkShape(sqlite3* db, bool& missing) {
  sqlite::Query table(db, "PRAGMA table_info(uploads)");
  std::size_t count = 0;
  bool same = true;
  while (table.next()) {
    // Columns past the tenth are counted but not compared, so an eleventh is caught by the count
    // alone.
    if (count < std::size(names)) same = same && table.text(1) == names[count];
    ++count;
  }
  if (table.failed()) return table.problem();
  missing = count == 0;
  if (!missing && (!same || count != std::size(names)))
    return sqlite::damaged("its uploads table has the wrong columns");
  return sqlite::foreignUnless(db, !missing);
}

// Both steps share the caller's variable: the check sets it and the creation reads it, so the
// check has to run first and the variable must outlive the schema.
sqlite::Schema schemaOf(bool& missing) {
  return {[&missing](sqlite3* db) { return checkShape(db, missing); },
          [&missing](sqlite3* db) { return missing ? sqlite::run(db, createTable) : Problem{}; }};
}

// The length comes from SQLite because a recording may hold zero bytes. An empty blob is handed
// over as a null pointer and becomes an empty string.
std::string columnBytes(sqlite3_stmt* statement, int column) {
  const void* bytes = sqlite3_column_blob(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace

/// A statement's parameter: text compares as text, so only the recording is bound as a blob.
struct UploadQueue::Param {
  enum class Kind { Text, Blob, Integer };
  Param(std::string value) : text(std::move(value)) {}
  Param(const char* value) : text(value) {}
  Param(std::int64_t value) : number(value), kind(Kind::Integer) {}
  static Param blob(std::string bytes) {
    Param p(std::move(bytes));
    p.kind = Kind::Blob;
    return p;
  }
  std::string text;
  std::int64_t number = 0;
  Kind kind = Kind::Text;
};

namespace {

// Parameters count from 1, so params[0] goes to ?1. SQLITE_STATIC makes SQLite keep the pointer
// instead of copying, so params must live until the statement is finalized. An empty string still
// has a non-null data(), so it is bound as an empty value and not as NULL, which the NOT NULL
// columns would refuse.
void bindAll(sqlite3_stmt* statement, const std::vector<UploadQueue::Param>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    const auto& p = params[i];
    const int index = static_cast<int>(i + 1);
    const int size = static_cast<int>(p.text.size());
    switch (p.kind) {
      case UploadQueue::Param::Kind::Text:
        sqlite3_bind_text(statement, index, p.text.data(), size, SQLITE_STATIC);
        break;
      case UploadQueue::Param::Kind::Blob:
        sqlite3_bind_blob(statement, index, p.text.data(), size, SQLITE_STATIC);
        break;
      case UploadQueue::Param::Kind::Integer: sqlite3_bind_int64(statement, index, p.number); break;
    }
  }
}

}  // namespace

std::unique_ptr<UploadQueue> UploadQueue::open(const std::string& folder) {
  bool missing = false;
  const sqlite::FolderFile file = sqlite::openInFolder(folder, fileName, schemaOf(missing), warnings);
  if (!file.db) return openMemory();
  // A race queued at its game over must outlive a power cut, not only a crash.
  sqlite::run(file.db, "PRAGMA synchronous=FULL");
  return std::unique_ptr<UploadQueue>(new UploadQueue(file.db));
}

std::unique_ptr<UploadQueue> UploadQueue::openMemory() {
  bool missing = false;
  return std::unique_ptr<UploadQueue>(new UploadQueue(sqlite::openInMemory(schemaOf(missing), warnings)));
}

UploadQueue::~UploadQueue() { sqlite::close(db_, {}); }

// A run already in the table is skipped and the step still ends normally, so the answer is true.
// The values stand in the order of columns.
bool UploadQueue::add(const QueuedRun& run) {
  const std::string sql =
      fmt::format("INSERT OR IGNORE INTO uploads({}) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", columns);
  return exec(sql.c_str(),
              {run.run, run.build, run.claim, Param::blob(run.recording), run.sha256, runStateName(run.state),
               run.reason, run.score, std::int64_t{run.car}},
              "queue a race to upload");
}

// A judged run takes two statements, each its own transaction, so false can also mean that the
// state was kept and only the trimming failed. An unknown run updates no row and is not an error.
bool UploadQueue::setState(const std::string& run, RunState state, const std::string& reason) {
  const bool judged = state == RunState::Accepted || state == RunState::Rejected;
  if (!exec(judged ? "UPDATE uploads SET state = ?2, reason = ?3, recording = '' WHERE run = ?1"
                   : "UPDATE uploads SET state = ?2, reason = ?3 WHERE run = ?1",
            {run, runStateName(state), reason}, "keep an upload's state")) {
    return false;
  }
  if (!judged) return true;
  // Ranks by id, so by when a race was queued, not when it was judged. With ids 4 to 23 judged and
  // 3 judged last, the 20 kept are 23 down to 4 and row 3 goes at once.
  return exec(
      "DELETE FROM uploads WHERE state IN ('accepted', 'rejected') AND id NOT IN (SELECT id FROM uploads WHERE state "
      "IN ('accepted', 'rejected') ORDER BY id DESC LIMIT ?1)",
      {std::int64_t{judgedKept}}, "trim the judged uploads");
}

bool UploadQueue::remove(const std::string& run) {
  return exec("DELETE FROM uploads WHERE run = ?1", {run}, "drop a refused upload");
}

// The quoted names have to be those runStateName writes, since stored text is compared.
std::vector<QueuedRun> UploadQueue::unfinished() const {
  return select(fmt::format("SELECT {} FROM uploads WHERE state IN ('queued', 'pending') ORDER BY id", columns).c_str(),
                {});
}

std::optional<QueuedRun> UploadQueue::find(const std::string& run) const {
  auto found = select(fmt::format("SELECT {} FROM uploads WHERE run = ?1", columns).c_str(), {run});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

// The recording is read and then dropped because select expects all of columns. SQLite takes a
// negative LIMIT as no limit.
std::vector<QueuedRun> UploadQueue::recent(int count) const {
  auto rows =
      select(fmt::format("SELECT {} FROM uploads ORDER BY id DESC LIMIT ?1", columns).c_str(), {std::int64_t{count}});
  for (QueuedRun& row : rows) row.recording.clear();
  return rows;
}

// For statements that return no rows: only SQLITE_DONE counts as success.
bool UploadQueue::exec(const char* sql, const std::vector<Param>& params, const char* what) {
  sqlite3_stmt* statement = nullptr;
  bool done = db_ && sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK;
  if (done) {
    bindAll(statement, params);
    done = sqlite3_step(statement) == SQLITE_DONE;
  }
  // Copied before the finalize, as the text belongs to the connection and later calls may replace
  // it.
  const std::string reason = db_ ? sqlite3_errmsg(db_) : "there is no queue";
  sqlite3_finalize(statement);
  // A full disk fails every write: one line per run of failures.
  if (!done && !failing_) Log::warning(fmt::format("cannot {} ({})", what, reason));
  failing_ = !done;
  return done;
}

// Reads by position, so sql must select exactly columns. An empty result stands both for no match
// and for a query that could not be prepared.
std::vector<QueuedRun> UploadQueue::select(const char* sql, const std::vector<Param>& params) const {
  std::vector<QueuedRun> rows;
  sqlite3_stmt* statement = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) return rows;
  bindAll(statement, params);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    QueuedRun row;
    row.run = sqlite::columnText(statement, 0);
    row.build = sqlite::columnText(statement, 1);
    row.claim = sqlite::columnText(statement, 2);
    row.recording = columnBytes(statement, 3);
    row.sha256 = sqlite::columnText(statement, 4);
    row.state = runStateNamed(sqlite::columnText(statement, 5)).value_or(RunState::Queued);
    row.reason = sqlite::columnText(statement, 6);
    row.score = sqlite3_column_int64(statement, 7);
    row.car = sqlite3_column_int(statement, 8);
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(statement);
  return rows;
}

}  // namespace cd::engine
