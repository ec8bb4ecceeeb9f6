/*
 * Opens SQLite databases for callers that bring their own table layout as a Schema and their own
 * log wording as Warnings. openInFolder() passes through openDatabase() to prepare(), which tests
 * the file, lets the schema check it, and only then switches the journal and lets the schema set
 * it up. A busy file is left in place, and a damaged one is renamed and replaced by a new one.
 * Failure comes back as a result without a connection, so any move to openInMemory() is the
 * caller's choice. A returned connection belongs to the caller, who can hand it to close() with
 * its statements.
 */
#include "engine/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log.h"

namespace cd::engine::sqlite {

namespace {

namespace fs = std::filesystem;

// Another process may be finishing a checkpoint while we open; once open, writes must
// never stall a frame, so they do not wait at all.
constexpr int openBusyTimeoutMs = 2000;

bool isTransient(int code) {
  // The low byte is the primary code, so extended variants of these four match as well. They
  // describe a passing state, not a bad file.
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

Problem problemOf(int code, std::string reason) {
  return {isTransient(code) ? Fault::InUse : Fault::Damaged, std::move(reason)};
}

/// Sets up an open connection; on a problem the caller closes it.
Problem prepare(sqlite3* db, bool onDisk, const Schema& schema) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, openBusyTimeoutMs);
  // Until the file is known to be healthy nothing may fold the log into it or delete it.
  int keep = 1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

  if (onDisk) {
    // A write-protected file can be opened read-only with SQLITE_OK, so this has to be asked
    // separately.
    if (sqlite3_db_readonly(db, "main") == 1) return damaged("it cannot be written");
    std::string verdict;
    if (auto problem = run(db, "PRAGMA quick_check", &verdict); problem.fault != Fault::None) return problem;
    if (verdict != "ok") return damaged("integrity check: " + verdict);
  }
  // Runs before the journal switch because that switch writes to the file, and a file about to be
  // refused must stay unchanged. setUp comes after it and may write.
  if (auto problem = schema.check(db); problem.fault != Fault::None) return problem;
  if (onDisk) {
    std::string mode;
    if (auto problem = run(db, "PRAGMA journal_mode=WAL", &mode); problem.fault != Fault::None) return problem;
    // A refused switch shows as the old mode in the answer, not as an error.
    if (lowercase(mode) != "wal") return damaged("it cannot keep a write-ahead log");
    if (auto problem = run(db, "PRAGMA synchronous=NORMAL"); problem.fault != Fault::None) return problem;
  }
  if (auto problem = schema.setUp(db); problem.fault != Fault::None) return problem;

  // A healthy file folds its log back in when it closes.
  keep = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  sqlite3_busy_timeout(db, 0);
  return {};
}

bool exists(const fs::path& path) {
  std::error_code error;
  // Looks at the link itself, so a dangling link occupies its name too.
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
  // The side files take the same new name plus their suffix, so one candidate has to be free in
  // all three forms.
  for (int n = 1; exists(candidate) || exists(candidate + "-wal") || exists(candidate + "-shm"); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

/// Moves the file and its side files to target; false (with the reason) when the file
/// stays, or when a side file that would be read into a fresh database stays.
bool moveAside(const std::string& path, const std::string& target, std::string& reason) {
  std::error_code error;
  fs::rename(path, target, error);
  if (error) {
    reason = error.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, error);
    // Deleting is the second choice; its outcome replaces the rename error, and only a side file
    // that resists both stops the recovery.
    if (error) fs::remove(path + suffix, error);
    if (error) {
      reason = fmt::format("{}{}: {}", path, suffix, error.message());
      return false;
    }
  }
  return true;
}

// Fills the caller's wording with the arguments in the order given, so a text in Warnings has to
// expect them in that order: path, reason, then target for movedAside.
template <typename... Args>
void warn(Text<Args...> text, const Args&... args) {
  Log::warning(fmt::format(text, args...));
}

}  // namespace

Problem damaged(std::string reason) { return {Fault::Damaged, std::move(reason)}; }

// A failed prepare stays in code_, so next() returns false at once and failed() reports it.
Query::Query(sqlite3* db, const char* sql)
    : db_(db), code_(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr)) {}

Query::~Query() { sqlite3_finalize(statement_); }

bool Query::next() {
  // After SQLITE_DONE another step would run the statement from the start again.
  if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
  code_ = sqlite3_step(statement_);
  return code_ == SQLITE_ROW;
}

bool Query::failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }

// Takes the connection's latest message, so call it right after the failure.
Problem Query::problem() const { return problemOf(code_, sqlite3_errmsg(db_)); }

std::string Query::text(int column) const { return columnText(statement_, column); }

int Query::integer(int column) const { return sqlite3_column_int(statement_, column); }

Problem run(sqlite3* db, const char* sql, std::string* firstRow) {
  Query query(db, sql);
  // Only the first row is kept, but the statement runs to its end. The Problem holds its own copy
  // of the message, which outlives the query.
  bool first = true;
  while (query.next()) {
    if (first && firstRow) *firstRow = query.text(0);
    first = false;
  }
  if (query.failed()) return query.problem();
  return {};
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  // SQL NULL and empty text both come back as an empty string.
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLite keeps only the pointer, so text must outlive the step that uses it.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Returns null when the SQL cannot be prepared, for instance when a table is missing, so test the
// result before binding. The caller finalizes it, directly or through close().
sqlite3_stmt* preparePersistent(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  return statement;
}

void close(sqlite3* db, std::initializer_list<sqlite3_stmt*> statements) {
  // Finalized first, since a connection with live statements would stay open behind
  // sqlite3_close_v2. Null statements and a null connection are accepted.
  for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  sqlite3_close_v2(db);
}

Opened openDatabase(const std::string& path, bool onDisk, const Schema& schema) {
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Opened opened{db, {}};
  if (code != SQLITE_OK) {
    // The message is copied into the reason before the handle that owns it is closed below.
    opened.problem = problemOf(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
  } else {
    opened.problem = prepare(db, onDisk, schema);
  }
  if (opened.problem.fault != Fault::None) {
    sqlite3_close_v2(db);
    opened.db = nullptr;
  }
  return opened;
}

// Returns the connection with its path, or an empty FolderFile after logging one of the warnings.
FolderFile openInFolder(const std::string& folder, const char* fileName, const Schema& schema,
                        const Warnings& warnings) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    warn(warnings.noFolder, folder, error.message());
    return {};
  }
  const std::string path = (fs::path(folder) / fileName).string();
  // Asked before opening, because opening can create the file; only a file that was already there
  // is worth moving aside.
  const bool existed = exists(path);

  Opened opened = openDatabase(path, true, schema);
  if (opened.problem.fault == Fault::InUse) {
    warn(warnings.inUse, path, opened.problem.reason);
    return {};
  }
  if (opened.problem.fault == Fault::Damaged && existed) {
    const std::string target = damagedName(path);
    std::string reason;
    if (!moveAside(path, target, reason)) {
      warn(warnings.stuck, path, opened.problem.reason, reason);
      return {};
    }
    warn(warnings.movedAside, path, opened.problem.reason, target);
    // One retry on the freed path; a fault here, even InUse, falls through to cannotCreate.
    opened = openDatabase(path, true, schema);
  }
  if (opened.problem.fault != Fault::None) {
    warn(warnings.cannotCreate, path, opened.problem.reason);
    return {};
  }
  return {opened.db, path};
}

sqlite3* openInMemory(const Schema& schema, const Warnings& warnings) {
  Opened opened = openDatabase(":memory:", false, schema);
  if (opened.problem.fault != Fault::None) warn(warnings.noMemory, opened.problem.reason);
  // Null after a fault, so the caller must be ready to work without a database.
  return opened.db;
}

}  // namespace cd::engine::sqlite
