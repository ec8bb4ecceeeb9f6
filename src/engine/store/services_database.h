#pragma once
// The local game-services backend's own SQLite file: reported scores and achievement
// progress. Every write is its own transaction, so a report that said true is on disk.
// Each player keeps only their best scores on each leaderboard, so the file stays small.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cd::engine {

struct ScoreRow {
  std::string leaderboardId;
  std::int64_t score = 0;
  std::string player;
  std::string date;
};

struct AchievementRow {
  std::string achievementId;
  double progress = 0.0;  // 0 .. 100
  std::string date;       // when the progress last went up
};

/// What became of a reported score.
enum class ScoreReport {
  Added,
  /// The player already holds bestKept scores on that leaderboard at least as high.
  Outranked,
  NotWritten,
};

class ServicesDatabase {
 public:
  /// The file's name inside the data folder.
  static constexpr const char* fileName = "services.sqlite";
  /// How many scores a player keeps on each leaderboard.
  static constexpr int bestKept = 100;

  /// Opens or creates folder/services.sqlite. A damaged file (anything but a regular file
  /// among them) is moved aside with a warning and the database starts empty; a file that
  /// cannot be written is copied into memory, left alone and warned about once; another
  /// program's database is warned about once, left byte for byte as it was, and the
  /// database starts empty in memory; when no file can be written at all it lives in
  /// memory only. Never fails.
  static std::unique_ptr<ServicesDatabase> open(const std::string& folder);
  /// A private in-memory database.
  static std::unique_ptr<ServicesDatabase> openMemory();
  /// A copy in memory of folder/services.sqlite, read without creating, moving or
  /// changing any file there; null, with the reason, when that file cannot be read, is
  /// damaged or is some other program's database.
  static std::unique_ptr<ServicesDatabase> openSnapshot(const std::string& folder, std::string& problem);

  ~ServicesDatabase();
  ServicesDatabase(const ServicesDatabase&) = delete;
  ServicesDatabase& operator=(const ServicesDatabase&) = delete;

  /// Adds one score row unless it would rank below the player's bestKept best on its
  /// leaderboard, counting an equal score that was there first as better; rows beyond the
  /// best go in the same transaction. NotWritten comes with one warning per run of failures.
  ScoreReport addScore(const ScoreRow& row);
  /// Raises the stored progress of an achievement to progress (it never goes down); false
  /// when it could not be written.
  bool raiseProgress(const std::string& achievementId, double progress, const std::string& date);

  /// The scores of one leaderboard, best first; equal scores in the order they were added.
  std::vector<ScoreRow> scores(const std::string& leaderboardId) const;
  /// Every achievement with progress, by identifier.
  std::vector<AchievementRow> achievements() const;
  /// The database file, or empty when it lives in memory only (a copy of a file that
  /// cannot be written among them).
  const std::string& path() const { return path_; }

 private:
  ServicesDatabase(sqlite3* db, std::string path);
  bool write(sqlite3_stmt* statement);
  bool step(sqlite3_stmt* statement, std::string& reason);
  bool keepScore(const ScoreRow& row, bool& added, std::string& reason);
  bool noteWrite(bool done, const std::string& reason);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* countBetter_ = nullptr;
  sqlite3_stmt* insertScore_ = nullptr;
  sqlite3_stmt* trimScores_ = nullptr;
  sqlite3_stmt* raiseProgress_ = nullptr;
  sqlite3_stmt* selectScores_ = nullptr;
  sqlite3_stmt* selectAchievements_ = nullptr;
  std::string path_;
  bool failing_ = false;
};

}  // namespace cd::engine
