/*
 * Records leaderboard scores and achievement progress in two SQLite tables. A table description
 * drives both the shape check of an opened file and the creation of absent tables. The constructor
 * prepares every statement once, the methods share them, and the destructor hands them back
 * together with the connection, so each use has to leave its statement reset. Writes pass through
 * noteWrite(), which logs once when failures begin and once when they end.
 */
#include "engine/store/services_database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <utility>

#include "engine/store/sqlite_file.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

using sqlite::bindText;
using sqlite::columnText;
using sqlite::Fault;
using sqlite::Problem;
using sqlite::Query;

constexpr sqlite::Warnings warnings{
    .noFolder = "cannot create the data folder {} ({}); game-services reports are kept in memory only",
    .inUse = "game-services file {} is in use ({}); reports are kept in memory only",
    .stuck = "game-services file {} is damaged ({}) and cannot be moved aside ({}); reports are kept in memory only",
    .movedAside = "game-services file {} is damaged ({}); moved it to {} and starting with no scores or achievements",
    .cannotCreate = "cannot create game-services file {} ({}); reports are kept in memory only",
    .readOnly =
        "game-services file {} cannot be written ({}); its scores and achievements are loaded but new "
        "reports are kept in memory only",
    .foreign =
        "game-services file {} is another program's database ({}); it is left as it is and reports are kept "
        "in memory only",
    .cannotRead = "cannot read game-services file {} ({}); reports are kept in memory only",
    .noMemory = "cannot create an in-memory game-services database ({}); reports are not kept",
};

// The type is in lower case because checkShape() lowercases the declared type before comparing.
struct Column {
  const char* name;
  const char* type;
  bool notNull;
  bool primaryKey;
};

// Only the first count columns are real: achievements fills three of the five places, and the
// other two have null names that must not be read.
struct Table {
  const char* name;
  const char* create;
  std::array<Column, 5> columns;
  std::size_t count;
};

// The create text and the column list must agree, or a file created here would be rejected as
// damaged when next opened. For scores, id is not marked notNull because SQLite reports that flag
// only where NOT NULL is written out.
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
    if (count < table.count) {
      const Column& want = table.columns[count];
      // Field 5 is the column's place in the primary key, 0 for none, so any other value counts as
      // a key column.
      same = same && columns.text(1) == want.name && sqlite::lowercase(columns.text(2)) == want.type &&
             (columns.integer(3) != 0) == want.notNull && (columns.integer(5) != 0) == want.primaryKey;
    }
    ++count;
  }
  if (columns.failed()) return columns.problem();
  missing = count == 0;
  if (!missing && (!same || count != table.count)) {
    return sqlite::damaged(fmt::format("its {} table has the wrong columns", table.name));
  }
  return {};
}

using Missing = std::array<bool, tables.size()>;

// Records which tables are absent for createMissing(). Finding one of the two is enough to pass
// true to foreignUnless(), so a file with only scores gets achievements added.
Problem checkShapes(sqlite3* db, Missing& missing) {
  bool anyFound = false;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    bool absent = false;
    if (auto problem = checkShape(db, tables[i], absent); problem.fault != Fault::None) return problem;
    missing[i] = absent;
    anyFound = anyFound || !absent;
  }
  return sqlite::foreignUnless(db, anyFound);
}

Problem createMissing(sqlite3* db, const Missing& missing) {
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!missing[i]) continue;
    if (auto problem = sqlite::run(db, tables[i].create); problem.fault != Fault::None) return problem;
  }
  return {};
}

// Both callbacks refer to the caller's array, filled by the check and read by the creation step,
// so it must outlive the schema.
sqlite::Schema schemaOf(Missing& missing) {
  return {[&missing](sqlite3* db) { return checkShapes(db, missing); },
          [&missing](sqlite3* db) { return createMissing(db, missing); }};
}

}  // namespace

std::unique_ptr<ServicesDatabase> ServicesDatabase::open(const std::string& folder) {
  Missing missing{};
  const sqlite::FolderFile file = sqlite::openInFolder(folder, fileName, schemaOf(missing), warnings);
  // The fallback starts with its own Missing array, as what was found in the file says nothing
  // about the new database.
  if (!file.db) return openMemory();
  return std::unique_ptr<ServicesDatabase>(new ServicesDatabase(file.db, file.path));
}

std::unique_ptr<ServicesDatabase> ServicesDatabase::openMemory() {
  Missing missing{};
  return std::unique_ptr<ServicesDatabase>(new ServicesDatabase(sqlite::openInMemory(schemaOf(missing), warnings), {}));
}

// Unlike open(), this has no memory fallback: on failure it returns null and puts the reason in
// problem. The store made from the copy gets an empty path.
std::unique_ptr<ServicesDatabase> ServicesDatabase::openSnapshot(const std::string& folder, std::string& problem) {
  Missing missing{};
  const sqlite::Opened copy = sqlite::openCopy((std::filesystem::path(folder) / fileName).string(), schemaOf(missing));
  if (!copy.db) {
    problem = copy.problem.reason;
    return nullptr;
  }
  return std::unique_ptr<ServicesDatabase>(new ServicesDatabase(copy.db, {}));
}

ServicesDatabase::ServicesDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {
  if (!db_) return;
  // Counts the player's scores that are at least as good, ties included, so a new score equal to
  // the last kept one does not displace it.
  countBetter_ = sqlite::preparePersistent(
      db_, "SELECT count(*) FROM scores WHERE leaderboard = ?1 AND player = ?2 AND score >= ?3");
  insertScore_ =
      sqlite::preparePersistent(db_, "INSERT INTO scores(leaderboard, score, player, date) VALUES(?1, ?2, ?3, ?4)");
  // A file from before the limit holds more: they go with the player's next report.
  trimScores_ = sqlite::preparePersistent(
      db_,
      "DELETE FROM scores WHERE leaderboard = ?1 AND player = ?2 AND id NOT IN (SELECT id FROM scores WHERE "
      "leaderboard = ?1 AND player = ?2 ORDER BY score DESC, id ASC LIMIT ?3)");
  // Progress only rises: an equal or lower value leaves the row alone, its date included.
  raiseProgress_ = sqlite::preparePersistent(
      db_,
      "INSERT INTO achievements(id, progress, date) VALUES(?1, ?2, ?3) ON CONFLICT(id) DO UPDATE SET "
      "progress = excluded.progress, date = excluded.date WHERE excluded.progress > achievements.progress");
  // Equal scores are listed oldest row first, the same order by which trimming decides what to
  // keep.
  selectScores_ = sqlite::preparePersistent(
      db_, "SELECT leaderboard, score, player, date FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, id ASC");
  selectAchievements_ = sqlite::preparePersistent(db_, "SELECT id, progress, date FROM achievements ORDER BY id");
}

ServicesDatabase::~ServicesDatabase() {
  sqlite::close(db_, {countBetter_, insertScore_, trimScores_, raiseProgress_, selectScores_, selectAchievements_});
}

ScoreReport ServicesDatabase::addScore(const ScoreRow& row) {
  std::string reason = "the database cannot be written";
  bool added = false;
  // noteWrite() takes reason by reference, so it sees the text keepScore() has put there. The
  // preset text remains for the case where a statement could not be prepared.
  if (!noteWrite(keepScore(row, added, reason), reason)) return ScoreReport::NotWritten;
  return added ? ScoreReport::Added : ScoreReport::Outranked;
}

// Counts, inserts and trims in one transaction. If bestKept were 3 and the player held 90, 80 and
// 70, a 70 finds three as good and is not added; a 75 finds two, goes in, and the trim removes the
// 70. An outranked score still returns true, with added false.
bool ServicesDatabase::keepScore(const ScoreRow& row, bool& added, std::string& reason) {
  if (!countBetter_ || !insertScore_ || !trimScores_) return false;
  // Taking the write lock before the count keeps another connection from adding scores between the
  // count and the insert.
  if (auto problem = sqlite::run(db_, "BEGIN IMMEDIATE"); problem.fault != Fault::None) {
    reason = problem.reason;
    return false;
  }
  bindText(countBetter_, 1, row.leaderboardId);
  bindText(countBetter_, 2, row.player);
  sqlite3_bind_int64(countBetter_, 3, row.score);
  bool done = sqlite3_step(countBetter_) == SQLITE_ROW;
  if (done) {
    added = sqlite3_column_int64(countBetter_, 0) < bestKept;
  } else {
    reason = sqlite3_errmsg(db_);
  }
  // Only one row was stepped, so the read is still open; the reset ends it before the same table
  // is changed.
  sqlite3_reset(countBetter_);
  sqlite3_clear_bindings(countBetter_);
  if (done && added) {
    bindText(insertScore_, 1, row.leaderboardId);
    sqlite3_bind_int64(insertScore_, 2, row.score);
    bindText(insertScore_, 3, row.player);
    bindText(insertScore_, 4, row.date);
    done = step(insertScore_, reason);
  }
  // Runs for an outranked score too, since a player may hold more rows than the limit.
  if (done) {
    bindText(trimScores_, 1, row.leaderboardId);
    bindText(trimScores_, 2, row.player);
    sqlite3_bind_int(trimScores_, 3, bestKept);
    done = step(trimScores_, reason);
  }
  if (done) {
    const Problem problem = sqlite::run(db_, "COMMIT");
    done = problem.fault == Fault::None;
    if (!done) reason = problem.reason;
  }
  // Its result is ignored so that reason keeps the first failure; SQLite may also have ended the
  // transaction already.
  if (!done) sqlite::run(db_, "ROLLBACK");
  // added was set before the insert, so it has to be withdrawn if the transaction did not go
  // through.
  added = added && done;
  return done;
}

// True means the statement ran, not that the progress went up: a lower value is a successful write
// that changes nothing. A null statement skips the binding and is reported by write().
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
  return noteWrite(statement && step(statement, reason), reason);
}

// Meant for statements without result rows, so only SQLITE_DONE is success. The message is read
// before the reset, and clearing the bindings keeps one report's values out of the next.
bool ServicesDatabase::step(sqlite3_stmt* statement, std::string& reason) {
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done) reason = sqlite3_errmsg(db_);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

// Returns done unchanged. failing_ is shared by scores and achievements, so a success of either
// kind ends the run of failures.
bool ServicesDatabase::noteWrite(bool done, const std::string& reason) {
  if (!done) {
    // A full disk fails every report: one line per run of failures.
    if (!failing_) Log::warning(fmt::format("cannot keep a game-services report ({})", reason));
    failing_ = true;
    return false;
  }
  if (failing_) Log::info("game-services reports are kept again");
  failing_ = false;
  return true;
}

std::vector<ScoreRow> ServicesDatabase::scores(const std::string& leaderboardId) const {
  std::vector<ScoreRow> rows;
  if (!selectScores_) return rows;
  bindText(selectScores_, 1, leaderboardId);
  while (sqlite3_step(selectScores_) == SQLITE_ROW) {
    rows.push_back({columnText(selectScores_, 0), sqlite3_column_int64(selectScores_, 1), columnText(selectScores_, 2),
                    columnText(selectScores_, 3)});
  }
  // The statement is shared between calls, so without the reset the next binding would be refused
  // while it is still in use.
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
  sqlite3_reset(selectAchievements_);
  return rows;
}

}  // namespace cd::engine
