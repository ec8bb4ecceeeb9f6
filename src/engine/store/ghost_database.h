#pragma once
// The ghosts' own SQLite file in the data folder: the best race of each car, its score,
// paint and track. A race is kept in one transaction, so a ghost is there whole or not at all.

#include <memory>
#include <optional>
#include <string>

#include "platform/ghost_store.h"

struct sqlite3;

namespace cd::engine {

class GhostDatabase final : public GhostStore {
 public:
  /// The file's name inside the data folder.
  static constexpr const char* fileName = "ghosts.sqlite";

  /// Opens or creates folder/ghosts.sqlite. A damaged file (anything but a regular file among
  /// them) is moved aside with one warning and the store starts with no ghosts; a file that
  /// cannot be written is read into memory and left alone; another program's database is left
  /// as it was; when no file can be written at all the ghosts live in memory only. Never fails.
  static std::unique_ptr<GhostDatabase> open(const std::string& folder);
  /// A store that opens folder/ghosts.sqlite as open() does when it is first asked for a ghost
  /// or given one: a run that races nothing never touches the file.
  static std::unique_ptr<GhostStore> openWhenUsed(const std::string& folder);

  ~GhostDatabase() override;
  GhostDatabase(const GhostDatabase&) = delete;
  GhostDatabase& operator=(const GhostDatabase&) = delete;

  std::optional<GhostRecord> best(int car) const override;
  bool offer(const GhostRecord& race) override;

 private:
  explicit GhostDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;  // null: nothing is kept
};

}  // namespace cd::engine
