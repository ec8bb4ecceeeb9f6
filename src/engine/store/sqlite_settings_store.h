#pragma once
// The settings store kept in one SQLite file: every entry is held in memory, and the
// changes of a frame reach the file together in one transaction at commit().

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cd::engine {

class SqliteSettingsStore final : public PersistentStore {
 public:
  /// The file's name inside the data folder.
  static constexpr const char* fileName = "settings.sqlite";

  /// Opens or creates folder/settings.sqlite. A damaged file (anything but a regular file
  /// among them) is moved aside with a warning and the store starts empty; a file that
  /// cannot be written is loaded, left alone and warned about once; another program's
  /// database is warned about once, left byte for byte as it was, and the store starts
  /// empty in memory; when no file can be written at all the store lives in memory only.
  /// Never fails.
  static std::unique_ptr<SqliteSettingsStore> open(const std::string& folder);
  /// A store in a private in-memory database.
  static std::unique_ptr<SqliteSettingsStore> openMemory();
  /// A store in memory holding what folder/settings.sqlite holds, read without creating,
  /// moving or changing any file there; null, with the reason, when that file cannot be
  /// read, is damaged or is some other program's database.
  static std::unique_ptr<SqliteSettingsStore> openSnapshot(const std::string& folder, std::string& problem);
  /// Deletes every entry of the existing folder/settings.sqlite; false, with the reason,
  /// when it cannot. Never creates the file, moves it aside or falls back to memory.
  static bool clearFile(const std::string& folder, std::string& problem);

  /// Commits what is still pending: a clean shutdown keeps its last frame.
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  void setString(const std::string& key, const std::string& value) override;
  std::optional<std::string> getString(const std::string& key) const override;
  bool hasKey(const std::string& key) const override;
  void deleteAll() override;
  void writeToDisk() override;
  /// Writes the pending changes in one transaction. On failure nothing is written, one
  /// warning is logged and the changes stay pending for the next commit.
  void commit() override;

  /// Every entry sorted by key, pending changes included.
  std::vector<std::pair<std::string, std::string>> entries() const;
  /// Whether changes are waiting for a commit.
  bool hasPending() const { return clearPending_ || !dirty_.empty(); }
  /// The database file, or empty when the store lives in memory only (a copy of a file
  /// that cannot be written among them).
  const std::string& path() const { return path_; }

 private:
  struct Entry {
    std::string value;
    bool dirty = false;  // listed in dirty_
  };
  using Entries = std::map<std::string, Entry>;

  SqliteSettingsStore(sqlite3* db, std::string path, const std::map<std::string, std::string>& entries);
  bool writePending(std::string& reason);
  void rollback();
  void markWritten();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  Entries entries_;
  /// The entries changed since the last commit, each once; map nodes stay put until deleteAll.
  std::vector<Entries::iterator> dirty_;
  bool clearPending_ = false;
  bool failing_ = false;
};

}  // namespace cd::engine
