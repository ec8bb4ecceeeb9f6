/*
 * Checks how accepted runs become a player's best scores, one per board, in the store. The tests
 * make players with newPlayer() and feed runs through acceptedRun(), which returns the bests that
 * the run changed. They then read the store back: allBests() and bests() show what is recorded,
 * while unindexedBests() and markIndexed() form the queue of bests still to be handed to the board
 * index.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "online/store_fixture.h"

namespace cd::server::test {
namespace {

using BestsStore = StoreTest;

// Keeps the order of the bests, so comparing with a step's list also pins "all" before the car's
// board.
std::vector<std::string> boardsOf(const std::vector<Best>& bests) {
  std::vector<std::string> boards;
  for (const Best& best : bests) boards.push_back(best.board);
  return boards;
}

TEST_F(BestsStore, ABestOnlyRisesOnAllAndOnItsCarsBoard) {
  const std::string player = newPlayer();
  struct Step {
    int car;
    std::int64_t score;
    std::vector<std::string> changed;
  };
  // One player runs all the steps, so each result depends on the steps before it: 60 with car 2
  // beats that car's 50 but not the 150 on all.
  const Step steps[] = {
      {1, 100, {"all", "car1"}},
      {2, 50, {"car2"}},  // less than the best on all
      {1, 80, {}},
      {1, 100, {}},  // equal is not more
      {1, 150, {"all", "car1"}},
      {2, 60, {"car2"}},
  };
  for (const Step& step : steps) {
    const auto changed = acceptedRun(player, step.car, step.score);
    EXPECT_EQ(boardsOf(changed), step.changed) << "car " << step.car << " score " << step.score;
    for (const Best& best : changed) {
      EXPECT_EQ(best.player, player);
      EXPECT_EQ(best.score, step.score);
      EXPECT_EQ(best.car, step.car);
    }
  }
  std::string error;
  std::map<std::string, std::int64_t> scores;
  for (const Best& best : store_->allBests(error)) scores[best.board] = best.score;
  EXPECT_EQ(scores, (std::map<std::string, std::int64_t>{{"all", 150}, {"car1", 150}, {"car2", 60}}));
  // The best on all keeps the car of the run that set it, 150 with car 1, although car 2 ran last.
  EXPECT_EQ(store_->bests("all", {player}).at(0).car, 1);
}

TEST_F(BestsStore, ABestIsUnindexedUntilMarkedUnlessABetterOneReplacedIt) {
  const std::string player = newPlayer();
  const std::string rival = newPlayer();
  acceptedRun(player, 0, 100);
  std::string error;
  const auto before = store_->unindexedBests(10, error);
  // One run filled two rows, all and car0; the limit below counts rows, not runs.
  ASSERT_EQ(before.size(), 2u) << error;
  EXPECT_EQ(store_->unindexedBests(1, error).size(), 1u);

  acceptedRun(player, 0, 200);  // after the index was given the first, before it was marked
  acceptedRun(rival, 4, 10);
  // `before` still holds the bests of 100. Marking has to match the best that was handed over, not
  // just its board and player, or the 200 would leave the queue without reaching the index.
  ASSERT_TRUE(store_->markIndexed(before, error)) << error;
  const auto after = store_->unindexedBests(10, error);
  ASSERT_EQ(after.size(), 4u) << "the better bests and the rival's wait for the index";
  EXPECT_EQ(after[0].score, 200) << "oldest first";
  EXPECT_EQ(after[0].player, player);
  EXPECT_EQ(after[3].player, rival);

  ASSERT_TRUE(store_->markIndexed(after, error)) << error;
  EXPECT_TRUE(store_->unindexedBests(10, error).empty());
  EXPECT_TRUE(store_->markIndexed({}, error));
}

TEST_F(BestsStore, AListingGivesThePlayersAskedForInTheirOrder) {
  const std::string a = newPlayer();
  const std::string b = newPlayer();
  const std::string c = newPlayer();
  acceptedRun(a, 0, 30);
  acceptedRun(b, 5, 20);
  acceptedRun(c, 0, 10);
  // The answer follows the request, not the score, so c with 10 precedes a with 30. Left out
  // without failing the rest are b, who only drove car 5, a well-formed id that no player has, and
  // a malformed one.
  const auto listed = store_->bests("car0", {c, b, std::string(32, 'e'), a, "not an id"});
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].player, c);
  EXPECT_EQ(listed[0].score, 10);
  EXPECT_EQ(listed[1].player, a);
  EXPECT_EQ(listed[1].board, "car0");
  EXPECT_EQ(listed[1].runId.size(), 32u);
  EXPECT_TRUE(store_->bests("car0", {}).empty());
  EXPECT_TRUE(store_->bests("car9", {a, b, c}).empty());
}

}  // namespace
}  // namespace cd::server::test
