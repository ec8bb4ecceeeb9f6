/*
 * Keeps text settings in a map and mirrors them to an SQLite file. Opening checks the file and
 * loads each row into the map; from then on reads are answered from the map alone. Setters change
 * the map and note what is pending, and commit() writes that in one transaction, so a failed write
 * leaves everything pending for the next commit. A file in use is left alone, a damaged one is
 * moved aside for a fresh one, and where neither gives a usable file the store runs in memory.
 */
#include "engine/sqlite_settings_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "platform/log.h"

namespace cd::engine {

namespace {

namespace fs = std::filesystem;

// Another process may be finishing a checkpoint while we open; a frame's commit must
// never stall, so it does not wait at all.
constexpr int openBusyTimeoutMs = 2000;

// InUse covers passing conditions, for which the file must stay where it is; Damaged is what lets
// open() move an existing file aside.
enum class Fault { None, Damaged, InUse };

// Also the result of a single setup step: there a null db with Fault::None just means success.
// Only prepare() sets db, once everything has worked.
struct Opened {
  sqlite3* db = nullptr;
  std::map<std::string, std::string> entries;
  Fault fault = Fault::None;
  std::string reason;
};

// The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool isTransient(int code) {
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

// NULL becomes an empty string. The byte count is asked for after the text, so it measures the
// UTF-8 form, and zero bytes inside a value survive.
std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string lowercase(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Remembers the last result code, so a failed prepare looks like an empty result to a next() loop
// and one failed() check after the loop covers both. problem() reads the connection's latest
// message, so call it before using the connection again.
class Query {
 public:
  Query(sqlite3* db, const char* sql) : db_(db) { code_ = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Query() { sqlite3_finalize(statement_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  /// Steps to the next row; false at the end or on an error (see failed()).
  bool next() {
    // SQLITE_DONE stops here as well; stepping a finished statement again would restart it.
    if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
    code_ = sqlite3_step(statement_);
    return code_ == SQLITE_ROW;
  }
  bool failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }
  Opened problem() const {
    return {nullptr, {}, isTransient(code_) ? Fault::InUse : Fault::Damaged, sqlite3_errmsg(db_)};
  }
  std::string text(int column) const { return columnText(statement_, column); }
  int integer(int column) const { return sqlite3_column_int(statement_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int code_ = SQLITE_OK;
};

Opened damaged(std::string reason) { return {nullptr, {}, Fault::Damaged, std::move(reason)}; }

/// Runs a statement to its end; the first row's first column goes to firstRow.
Opened run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
  Query query(db, sql);
  bool first = true;
  // Stepping past the first row lets the statement finish and brings out errors that occur later.
  // With no rows, firstRow keeps its old content.
  while (query.next()) {
    if (first && firstRow) *firstRow = query.text(0);
    first = false;
  }
  if (query.failed()) return query.problem();
  return {};
}

/// Whether the entries table is missing, as it should be, or of another shape.
Opened checkShape(sqlite3* db, bool& missing) {
  // Each row describes one column: 1 is its name, 2 its declared type, 3 the NOT NULL flag and 5
  // its place in the primary key, counted from 1. A table that does not exist gives no rows and no
  // error, hence count == 0 for missing.
  Query columns(db, "PRAGMA table_info(entries)");
  int count = 0;
  bool keyOk = false;
  bool valueOk = false;
  while (columns.next()) {
    ++count;
    const std::string name = columns.text(1);
    const bool text = lowercase(columns.text(2)) == "text";
    if (name == "key") keyOk = text && columns.integer(5) == 1;
    if (name == "value") valueOk = text && columns.integer(3) == 1 && columns.integer(5) == 0;
  }
  if (columns.failed()) return columns.problem();
  missing = count == 0;
  if (!missing && (count != 2 || !keyOk || !valueOk)) return damaged("its entries table has the wrong columns");
  return {};
}

/// Sets up an open connection and reads every entry; on a fault the caller closes it.
/// A damaged file is left as it was found, side files included, so that it can be moved
/// aside whole.
Opened prepare(sqlite3* db, bool onDisk) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, openBusyTimeoutMs);
  // Closing the last connection normally checkpoints the log and deletes it. Both are switched off
  // until the checks have passed, so that closing after a fault leaves the log in place.
  int keep = 1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

  if (onDisk) {
    // SQLite falls back to read-only access for a write-protected file instead of failing, so this
    // has to be asked separately.
    if (sqlite3_db_readonly(db, "main") == 1) return damaged("it cannot be written");
    std::string verdict;
    if (auto result = run(db, "PRAGMA quick_check", &verdict); result.fault != Fault::None) return result;
    // A sound file gives the single row "ok"; otherwise the first row names the first problem
    // found.
    if (verdict != "ok") return damaged("integrity check: " + verdict);
  }
  bool missing = false;
  // Comes before the switch to WAL and the CREATE TABLE, since both write to the file and a file
  // with the wrong columns must stay unchanged.
  if (auto result = checkShape(db, missing); result.fault != Fault::None) return result;

  if (onDisk) {
    std::string mode;
    if (auto result = run(db, "PRAGMA journal_mode=WAL", &mode); result.fault != Fault::None) return result;
    if (lowercase(mode) != "wal") return damaged("it cannot keep a write-ahead log");
    // In WAL mode this skips the sync at each commit: a power cut may lose the latest commits but
    // does not corrupt the file.
    if (auto result = run(db, "PRAGMA synchronous=NORMAL"); result.fault != Fault::None) return result;
  }
  if (missing) {
    if (auto result = run(db, "CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        result.fault != Fault::None) {
      return result;
    }
  }

  Opened opened;
  Query rows(db, "SELECT key, value FROM entries");
  while (rows.next()) opened.entries.emplace(rows.text(0), rows.text(1));
  if (rows.failed()) return rows.problem();

  // A healthy store folds its log back into the file when it closes.
  keep = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  sqlite3_busy_timeout(db, 0);
  opened.db = db;
  return opened;
}

// Owns the connection until it succeeds: on a fault the handle is closed here and the returned db
// is null.
Opened openDatabase(const std::string& path, bool onDisk) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Opened opened;
  if (code != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails, and its message is the more
    // precise one. The text is copied into reason before the close below invalidates it.
    opened = {nullptr, {}, isTransient(code) ? Fault::InUse : Fault::Damaged,
              db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
  } else {
    opened = prepare(db, onDisk);
  }
  if (opened.fault != Fault::None) sqlite3_close_v2(db);
  return opened;
}

// Looks at the link itself, so a dangling symbolic link counts as present. A path that cannot be
// examined counts as absent, without an exception.
bool exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Picks a name free for the file and both side files, because a rename would replace an older one
// silently. If base and base-1 are taken, the result is base-2.
std::string damagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  std::string candidate = base;
  for (int n = 1; exists(candidate) || exists(candidate + "-wal") || exists(candidate + "-shm"); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

/// Moves the file and its side files to target; false (with the reason) when the file
/// stays, or when a side file that would be read into a fresh database stays.
bool moveAside(const std::string& path, const std::string& target, std::string& reason) {
  std::error_code error;
  // The main file goes first: if it cannot be moved, nothing has been touched yet.
  fs::rename(path, target, error);
  if (error) {
    reason = error.message();
    return false;
  }
  // The side files get the same suffixes after the new name, so SQLite still finds the log that
  // belongs to the moved file.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, error);
    // Removal overwrites error, so the next test fails only if the side file could be neither
    // moved nor deleted.
    if (error) fs::remove(path + suffix, error);
    if (error) {
      reason = fmt::format("{}{}: {}", path, suffix, error.message());
      return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::string& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    Log::warning(fmt::format("cannot create the settings folder {} ({}); settings are kept in memory only",
                             folder, error.message()));
    return openMemory();
  }
  const std::string path = (fs::path(folder) / fileName).string();
  // Must be read before opening, which creates the file. A new file that fails its setup is not
  // moved aside but falls through to the memory store.
  const bool existed = exists(path);

  Opened opened = openDatabase(path, true);
  if (opened.fault == Fault::InUse) {
    Log::warning(fmt::format("settings file {} is in use ({}); settings are kept in memory only", path,
                             opened.reason));
    return openMemory();
  }
  if (opened.fault == Fault::Damaged && existed) {
    const std::string target = damagedName(path);
    std::string reason;
    if (!moveAside(path, target, reason)) {
      Log::warning(fmt::format(
          "settings file {} is damaged ({}) and cannot be moved aside ({}); settings are kept in memory only",
          path, opened.reason, reason));
      return openMemory();
    }
    Log::warning(fmt::format("settings file {} is damaged ({}); moved it to {} and starting with empty settings",
                             path, opened.reason, target));
    // Tried once more only; any fault this time, a busy file included, ends in the memory store
    // below.
    opened = openDatabase(path, true);
  }
  if (opened.fault != Fault::None) {
    Log::warning(fmt::format("cannot create settings file {} ({}); settings are kept in memory only", path,
                             opened.reason));
    return openMemory();
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(opened.db, path, std::move(opened.entries)));
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openMemory() {
  Opened opened = openDatabase(":memory:", false);
  if (opened.fault != Fault::None) {
    // Even without a database the map keeps the settings for this run.
    Log::warning(fmt::format("cannot create an in-memory settings database ({})", opened.reason));
  }
  return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(opened.db, {}, std::move(opened.entries)));
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path, std::map<std::string, std::string> entries)
    : db_(db), path_(std::move(path)), entries_(std::move(entries)) {
  if (!db_) return;
  // Results are not checked here: a failed prepare leaves the statement null, which writePending()
  // reports as a failed write. The persistent flag tells SQLite that the statements will be kept
  // and reused for long.
  const auto prepareOne = [this](const char* sql, sqlite3_stmt** statement) {
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
  };
  // IMMEDIATE takes the write lock at once, so a locked file fails at this step, before any row is
  // changed.
  prepareOne("BEGIN IMMEDIATE", &begin_);
  prepareOne("COMMIT", &commit_);
  prepareOne("ROLLBACK", &rollback_);
  prepareOne("DELETE FROM entries", &clear_);
  prepareOne("INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
             &upsert_);
}

// The order matters: commit() needs the statements, and they must be finalized before the
// connection can really close.
SqliteSettingsStore::~SqliteSettingsStore() {
  commit();
  for (sqlite3_stmt* statement : {begin_, commit_, rollback_, clear_, upsert_}) sqlite3_finalize(statement);
  sqlite3_close_v2(db_);
}

// Setting the value a key already has marks nothing, so repeated calls cause no writes. After
// deleteAll() the map is empty, so even an old value counts as new and is written again.
void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
  auto [it, inserted] = entries_.try_emplace(key, value);
  if (!inserted) {
    if (it->second == value) return;
    it->second = value;
  }
  dirtyKeys_.insert(key);
}

std::optional<std::string> SqliteSettingsStore::getString(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

bool SqliteSettingsStore::hasKey(const std::string& key) const { return entries_.contains(key); }

// Keys noted earlier are dropped because the pending DELETE covers them. Setting a, deleting all
// and setting b leads to a DELETE and then one insert, for b.
void SqliteSettingsStore::deleteAll() {
  entries_.clear();
  dirtyKeys_.clear();
  clearPending_ = true;
}

void SqliteSettingsStore::writeToDisk() { commit(); }

// Without a database the pending marks are simply dropped, as the map is all there is. After a
// failure they stay, so the next call repeats the whole transaction, including a pending clear.
void SqliteSettingsStore::commit() {
  if (!hasPending()) return;
  if (!db_) {
    dirtyKeys_.clear();
    clearPending_ = false;
    return;
  }
  std::string reason;
  if (!writePending(reason)) {
    rollback();
    // A full disk fails every frame: one line per run of failures, not sixty a second.
    if (!failing_) Log::warning(fmt::format("cannot save settings ({}); will retry", reason));
    failing_ = true;
    return;
  }
  dirtyKeys_.clear();
  clearPending_ = false;
  if (failing_) Log::info("settings saved again");
  failing_ = false;
}

std::vector<std::pair<std::string, std::string>> SqliteSettingsStore::entries() const {
  return {entries_.begin(), entries_.end()};
}

// Runs begin, clear, upserts and commit, stopping at the first failure with the transaction
// possibly still open; the caller must then call rollback(). The clear has to precede the upserts
// or it would delete the new rows.
bool SqliteSettingsStore::writePending(std::string& reason) {
  const auto step = [&](sqlite3_stmt* statement) {
    if (!statement) {
      reason = "the database cannot be written";
      return false;
    }
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE || code == SQLITE_ROW;
    // The message is fetched before the reset, and the reset is needed on failure too, so that the
    // statement can run again.
    if (!done) reason = sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    return done;
  };
  if (!step(begin_)) return false;
  if (clearPending_ && !step(clear_)) return false;
  for (const std::string& key : dirtyKeys_) {
    auto entry = entries_.find(key);
    if (entry == entries_.end()) continue;
    const std::string& value = entry->second;
    if (upsert_) {
      // SQLITE_STATIC makes no copy: key and value belong to dirtyKeys_ and entries_, which do not
      // change before the step below is done.
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    }
    if (!step(upsert_)) return false;
  }
  return step(commit_);
}

void SqliteSettingsStore::rollback() {
  // Autocommit is on when no transaction is open: BEGIN failed, or SQLite already rolled back by
  // itself, as it may on a full disk. ROLLBACK would then be an error.
  if (sqlite3_get_autocommit(db_)) return;
  if (rollback_) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
}

}  // namespace cd::engine
