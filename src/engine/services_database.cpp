/*
 * Stores scores and achievement progress in an SQLite database, on disk or in memory. Opening runs
 * from open() through openDatabase() to prepare(), which examines the file before it writes to it
 * and sorts trouble into a Fault. That fault decides what follows: a file in use is left alone and
 * memory takes its place, while a damaged one is renamed and a new one started. The finished
 * object owns the connection and four prepared statements that its methods bind, step and reset on
 * each call. A statement that could not be prepared makes writes return false and reads return no
 * rows.
 */
#include "engine/services_database.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/log.h"

namespace cd::engine {

namespace {

namespace fs = std::filesystem;

// Another process may be finishing a checkpoint while we open.
constexpr int openBusyTimeoutMs = 2000;

// InUse means the file may be fine and must stay where it is; Damaged allows open() to move it
// aside. Taking a busy file for a damaged one would rename a database that another process is
// using.
enum class Fault { None, Damaged, InUse };

struct Problem {
  Fault fault = Fault::None;
  std::string reason;
};

// When problem holds a fault, db is null; otherwise the receiver owns the connection and must
// close it.
struct Opened {
  sqlite3* db = nullptr;
  Problem problem;
};

bool isTransient(int code) {
  // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, which is SQLITE_BUSY. The codes listed here are passing conditions that
  // say nothing about the file's contents.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  // SQL NULL arrives as a null pointer and becomes an empty string. The byte count is asked for
  // after the text, so it is the length of the UTF-8 form, and embedded zero bytes survive.
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_STATIC tells SQLite not to copy, so the string must stay alive and unchanged until the
  // statement has been stepped and its bindings cleared or replaced.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Owns one statement for the length of a scope. code_ holds the latest result, from the prepare or
// the last step, and both next() and failed() work from it. Copying is deleted because two owners
// would finalize the same statement.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) { code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Query() { sqlite3_finalize(statement_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  /// Steps to the next row; false at the end or on an error (see failed()).
  bool next() {
    // Stops here after a failed prepare and also after SQLITE_DONE, since stepping a finished
    // statement again would start it over.
    if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
    code_ = sqlite3_step(statement_);
    return code_ == SQLITE_ROW;
  }
  bool failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }
  // The message belongs to the connection, not the statement, so read it before any other SQLite
  // call on the same connection. The fault means something only when failed() is true.
  Problem problem() const { return {isTransient(code_) ? Fault::InUse : Fault::Damaged, sqlite3_errmsg(db_)}; }
  std::string text(int column) const { return columnText(statement_, column); }
  int integer(int column) const { return sqlite3_column_int(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int code_ = SQLITE_OK;
};

Problem damaged(std::string reason) { return {Fault::Damaged, std::move(reason)}; }

/// Runs a statement to its end; the first row's first column goes to firstRow.
Problem run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  Query query(db, sql);
  bool first = true;
  while (query.next()) {
    // Later rows are still stepped through but dropped; firstRow stays untouched when there are no
    // rows.
    if (first && firstRow) *firstRow = query.text(0);
    first = false;
  }
  if (query.failed()) return query.problem();
  return {};
}

struct Column {
  const char* name;
  const char* type;
  bool notNull;
  bool primaryKey;
};

// The array has room for the widest table, and count says how many entries are real: achievements
// uses 3 of 5. create and columns must be changed together, or a table made by one run would be
// refused as damaged by the next.
struct Table {
  const char* name;
  const char* create;
  std::array<Column, 5> columns;
  std::size_t count;
};

constexpr std::array<Table, 2> tables{{
    {"scores",
     "CREATE TABLE scores(id INTEGER PRIMARY KEY, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
     "player TEXT NOT NULL, date TEXT NOT NULL)",
     {{{"id", "integer", false, true},
       {"leaderboard", "text", true, false},
       {"score", "integer", true, false},
       {"player", "text", true, false},
       {"date", "text", true, false}}},
     5},
    {"achievements",
     "CREATE TABLE achievements(id TEXT PRIMARY KEY NOT NULL, progress REAL NOT NULL, date TEXT NOT NULL)",
     {{{"id", "text", true, true}, {"progress", "real", true, false}, {"date", "text", true, false}}},
     3},
}};

/// Whether the table is missing, as in a new file, or of another shape than ours.
Problem checkShape(sqlite3* db, const Table& table, bool& missing) {
  const std::string sql = fmt::format("PRAGMA table_info({})", table.name);
  Query columns(db, sql.c_str());
  std::size_t count = 0;
  bool same = true;
  while (columns.next()) {
    // Counting goes on past the expected columns without reading beyond them, so a scores table
    // with a sixth column ends at 6 against 5 and is refused.
    if (count < table.count) {
      const Column& want = table.columns[count];
      // In a table_info row, 1 is the name, 2 the type, 3 the not-null flag and 5 the position in
      // the primary key, which is 0 for columns outside it.
      same = same && columns.text(1) == want.name && lowercase(columns.text(2)) == want.type &&
             (columns.integer(3) != 0) == want.notNull && (columns.integer(5) != 0) == want.primaryKey;
    }
    ++count;
  }
  // Must come before count is used: a query that failed at once has also seen no columns and would
  // pass for a missing table.
  if (columns.failed()) return columns.problem();
  missing = count == 0;
  if (!missing && (!same || count != table.count)) {
    return damaged(fmt::format("its {} table has the wrong columns", table.name));
  }
  return {};
}

/// Sets up an open connection; on a fault the caller closes it. A damaged file is left as
/// it was found, side files included, so that it can be moved aside whole.
Problem prepare(sqlite3* db, bool onDisk) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, openBusyTimeoutMs);
  // The last connection to close normally folds the write-ahead log into the file and deletes it.
  // These two settings hold that off while the file is being judged.
  int keep = 1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

  if (onDisk) {
    // SQLite may open a write-protected file read-only and still report success, so a successful
    // open does not prove that it can be written.
    if (sqlite3_db_readonly(db, "main") == 1) return damaged("it cannot be written");
    std::string verdict;
    if (auto problem = run(db, "PRAGMA quick_check", &verdict); problem.fault != Fault::None) return problem;
    // quick_check answers with a single "ok" row or with descriptions of what it found; the first
    // of those becomes the reason.
    if (verdict != "ok") return damaged("integrity check: " + verdict);
  }
  // Every table is checked before anything is written, so a file whose second table is wrong does
  // not first gain a new first table.
  std::array<bool, tables.size()> missing{};
  for (std::size_t i = 0; i < tables.size(); ++i) {
    bool absent = false;
    if (auto problem = checkShape(db, tables[i], absent); problem.fault != Fault::None) return problem;
    missing[i] = absent;
  }
  if (onDisk) {
    std::string mode;
    if (auto problem = run(db, "PRAGMA journal_mode=WAL", &mode); problem.fault != Fault::None) return problem;
    // SQLite reports a refused switch by returning the mode still in force, not by an error, so
    // the answer has to be compared.
    if (lowercase(mode) != "wal") return damaged("it cannot keep a write-ahead log");
    // With a write-ahead log, NORMAL skips the sync at each commit. A power cut may lose the
    // latest reports but does not corrupt the file.
    if (auto problem = run(db, "PRAGMA synchronous=NORMAL"); problem.fault != Fault::None) return problem;
  }
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!missing[i]) continue;
    if (auto problem = run(db, tables[i].create); problem.fault != Fault::None) return problem;
  }

  // A healthy file folds its log back in when it closes; writes must never stall a frame.
  keep = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  // From here on a lock held by another process fails a write at once instead of waiting up to
  // 2000 ms.
  sqlite3_busy_timeout(db, 0);
  return {};
}

Opened openDatabase(const std::string& path, bool onDisk) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // A failed open usually still yields a handle, which carries the message and must be closed. It
  // is null only when SQLite could not allocate it, and sqlite3_close_v2 ignores null.
  Opened opened{db, {}};
  if (code != SQLITE_OK) {
    opened.problem = {isTransient(code) ? Fault::InUse : Fault::Damaged,
                      db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
  } else {
    opened.problem = prepare(db, onDisk);
  }
  if (opened.problem.fault != Fault::None) {
    sqlite3_close_v2(db);
    opened.db = nullptr;
  }
  return opened;
}

bool exists(const fs::path& path) {
  std::error_code error;
  // symlink_status does not follow links, so a dangling link still counts as present. A path that
  // cannot be examined counts as absent.
  return fs::exists(fs::symlink_status(path, error));
}

std::string damagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  std::string candidate = base;
  // All three names must be free because moveAside() renames the side files along with the main
  // one, and a rename can replace an existing file. When the stamped name is taken, -1 is tried,
  // then -2.
  for (int n = 1; exists(candidate) || exists(candidate + "-wal") || exists(candidate + "-shm"); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

/// Moves the file and its side files to target; false (with the reason) when the file
/// stays, or when a side file that would be read into a fresh database stays.
bool moveAside(const std::string& path, const std::string& target, std::string& reason) {
  std::error_code error;
  // The main file goes first: if it cannot be moved, nothing has changed yet.
  fs::rename(path, target, error);
  if (error) {
    reason = error.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, error);
    // remove() overwrites error, so the next test sees only whether the side file is out of the
    // way by either means.
    if (error) fs::remove(path + suffix, error);
    if (error) {
      reason = fmt::format("{}{}: {}", path, suffix, error.message());
      return false;
    }
  }
  return true;
}

}  // namespace

// Returns an object on every path; when the disk file cannot be used, it is one backed by memory.
std::unique_ptr<ServicesDatabase> ServicesDatabase::open(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    Log::warning(fmt::format("cannot create the data folder {} ({}); game-services reports are kept in memory only",
                             folder, error.message()));
    return openMemory();
  }
  const std::string path = (fs::path(folder) / fileName).string();
  // Must be read before opening, which may create the file. Without a file there beforehand, a
  // Damaged result has nothing to preserve and goes straight to the last warning.
  const bool existed = exists(path);

  Opened opened = openDatabase(path, true);
  if (opened.problem.fault == Fault::InUse) {
    Log::warning(fmt::format("game-services file {} is in use ({}); reports are kept in memory only", path,
                             opened.problem.reason));
    return openMemory();
  }
  if (opened.problem.fault == Fault::Damaged && existed) {
    const std::string target = damagedName(path);
    std::string reason;
    if (!moveAside(path, target, reason)) {
      Log::warning(fmt::format(
          "game-services file {} is damaged ({}) and cannot be moved aside ({}); reports are kept in memory only",
          path, opened.problem.reason, reason));
      return openMemory();
    }
    Log::warning(fmt::format(
        "game-services file {} is damaged ({}); moved it to {} and starting with no scores or achievements", path,
        opened.problem.reason, target));
    // The path is free now, so this creates a new file; a second fault of either kind ends in
    // memory.
    opened = openDatabase(path, true);
  }
  if (opened.problem.fault != Fault::None) {
    Log::warning(fmt::format("cannot create game-services file {} ({}); reports are kept in memory only", path,
                             opened.problem.reason));
    return openMemory();
  }
  return std::unique_ptr<ServicesDatabase>(new ServicesDatabase(opened.db, path));
}

std::unique_ptr<ServicesDatabase> ServicesDatabase::openMemory() {
  Opened opened = openDatabase(":memory:", false);
  if (opened.problem.fault != Fault::None) {
    Log::warning(fmt::format("cannot create an in-memory game-services database ({}); reports are not kept",
                             opened.problem.reason));
  }
  // Even without a connection the caller gets a usable object: its reports return false and its
  // lists are empty.
  return std::unique_ptr<ServicesDatabase>(new ServicesDatabase(opened.db, {}));
}

ServicesDatabase::ServicesDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
  if (!db_) return;
  const auto prepareOne = [this](const char* sql, sqlite3_stmt** statement) {
    // On failure SQLite sets the statement to null, which the methods below test for. The
    // persistent flag hints that the statement will be kept and reused for long.
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
  };
  prepareOne("INSERT INTO scores(leaderboard, score, player, date) VALUES(?1, ?2, ?3, ?4)", &insertScore_);
  // Progress only rises: with 60 stored, 80 replaces both progress and date, while 40 or another
  // 60 changes neither. The step still ends in SQLITE_DONE, so raiseProgress() returns true in
  // each case.
  prepareOne(
      "INSERT INTO achievements(id, progress, date) VALUES(?1, ?2, ?3) ON CONFLICT(id) DO UPDATE SET "
      "progress = excluded.progress, date = excluded.date WHERE excluded.progress > achievements.progress",
      &raiseProgress_);
  // Equal scores are listed by ascending row id.
  prepareOne("SELECT leaderboard, score, player, date FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, id ASC",
             &selectScores_);
  prepareOne("SELECT id, progress, date FROM achievements ORDER BY id", &selectAchievements_);
}

ServicesDatabase::~ServicesDatabase() {
  // Statements go before the connection, because sqlite3_close_v2 keeps a connection open until
  // its last statement is finalized. Both calls accept null.
  for (sqlite3_stmt* statement : {insertScore_, raiseProgress_, selectScores_, selectAchievements_}) {
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(db_);
}

bool ServicesDatabase::addScore(const ScoreRow& row) {
  if (insertScore_) {
    // The bound strings are not copied; row outlives the write() below, which clears the bindings
    // again.
    bindText(insertScore_, 1, row.leaderboardId);
    sqlite3_bind_int64(insertScore_, 2, row.score);
    bindText(insertScore_, 3, row.player);
    bindText(insertScore_, 4, row.date);
  }
  return write(insertScore_);
}

bool ServicesDatabase::raiseProgress(const std::string& achievementId, double progress, const std::string& date) {
  if (raiseProgress_) {
    bindText(raiseProgress_, 1, achievementId);
    sqlite3_bind_double(raiseProgress_, 2, progress);
    bindText(raiseProgress_, 3, date);
  }
  return write(raiseProgress_);
}

bool ServicesDatabase::write(sqlite3_stmt* statement) {
  std::string reason = "the database cannot be written";
  bool done = false;
  if (statement) {
    done = sqlite3_step(statement) == SQLITE_DONE;
    // Read before the reset, while the message still belongs to this step.
    if (!done) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  if (!done) {
    // A full disk fails every report: one line per run of failures.
    if (!failing_) Log::warning(fmt::format("cannot keep a game-services report ({})", reason));
    failing_ = true;
    return false;
  }
  // Three failures followed by a success give one warning and this one line.
  if (failing_) Log::info("game-services reports are kept again");
  failing_ = false;
  return true;
}

std::vector<ScoreRow> ServicesDatabase::scores(const std::string& leaderboardId) const {
  std::vector<ScoreRow> rows;
  if (!selectScores_) return rows;
  bindText(selectScores_, 1, leaderboardId);
  while (sqlite3_step(selectScores_) == SQLITE_ROW) {
    rows.push_back({columnText(selectScores_, 0), sqlite3_column_int64(selectScores_, 1),
                    columnText(selectScores_, 2), columnText(selectScores_, 3)});
  }
  // The reset ends the read, which could otherwise hold back a checkpoint, and readies the
  // statement for the next call. Clearing drops the pointer to leaderboardId, which belongs to the
  // caller.
  sqlite3_reset(selectScores_);
  sqlite3_clear_bindings(selectScores_);
  return rows;
}

std::vector<AchievementRow> ServicesDatabase::achievements() const {
  std::vector<AchievementRow> rows;
  if (!selectAchievements_) return rows;
  while (sqlite3_step(selectAchievements_) == SQLITE_ROW) {
    rows.push_back({columnText(selectAchievements_, 0), sqlite3_column_double(selectAchievements_, 1),
                    columnText(selectAchievements_, 2)});
  }
  // No parameters are bound here, so a reset is enough.
  sqlite3_reset(selectAchievements_);
  return rows;
}

}  // namespace cd::engine
