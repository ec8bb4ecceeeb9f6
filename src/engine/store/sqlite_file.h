#pragma once
// Area store/: the SQLite files in the player's data folder. This header holds what they
// share; sqlite_settings_store.h is the settings store (every entry in memory, committed
// once a frame), services_database.h the local game services' scores and achievements,
// memory_settings_store.h the store that lives in memory only. Each file is judged the same
// way by the game and by the support commands.
//
// What the SQLite files in the data folder have in common: statements, opening a file
// with its owner's checks, moving a damaged file aside so that play goes on, and reading
// a file into memory without changing anything in its folder.

#include <fmt/format.h>

#include <functional>
#include <initializer_list>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace cd::engine::sqlite {

/// How long opening a file, or a command's write, waits for another process to finish.
inline constexpr int waitForOthersMs = 2000;

/// InUse: another process holds the file, which may be fine later; Damaged: it never will
/// be; Unwritable: the file or its folder may be read but not written, which is no damage;
/// Foreign: a whole database of another program's, which is never written or moved.
enum class Fault { None, Damaged, InUse, Unwritable, Foreign };

struct Problem {
  Fault fault = Fault::None;
  std::string reason;
};

Problem damaged(std::string reason);

/// A statement for one run, finalized when it goes.
class Query {
 public:
  Query(sqlite3* db, const char* sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  /// Steps to the next row; false at the end or on an error (see failed()).
  bool next();
  bool failed() const;
  Problem problem() const;
  std::string text(int column) const;
  int integer(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int code_;
};

/// Runs a statement to its end; the first row's first column goes to firstRow.
Problem run(sqlite3* db, const char* sql, std::string* firstRow = nullptr);
std::string columnText(sqlite3_stmt* statement, int column);
/// The text must outlive the statement's next step.
void bindText(sqlite3_stmt* statement, int index, const std::string& text);
std::string lowercase(std::string text);
/// A statement kept for the connection's lifetime; null when it cannot be prepared.
sqlite3_stmt* preparePersistent(sqlite3* db, const char* sql);
/// Finalizes the statements, then closes the connection; null ones are skipped.
void close(sqlite3* db, std::initializer_list<sqlite3_stmt*> statements);

/// Foreign when the file holds tables but none of the owner's: it belongs to someone else.
Problem foreignUnless(sqlite3* db, bool ownTableFound);

/// The owner's part of opening its file. A problem from either makes the file damaged,
/// foreign or in use; both may run again on a fresh file after a damaged one was moved aside,
/// and both run on the copy in memory of a file that is only read.
struct Schema {
  /// Reads the file's tables before anything is written to it; a file holding none of the
  /// owner's tables but others is foreign (foreignUnless).
  std::function<Problem(sqlite3* db)> check;
  /// Creates what check found missing and reads what the owner holds in memory: in one
  /// transaction before a new file keeps a write-ahead log, else once it keeps one.
  std::function<Problem(sqlite3* db)> setUp;
};

struct Opened {
  sqlite3* db = nullptr;  // null when there is a problem
  Problem problem;
};

enum class Access { CreateFile, ExistingFile, Memory };

/// Opens path for writing, or a private database for ":memory:" with Access::Memory. On a
/// problem the connection is closed and a damaged file is left as it was found, side files
/// included. Anything but a regular file at path (through links too) is damaged, and is
/// never opened.
Opened openDatabase(const std::string& path, Access access, const Schema& schema);

/// A private in-memory copy of path, read without creating, moving or changing the file or
/// any file beside it; the integrity check and the schema run on the copy. A log that no
/// process holds open is read as the next opening would recover it, whatever its index
/// says. This process must hold no connection to path: looking at the index's locks
/// would drop its own.
Opened openCopy(const std::string& path, const Schema& schema);

/// Why path cannot be written (the reason names path), or nothing when it can.
Problem cannotWrite(const std::string& path);

template <typename... Args>
using Text = fmt::format_string<const Args&...>;

/// How the owner words each way to end up without its file.
struct Warnings {
  Text<std::string, std::string> noFolder;                 // folder, why
  Text<std::string, std::string> inUse;                    // file, why
  Text<std::string, std::string, std::string> stuck;       // file, its damage, why it cannot be moved
  Text<std::string, std::string, std::string> movedAside;  // file, its damage, where it went
  Text<std::string, std::string> cannotCreate;             // file, why
  Text<std::string, std::string> readOnly;                 // file, why it cannot be written
  Text<std::string, std::string> foreign;                  // file, why it is not ours
  Text<std::string, std::string> cannotRead;               // file, why
  Text<std::string> noMemory;                              // why
};

struct FolderFile {
  sqlite3* db = nullptr;  // null when the owner is to fall back to memory
  std::string path;       // empty when db is a copy in memory of a file that cannot be written
};

/// Opens or creates folder/fileName. A damaged file is moved aside with a warning and a
/// fresh one is made in its place; a file that cannot be written is copied into memory
/// and left alone; another program's database is left byte for byte as it was, the owner
/// playing from memory. Every way that ends without a writable file logs one warning.
FolderFile openInFolder(const std::string& folder, const char* fileName, const Schema& schema,
                        const Warnings& warnings);
/// A private in-memory database; null, after a warning, when even that fails.
sqlite3* openInMemory(const Schema& schema, const Warnings& warnings);

}  // namespace cd::engine::sqlite
