/*
 * Feeds sequences of pending points, banked score and time to a PendingWatch and checks which
 * change it reports at each look. It must tell a bank from a loss by comparing a look with the one
 * before.
 */
#include "race/pending_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace cd::test {
namespace {

using Kind = PendingChange::Kind;

struct Look {
  int pending;
  int banked;
  float now;
};

// Starts a new watch for each sequence and returns one change per look, so indices match.
std::vector<PendingChange> watch(const std::vector<Look>& looks) {
  PendingWatch w;
  std::vector<PendingChange> changes;
  for (const Look& l : looks) changes.push_back(w.observe(l.pending, l.banked, l.now));
  return changes;
}

// The drift runs from the first points at 0.5 s to the last rise at 2.5 s, giving 2.0 s; the wait
// until 4.3 s is not counted.
TEST(PendingWatchTest, ABankIsTheRiseOfTheBankedScoreAndTheDriftLastsFromItsFirstPointToItsLast) {
  const auto c = watch({{0, 0, 0.0f}, {40, 0, 0.5f}, {90, 0, 1.0f}, {130, 0, 2.5f}, {130, 0, 4.0f}, {0, 130, 4.3f}});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c[i].kind, Kind::None) << i;
  EXPECT_EQ(c[5].kind, Kind::Banked);
  EXPECT_EQ(c[5].points, 130);
  EXPECT_FLOAT_EQ(c[5].driftSeconds, 2.0f);
}

TEST(PendingWatchTest, PendingPointsThatShrinkWithoutABankWereTaken) {
  struct Case {
    const char* what;
    std::vector<Look> looks;
    int lost;
  };
  // In the second row the loss is the full 375, not 375 - 20.
  const Case cases[] = {
      {"dropped to nothing", {{0, 0, 0}, {375, 0, 1}, {0, 0, 2}}, 375},
      {"dropped, and new points came in the same frame", {{0, 0, 0}, {375, 0, 1}, {20, 0, 2}}, 375},
      {"after an earlier bank", {{0, 500, 0}, {260, 500, 1}, {0, 500, 2}}, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto changes = watch(c.looks);
    EXPECT_EQ(changes.back().kind, Kind::Lost);
    EXPECT_EQ(changes.back().points, c.lost);
  }
}

TEST(PendingWatchTest, TheFirstLookReportsNothingWhateverItFindsAndADriftAfterALossStartsAfresh) {
  EXPECT_EQ(watch({{300, 1200, 5.0f}})[0].kind, Kind::None);
  // The 20 points seen with the loss at 2 s begin the new drift, so it lasts 3 - 2 = 1 s.
  const auto c = watch({{0, 0, 0}, {100, 0, 1}, {20, 0, 2}, {80, 0, 3}, {0, 80, 5}});
  EXPECT_EQ(c[2].kind, Kind::Lost);
  EXPECT_EQ(c[3].kind, Kind::None);
  EXPECT_EQ(c[4].kind, Kind::Banked);
  EXPECT_EQ(c[4].points, 80);
  EXPECT_FLOAT_EQ(c[4].driftSeconds, 1.0f);
}

}  // namespace
}  // namespace cd::test
