/*
 * Prints the leaderboard from what is stored on disk and compares the text with scores posted
 * through the manager, rows written straight to the database, and no database at all. print()
 * captures the command's output in a temporary file and lines() splits it into rows of rank,
 * score, player and time, separated by tabs. Both tests that store scores let go of their backend
 * or database before printing, so the rows come from the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/leaderboard_command.h"
#include "engine/store/services_database.h"
#include "game_services_fixture.h"
#include "services/game_services_ids.h"

namespace cd {
namespace {

using Mode = engine::LocalGameServices::Mode;
using ::testing::MatchesRegex;

class GameServicesLeaderboardTest : public test::GameServicesTest {
 protected:
  /// What printLeaderboard writes, and its result.
  std::string print(int* result = nullptr) {
    std::FILE* out = std::tmpfile();
    const int code = app::printLeaderboard(folder.string(), out);
    if (result) *result = code;
    // The stream has to be repositioned between writing and reading, and the text is wanted from
    // its start.
    std::rewind(out);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    std::fclose(out);
    return text;
  }

  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t begin = 0;
    // Each pass moves begin just past a newline: "a\nb\n" gives a and b and leaves begin at 4, the
    // text's size. An unended last line would leave it short of that.
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
      found.push_back(text.substr(begin, end - begin));
    }
    EXPECT_EQ(begin, text.size()) << "the last line is not ended";
    return found;
  }
};

TEST_F(GameServicesLeaderboardTest, ScoresPostedInOneRunPrintBestFirstAfterReopening) {
  start(Mode::Ok, true);
  signIn();
  for (int score : {1500, 300, 4200, 1500}) manager().PostToLeaderboard(score);
  frames(1);
  // Taken before the reset below, which destroys the backend that knows the name.
  const std::string player = services->playerName();
  services.reset();

  int result = -1;
  const auto printed = lines(print(&result));
  EXPECT_EQ(result, 0);
  const std::vector<std::string> expected = {"1\t4200\t", "2\t1500\t", "3\t1500\t", "4\t300\t"};
  ASSERT_EQ(printed.size(), expected.size());
  for (std::size_t i = 0; i < printed.size(); ++i) {
    // The time of posting is not known beforehand, so the comparison stops at the tab after the
    // player, and the pattern below checks only the time's form.
    EXPECT_EQ(printed[i].substr(0, expected[i].size() + player.size() + 1), expected[i] + player + "\t");
    EXPECT_THAT(printed[i], MatchesRegex(".*\t[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
  }

  // The next run's backend sees the same leaderboard.
  EXPECT_EQ(start(Mode::Ok, true).leaderboard(GameServicesIds::leaderboard_scores).size(), 4u);
}

TEST_F(GameServicesLeaderboardTest, PrintsOnlyTheDefaultLeaderboardEqualScoresEarlierFirst) {
  {
    auto database = engine::ServicesDatabase::open(folder.string());
    const std::string board = GameServicesIds::leaderboard_scores;
    database->addScore({board, 700, "first", "2024-03-01T10:00:00Z"});
    database->addScore({"another board", 900000, "elsewhere", "2024-03-01T10:00:01Z"});
    database->addScore({board, 9100, "best", "2024-03-02T10:00:00Z"});
    database->addScore({board, 700, "second", "2024-03-03T10:00:00Z"});
    database->addScore({board, -5, "tab\there", "2024-03-04T10:00:00Z"});
  }
  // The other board's 900000 would come first if boards were mixed. The tab inside a player's name
  // is printed as \x09, so it cannot pass for a column separator.
  EXPECT_EQ(print(),
            "1\t9100\tbest\t2024-03-02T10:00:00Z\n"
            "2\t700\tfirst\t2024-03-01T10:00:00Z\n"
            "3\t700\tsecond\t2024-03-03T10:00:00Z\n"
            "4\t-5\ttab\\x09here\t2024-03-04T10:00:00Z\n");
}

TEST_F(GameServicesLeaderboardTest, NoFileMeansNoLinesAndNoFileMade) {
  // The fixture has emptied the folder and started its backend without a disk, so there is no
  // database to find here.
  int result = -1;
  EXPECT_EQ(print(&result), "");
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / engine::ServicesDatabase::fileName));
}

}  // namespace
}  // namespace cd
