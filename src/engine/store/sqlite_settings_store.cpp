/*
 * Keeps settings as text pairs in a map that answers reads, and mirrors changes to a SQLite table.
 * Opening a file checks the table's shape, loads its rows into an EntriesTable and hands them to
 * the constructor, which copies them into the map. Changes touch the map alone and queue what
 * differs; commit() then writes the queue in one transaction, from writeToDisk() or the
 * destructor. A failed commit leaves the queue as it was, so the next one tries it all again. With
 * no database the map still serves reads and writes.
 */
#include "engine/store/sqlite_settings_store.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/store/sqlite_file.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

using sqlite::Fault;
using sqlite::Problem;
using sqlite::Query;

// The placeholders are filled by position, so a reworded text must keep its values in the order
// the Warnings struct gives.
constexpr sqlite::Warnings warnings{
    .noFolder = "cannot create the settings folder {} ({}); settings are kept in memory only",
    .inUse = "settings file {} is in use ({}); settings are kept in memory only",
    .stuck = "settings file {} is damaged ({}) and cannot be moved aside ({}); settings are kept in memory only",
    .movedAside = "settings file {} is damaged ({}); moved it to {} and starting with empty settings",
    .cannotCreate = "cannot create settings file {} ({}); settings are kept in memory only",
    .readOnly = "settings file {} cannot be written ({}); its settings are loaded but nothing will be saved",
    .foreign =
        "settings file {} is another program's database ({}); it is left as it is and settings are kept in "
        "memory only",
    .cannotRead = "cannot read settings file {} ({}); settings are kept in memory only",
    // Even without a database the map keeps the settings for this run.
    .noMemory = "cannot create an in-memory settings database ({})",
};

/// The entries table, checked and read each time a file is opened.
struct EntriesTable {
  // Set by the check and read by setUp, so the check must run first on each file.
  bool missing = false;
  std::map<std::string, std::string> entries;
};

/// Whether the entries table is missing, as it should be, or of another shape.
Problem checkShape(sqlite3* db, bool& missing) {
  // table_info gives one row per column: 1 is the name, 2 the type, 3 the NOT NULL flag and 5 the
  // place in the primary key, 0 for none. A table that does not exist gives no rows and no error.
  Query columns(db, "PRAGMA table_info(entries)");
  int count = 0;
  bool keyOk = false;
  bool valueOk = false;
  while (columns.next()) {
    ++count;
    const std::string name = columns.text(1);
    const bool text = sqlite::lowercase(columns.text(2)) == "text";
    if (name == "key") keyOk = text && columns.integer(5) == 1;
    if (name == "value") valueOk = text && columns.integer(3) == 1 && columns.integer(5) == 0;
  }
  // Asked before count is trusted: a query that failed at once would also leave count at 0 and
  // pass for a missing table.
  if (columns.failed()) return columns.problem();
  missing = count == 0;
  if (!missing && (count != 2 || !keyOk || !valueOk)) return sqlite::damaged("its entries table has the wrong columns");
  return {};
}

Problem setUp(sqlite3* db, EntriesTable& table) {
  if (table.missing) {
    if (auto problem = sqlite::run(db, "CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        problem.fault != Fault::None) {
      return problem;
    }
  }
  // Rows read from a file that then failed must not reach the fresh one.
  table.entries.clear();
  Query rows(db, "SELECT key, value FROM entries");
  while (rows.next()) table.entries.emplace(rows.text(0), rows.text(1));
  if (rows.failed()) return rows.problem();
  return {};
}

// Both functions hold a reference to table, so it must outlive the opening call they are passed
// to. They share it: what check learns about the table decides whether setUp creates it.
sqlite::Schema schemaOf(EntriesTable& table) {
  return {[&table](sqlite3* db) {
            if (auto problem = checkShape(db, table.missing); problem.fault != Fault::None) return problem;
            return sqlite::foreignUnless(db, !table.missing);
          },
          [&table](sqlite3* db) { return setUp(db, table); }};
}

std::string pathIn(const std::string& folder) {
  return (std::filesystem::path(folder) / SqliteSettingsStore::fileName).string();
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::string& folder) {
  EntriesTable table;
  const sqlite::FolderFile file = sqlite::openInFolder(folder, fileName, schemaOf(table), warnings);
  // A null db means the file could not be used and openInFolder has already warned about it.
  if (!file.db) return openMemory();
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(file.db, file.path, table.entries));
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openSnapshot(const std::string& folder,
                                                                       std::string& problem) {
  EntriesTable table;
  const sqlite::Opened copy = sqlite::openCopy(pathIn(folder), schemaOf(table));
  if (!copy.db) {
    problem = copy.problem.reason;
    return nullptr;
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(copy.db, {}, table.entries));
}

bool SqliteSettingsStore::clearFile(const std::string& folder, std::string& problem) {
  const std::string path = pathIn(folder);
  Problem locked = sqlite::cannotWrite(folder);
  // A file that does not exist fails here too, so clearing never creates one.
  if (locked.fault == Fault::None) locked = sqlite::cannotWrite(path);
  if (locked.fault != Fault::None) {
    problem = "it cannot be written (" + locked.reason + ")";
    return false;
  }
  EntriesTable table;
  // The schema runs before anything is deleted, so a damaged file or another program's database is
  // refused with a reason instead of emptied.
  const sqlite::Opened opened = sqlite::openDatabase(path, sqlite::Access::ExistingFile, schemaOf(table));
  if (!opened.db) {
    problem = opened.problem.reason;
    return false;
  }
  // Unlike a frame, the command may wait for the game to finish a write.
  sqlite3_busy_timeout(opened.db, sqlite::waitForOthersMs);
  const Problem cleared = sqlite::run(opened.db, "DELETE FROM entries");
  sqlite::close(opened.db, {});
  problem = cleared.reason;
  return cleared.fault == Fault::None;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openMemory() {
  EntriesTable table;
  sqlite3* db = sqlite::openInMemory(schemaOf(table), warnings);
  // A setUp that failed partway may have left rows in the table.
  if (!db) table.entries.clear();
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, {}, table.entries));
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path,
                                         const std::map<std::string, std::string>& entries)
    : db_(db), path_(std::move(path)) {
  // The source map is sorted by key, so each entry belongs at the end and the hint spares a
  // search.
  for (const auto& [key, value] : entries) entries_.emplace_hint(entries_.end(), key, Entry{value});
  if (!db_) return;
  begin_ = sqlite::preparePersistent(db_, "BEGIN IMMEDIATE");
  commit_ = sqlite::preparePersistent(db_, "COMMIT");
  rollback_ = sqlite::preparePersistent(db_, "ROLLBACK");
  clear_ = sqlite::preparePersistent(db_, "DELETE FROM entries");
  upsert_ = sqlite::preparePersistent(
      db_, "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
}

SqliteSettingsStore::~SqliteSettingsStore() {
  // Must come before close, which finalizes the statements that commit steps.
  commit();
  sqlite::close(db_, {begin_, commit_, rollback_, clear_, upsert_});
}

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(key, Entry{value}).first;
  } else {
    // Setting the value already held queues nothing, so it causes no write.
    if (it->second.value == value) return;
    it->second.value = value;
  }
  // An entry is queued once however often it changes: set to "5" and then "7" before a commit, it
  // has one place in dirty_ and only "7" is written.
  if (it->second.dirty) return;
  it->second.dirty = true;
  dirty_.push_back(it);
}

std::optional<std::string> SqliteSettingsStore::getString(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second.value;
}

bool SqliteSettingsStore::hasKey(const std::string& key) const { return entries_.contains(key); }

void SqliteSettingsStore::deleteAll() {
  entries_.clear();
  // dirty_ holds iterators into entries_, which the clear above made invalid, so the two must be
  // emptied together.
  dirty_.clear();
  clearPending_ = true;
}

void SqliteSettingsStore::writeToDisk() { commit(); }

void SqliteSettingsStore::commit() {
  if (!hasPending()) return;
  // With nowhere to write, the marks are dropped so that the queue does not grow for the whole
  // run.
  if (!db_) {
    markWritten();
    return;
  }
  std::string reason;
  if (!writePending(reason)) {
    // The dirty marks and clearPending_ stay set, so the next commit repeats the whole batch.
    rollback();
    // A full disk fails every frame: one line per run of failures, not sixty a second.
    if (!failing_) Log::warning(fmt::format("cannot save settings ({}); will retry", reason));
    failing_ = true;
    return;
  }
  markWritten();
  if (failing_) Log::info("settings saved again");
  failing_ = false;
}

void SqliteSettingsStore::markWritten() {
  for (const Entries::iterator& entry : dirty_) entry->second.dirty = false;
  dirty_.clear();
  clearPending_ = false;
}

std::vector<std::pair<std::string, std::string>> SqliteSettingsStore::entries() const {
  std::vector<std::pair<std::string, std::string>> all;
  all.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) all.emplace_back(key, entry.value);
  return all;
}

bool SqliteSettingsStore::writePending(std::string& reason) {
  // Runs one statement and resets it for its next use. A statement that could not be prepared
  // counts as a failed write, with a reason of its own.
  const auto step = [&](sqlite3_stmt* statement) {
    if (!statement) {
      reason = "the database cannot be written";
      return false;
    }
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE || code == SQLITE_ROW;
    if (!done) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return done;
  };
  if (!step(begin_)) return false;
  // The delete goes before the upserts: values set after deleteAll() are in dirty_ and would be
  // wiped if it ran last.
  if (clearPending_ && !step(clear_)) return false;
  for (const Entries::iterator& entry : dirty_) {
    // The bound text is not copied; it points into the map's entry, which stays unchanged until
    // the step below has run.
    if (upsert_) {
      sqlite::bindText(upsert_, 1, entry->first);
      sqlite::bindText(upsert_, 2, entry->second.value);
    }
    if (!step(upsert_)) return false;
  }
  return step(commit_);
}

void SqliteSettingsStore::rollback() {
  // Autocommit is on when no transaction is open: BEGIN itself failed, or SQLite has already
  // rolled back after an error such as a full disk. ROLLBACK would then be an error.
  if (sqlite3_get_autocommit(db_)) return;
  if (rollback_) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
}

}  // namespace cd::engine
