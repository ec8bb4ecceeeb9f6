#include "engine/store/sqlite_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/control_escape.h"
#include "platform/log.h"

namespace cd::engine::sqlite {

namespace {

namespace fs = std::filesystem;

bool isTransient(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT: return true;
    default: return false;
  }
}

Problem problemOf(int code, std::string reason) {
  if ((code & 0xff) == SQLITE_READONLY) return {Fault::Unwritable, std::move(reason)};
  return {isTransient(code) ? Fault::InUse : Fault::Damaged, std::move(reason)};
}

std::string messageOf(sqlite3* db, int code) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(code); }

/// The integrity check names one problem a line; a reason is one line.
std::string oneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, "; ");
  return text;
}

enum class Kind { File, Copy, Memory };

/// Lays out an empty file in one transaction of the rollback journal, before it keeps a log.
/// It waits for no sync: a kill leaves the empty file or the whole layout (a hot journal
/// rolls back), and the first checkpoint syncs the layout together with the saves it holds.
Problem create(sqlite3* db, const Schema& schema) {
  if (auto problem = run(db, "PRAGMA synchronous=OFF"); problem.fault != Fault::None) return problem;
  if (auto problem = run(db, "BEGIN IMMEDIATE"); problem.fault != Fault::None) return problem;
  Problem problem = schema.setUp(db);
  if (problem.fault == Fault::None) problem = run(db, "COMMIT");
  if (problem.fault != Fault::None) run(db, "ROLLBACK");
  return problem;
}

/// Sets up an open connection; on a problem the caller closes it.
Problem prepare(sqlite3* db, Kind kind, const Schema& schema) {
  sqlite3_extended_result_codes(db, 1);
  // Another process may be finishing a checkpoint while we open; once open, writes must
  // never stall a frame, so they do not wait at all.
  sqlite3_busy_timeout(db, waitForOthersMs);
  // Until the file is known to be healthy nothing may fold the log into it or delete it.
  int keep = 1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);

  if (kind == Kind::File && sqlite3_db_readonly(db, "main") == 1) return {Fault::Unwritable, "it cannot be written"};
  if (kind != Kind::Memory) {
    std::string verdict;
    if (auto problem = run(db, "PRAGMA quick_check", &verdict); problem.fault != Fault::None) return problem;
    if (verdict != "ok") return damaged("integrity check: " + oneLine(verdict));
  }
  if (auto problem = schema.check(db); problem.fault != Fault::None) return problem;
  bool setUp = false;
  if (kind == Kind::File) {
    std::string pages;
    if (auto problem = run(db, "PRAGMA page_count", &pages); problem.fault != Fault::None) return problem;
    if (pages == "0") {
      if (auto problem = create(db, schema); problem.fault != Fault::None) return problem;
      setUp = true;
    }
    std::string mode;
    if (auto problem = run(db, "PRAGMA journal_mode=WAL", &mode); problem.fault != Fault::None) return problem;
    if (lowercase(mode) != "wal") return damaged("it cannot keep a write-ahead log");
    if (auto problem = run(db, "PRAGMA synchronous=NORMAL"); problem.fault != Fault::None) return problem;
  }
  if (!setUp) {
    if (auto problem = schema.setUp(db); problem.fault != Fault::None) return problem;
  }

  // A healthy file folds its log back in when it closes.
  keep = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep, nullptr);
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  sqlite3_busy_timeout(db, 0);
  return {};
}

bool exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

std::uintmax_t sizeOf(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return error ? 0 : size;
}

/// Judged before anything opens path: opening a FIFO for reading waits for a writer for ever.
Problem notRegular(const std::string& path) {
  struct stat target {};
  // What cannot be looked at is left to the opening to judge.
  if (stat(path.c_str(), &target) != 0 || S_ISREG(target.st_mode)) return {};
  const char* kind = "special file";
  if (S_ISDIR(target.st_mode)) kind = "folder";
  if (S_ISFIFO(target.st_mode)) kind = "FIFO";
  if (S_ISSOCK(target.st_mode)) kind = "socket";
  if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) kind = "device";
  struct stat link {};
  const bool linked = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  return damaged(fmt::format("it is {}{}, not a regular file", linked ? "a link to a " : "a ", kind));
}

/// Whether some connection has the log's index open: each holds a read lock on the index's
/// byte 128 for as long as it does. The probe's descriptor closing drops this process's own
/// locks on the index, which is why a reader must hold no connection to the file.
bool indexInUse(const std::string& index) {
  const int fd = ::open(index.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 128;
  probe.l_len = 1;
  // Locks that cannot be asked about may be held.
  const bool held = fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

/// Where SQLite keeps path's side files: beside the file a link leads to.
std::string sideFilesBase(const std::string& path) {
  std::error_code error;
  const fs::path real = fs::canonical(path, error);
  return error ? path : real.string();
}

std::string percentEncoded(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

struct ReadOnly {
  std::string address;
  bool ownIndex = false;  // the log is to be read through an index of the reader's own
};

/// How to read path without writing anything. A file without a log or journal beside it is
/// the whole database and is read as unchanging, so SQLite makes no side file. A log a live
/// connection holds is read through its index, opened read-only (readonly_shm). A log no
/// one holds may have an index that a killed process left behind it, which a read-only
/// reader would retry for seconds and then give up on: it is read, without locks that no
/// one else takes, through an index the reader builds in its own memory from the log alone.
Problem readOnlyAddress(const std::string& path, ReadOnly& read) {
  std::error_code error;
  const fs::path absolute = fs::absolute(sideFilesBase(path), error);
  if (error) return damaged(error.message());
  const std::string base = absolute.string();
  // Side files of an empty file are leftovers that SQLite would delete: they are not read.
  const bool hasData = sizeOf(base) > 0;
  const bool hasLog = hasData && sizeOf(base + "-wal") > 0;
  read.ownIndex = hasLog && !indexInUse(base + "-shm");
  const char* how = "?immutable=1";
  if (read.ownIndex) {
    how = "?mode=ro&vfs=unix-none";
  } else if (hasLog || (hasData && sizeOf(base + "-journal") > 0)) {
    how = "?mode=ro&readonly_shm=1";
  }
  read.address = "file://" + percentEncoded(base) + how;
  return {};
}

/// A connection that reads path and writes nothing; on a problem the caller closes it.
Problem openReader(const std::string& path, sqlite3*& file) {
  if (auto problem = notRegular(path); problem.fault != Fault::None) return problem;
  ReadOnly read;
  if (auto problem = readOnlyAddress(path, read); problem.fault != Fault::None) return problem;
  const int code = sqlite3_open_v2(read.address.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (code != SQLITE_OK) return problemOf(code, messageOf(file, code));
  sqlite3_busy_timeout(file, waitForOthersMs);
  // The log may be opened for writing even so: closing must neither fold it in nor delete it.
  int never = 1;
  sqlite3_db_config(file, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, never, nullptr);
  sqlite3_file_control(file, "main", SQLITE_FCNTL_PERSIST_WAL, &never);
  // Set before the first read, this keeps the log's index in the reader's memory.
  if (read.ownIndex) return run(file, "PRAGMA locking_mode=EXCLUSIVE");
  return {};
}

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
/// stays, or when a side file that would be read into a fresh database stays. A rename
/// moves whatever stands there whole, a folder with all it holds or a link without its
/// target, so nothing is lost.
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
    if (error) fs::remove(path + suffix, error);
    if (error) {
      reason = fmt::format("{}{}: {}", path, suffix, error.message());
      return false;
    }
  }
  return true;
}

template <typename... Args>
void warn(Text<Args...> text, const Args&... args) {
  Log::warning(escapeControls(fmt::format(text, args...)));
}

}  // namespace

Problem damaged(std::string reason) { return {Fault::Damaged, std::move(reason)}; }

Problem foreignUnless(sqlite3* db, bool ownTableFound) {
  if (ownTableFound) return {};
  std::string tables;
  if (auto problem = run(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tables);
      problem.fault != Fault::None) {
    return problem;
  }
  if (tables != "0") return {Fault::Foreign, "it holds other tables and none of ours"};
  return {};
}

Query::Query(sqlite3* db, const char* sql) : db_(db), code_(sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr)) {}

Query::~Query() { sqlite3_finalize(statement_); }

bool Query::next() {
  if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
  code_ = sqlite3_step(statement_);
  return code_ == SQLITE_ROW;
}

bool Query::failed() const { return code_ != SQLITE_OK && code_ != SQLITE_ROW && code_ != SQLITE_DONE; }

Problem Query::problem() const { return problemOf(code_, sqlite3_errmsg(db_)); }

std::string Query::text(int column) const { return columnText(statement_, column); }

int Query::integer(int column) const { return sqlite3_column_int(statement_, column); }

Problem run(sqlite3* db, const char* sql, std::string* firstRow) {
  Query query(db, sql);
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
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

sqlite3_stmt* preparePersistent(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  return statement;
}

void close(sqlite3* db, std::initializer_list<sqlite3_stmt*> statements) {
  for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
  sqlite3_close_v2(db);
}

Opened openDatabase(const std::string& path, Access access, const Schema& schema) {
  if (access != Access::Memory) {
    if (auto problem = notRegular(path); problem.fault != Fault::None) return {nullptr, problem};
  }
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (access == Access::ExistingFile ? 0 : SQLITE_OPEN_CREATE);
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  Opened opened{db, {}};
  if (code != SQLITE_OK) {
    opened.problem = problemOf(code, messageOf(db, code));
  } else {
    opened.problem = prepare(db, access == Access::Memory ? Kind::Memory : Kind::File, schema);
  }
  if (opened.problem.fault != Fault::None) {
    sqlite3_close_v2(db);
    opened.db = nullptr;
  }
  return opened;
}

Opened openCopy(const std::string& path, const Schema& schema) {
  sqlite3* file = nullptr;
  sqlite3* copy = nullptr;
  Problem problem = openReader(path, file);
  if (problem.fault == Fault::None) {
    if (const int code = sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        code != SQLITE_OK) {
      problem = problemOf(code, messageOf(copy, code));
    }
  }
  if (problem.fault == Fault::None) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", file, "main");
    if (backup) sqlite3_backup_step(backup, -1);
    const int code = backup ? sqlite3_backup_finish(backup) : sqlite3_errcode(copy);
    if ((code & 0xff) == SQLITE_READONLY) {
      problem = {Fault::Unwritable, "a write to it was cut short, and reading would finish it"};
    } else if (code != SQLITE_OK) {
      problem = problemOf(code, sqlite3_errmsg(copy));
    }
  }
  sqlite3_close_v2(file);
  if (problem.fault == Fault::None) problem = prepare(copy, Kind::Copy, schema);
  if (problem.fault != Fault::None) {
    sqlite3_close_v2(copy);
    copy = nullptr;
  }
  return {copy, problem};
}

Problem cannotWrite(const std::string& path) {
  // The effective user is the one whose writes would be refused.
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return {};
  return {Fault::Unwritable, fmt::format("{}: {}", path, std::error_code(errno, std::generic_category()).message())};
}

namespace {

/// A file that cannot be written is read as it is: play goes on with its values, and the
/// file and its folder stay exactly as they were.
FolderFile copyIntoMemory(const std::string& path, const Schema& schema, const Warnings& warnings,
                          const std::string& why) {
  const Opened copy = openCopy(path, schema);
  switch (copy.problem.fault) {
    case Fault::None: warn(warnings.readOnly, path, why); return {copy.db, {}};
    case Fault::Damaged: warn(warnings.stuck, path, copy.problem.reason, why); return {};
    case Fault::Foreign: warn(warnings.foreign, path, copy.problem.reason); return {};
    default: warn(warnings.cannotRead, path, copy.problem.reason); return {};
  }
}

}  // namespace

FolderFile openInFolder(const std::string& folder, const char* fileName, const Schema& schema,
                        const Warnings& warnings) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    warn(warnings.noFolder, folder, error.message());
    return {};
  }
  const std::string path = (fs::path(folder) / fileName).string();
  const bool existed = exists(path);

  // The log and its index are written beside the file, so the folder must take writes too.
  Problem locked = cannotWrite(folder);
  if (locked.fault == Fault::None && existed) locked = cannotWrite(path);
  if (locked.fault != Fault::None) {
    if (existed) return copyIntoMemory(path, schema, warnings, locked.reason);
    warn(warnings.cannotCreate, path, locked.reason);
    return {};
  }

  const std::string sides = sideFilesBase(path);
  const bool hadLog = exists(sides + "-wal");
  const bool hadIndex = exists(sides + "-shm");
  Opened opened = openDatabase(path, Access::CreateFile, schema);
  if (opened.problem.fault == Fault::Foreign) {
    // Reading a database that keeps a log makes its side files: ours go, any it had stay.
    if (!hadLog) fs::remove(sides + "-wal", error);
    if (!hadIndex) fs::remove(sides + "-shm", error);
    warn(warnings.foreign, path, opened.problem.reason);
    return {};
  }
  if (opened.problem.fault == Fault::Unwritable && existed) {
    return copyIntoMemory(path, schema, warnings, opened.problem.reason);
  }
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
    opened = openDatabase(path, Access::CreateFile, schema);
  }
  if (opened.problem.fault != Fault::None) {
    warn(warnings.cannotCreate, path, opened.problem.reason);
    return {};
  }
  return {opened.db, path};
}

sqlite3* openInMemory(const Schema& schema, const Warnings& warnings) {
  Opened opened = openDatabase(":memory:", Access::Memory, schema);
  if (opened.problem.fault != Fault::None) warn(warnings.noMemory, opened.problem.reason);
  return opened.db;
}

}  // namespace cd::engine::sqlite
