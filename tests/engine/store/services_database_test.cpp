/*
 * Checks how the services database limits stored scores to the best 100 for each player and
 * leaderboard, and that a report is stored whole or not at all. Each test starts from the
 * leaderboard built by fill(), changes it through addScore() or through raw SQL in exec(), and
 * reads it back with scores(). Where the result has to be in the file and not just in the object,
 * the database is opened again first. Raw SQL produces states that addScore() itself would not:
 * too many rows, or a delete that fails.
 */
#include "engine/store/services_database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "support/data_files.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const std::string board = "LB-0123456789abcdef";
constexpr int best = ServicesDatabase::bestKept;

// Works through its own connection to the same file. Without the create flag a missing file makes
// the statement fail instead of starting an empty database.
void exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close_v2(db);
}

// Keeps the order of the rows. scores() lists the highest first, so front() is the player's best
// and back() the lowest one kept.
std::vector<std::int64_t> scoresOf(const std::vector<ScoreRow>& rows, const std::string& player) {
  std::vector<std::int64_t> scores;
  for (const ScoreRow& row : rows) {
    if (row.player == player) scores.push_back(row.score);
  }
  return scores;
}

class ServicesDatabaseTest : public test::EngineTest {
 protected:
  void SetUp() override { fill(); }

  /// A leaderboard on which "full" holds its 100 best, 100 down to 1, and "other" one score
  /// equal to full's lowest, reported after it.
  void fill() {
    // Closes the old database before its folder is replaced; the cases of one test call fill()
    // again and again.
    database.reset();
    folder = test::freshFolder("services_database");
    database = ServicesDatabase::open(folder.string());
    // Counts down so that score 1 is the 100th. Its date, "first", tells it apart from a later
    // report with the same score.
    for (int score = best; score >= 1; --score) {
      ASSERT_EQ(database->addScore({board, score, "full", score == 1 ? "first" : "d"}), ScoreReport::Added);
    }
    ASSERT_EQ(database->addScore({board, 1, "other", "d"}), ScoreReport::Added);
  }

  fs::path file() const { return folder / ServicesDatabase::fileName; }

  fs::path folder;
  std::unique_ptr<ServicesDatabase> database;
};

TEST_F(ServicesDatabaseTest, APlayerKeepsTheirHundredBestOnEachLeaderboard) {
  struct Case {
    const char* name;
    ScoreRow row;
    ScoreReport report;
    std::int64_t lowestOfFull;  // on the filled leaderboard, after the report
  };
  const std::vector<Case> cases = {
      {"above the 100th: the 100th goes", {board, 50, "full", "new"}, ScoreReport::Added, 2},
      {"equal to the 100th: the one reported first stays", {board, 1, "full", "new"}, ScoreReport::Outranked, 1},
      {"below the 100th", {board, 0, "full", "new"}, ScoreReport::Outranked, 1},
      {"another player's first", {board, -7, "newcomer", "new"}, ScoreReport::Added, 1},
      {"the same player on another leaderboard", {"another board", -7, "full", "new"}, ScoreReport::Added, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();

    EXPECT_EQ(database->addScore(c.row), c.report);

    // Reopened so that the checks see what reached the file.
    database = ServicesDatabase::open(folder.string());
    const auto rows = database->scores(board);
    const auto full = scoresOf(rows, "full");
    ASSERT_EQ(static_cast<int>(full.size()), best);
    EXPECT_EQ(full.back(), c.lowestOfFull);
    if (c.lowestOfFull == 1) {
      // Full's scores 100 to 1 take indexes 0 to 99, and other's equal score, reported later,
      // comes after them at index 100.
      EXPECT_EQ(rows[best - 1].date, "first") << "the earlier of equal scores is listed";
    }
    EXPECT_EQ(scoresOf(rows, "other"), std::vector<std::int64_t>{1}) << "another player's scores never go";
    int stored = 0;
    for (const ScoreRow& row : database->scores(c.row.leaderboardId)) stored += row.date == "new";
    EXPECT_EQ(stored, c.report == ScoreReport::Added ? 1 : 0);
  }
}

TEST_F(ServicesDatabaseTest, AFileFromBeforeTheLimitKeepsOnlyTheBestOnThePlayersNextReport) {
  database.reset();
  // Adds scores 1001 to 1532 past the limit, which with the 100 from fill() makes 632 rows for one
  // player.
  exec(file(),
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 532) INSERT INTO "
       "scores(leaderboard, score, player, date) SELECT '" +
           board + "', 1000 + i, 'full', 'old' FROM n");
  database = ServicesDatabase::open(folder.string());
  ASSERT_EQ(scoresOf(database->scores(board), "full").size(), 632u) << "reading trims nothing";

  // 532 rows beat a score of 1000, so the report is outranked, yet it still trims the old surplus:
  // 1532 down to 1433 are the 100 that stay.
  EXPECT_EQ(database->addScore({board, 1000, "full", "new"}), ScoreReport::Outranked);

  const auto full = scoresOf(database->scores(board), "full");
  ASSERT_EQ(static_cast<int>(full.size()), best);
  EXPECT_EQ(full.front(), 1532);
  EXPECT_EQ(full.back(), 1433);
  EXPECT_EQ(scoresOf(database->scores(board), "other").size(), 1u);
}

TEST_F(ServicesDatabaseTest, AReportWhoseTrimFailsLeavesNoTraceAndIsWarnedAbout) {
  // The trigger is stored in the file, so it also stops deletes made by the open database. A score
  // of 500 is a new best and pushes out the 100th, which needs such a delete.
  exec(file(), "CREATE TRIGGER keep BEFORE DELETE ON scores BEGIN SELECT RAISE(ABORT, 'rows are kept'); END");

  EXPECT_EQ(database->addScore({board, 500, "full", "new"}), ScoreReport::NotWritten);

  const auto full = scoresOf(database->scores(board), "full");
  ASSERT_EQ(static_cast<int>(full.size()), best);
  EXPECT_EQ(full.front(), best) << "the new best was taken back with the failed trim";
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_THAT(logs[0], HasSubstr("cannot keep a game-services report (rows are kept)"));

  // Changing the schema needs the write lock, so this would fail too if the failed report still
  // held a transaction.
  exec(file(), "DROP TRIGGER keep");
  EXPECT_TRUE(database->raiseProgress("AC-1", 10.0, "d")) << "no transaction was left open";
  EXPECT_EQ(database->addScore({board, 500, "full", "new"}), ScoreReport::Added);
  EXPECT_EQ(scoresOf(database->scores(board), "full").front(), 500);
}

}  // namespace
}  // namespace cd::engine
