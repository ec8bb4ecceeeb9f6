#include "engine/store/ghost_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/data_files.h"

namespace cd::engine {
namespace {

GhostRecord race(int car, std::int32_t score, std::uint8_t mark) {
  return {car, score, {0.5f, 0.25f, 0.125f, 1.0f}, std::vector<std::uint8_t>(64, mark)};
}

// Offered one after another to one store: only a higher score than the kept one replaces it,
// track and all; an equal score keeps the first race.
TEST(GhostDatabase, KeepsEachCarsBestRace) {
  struct Offer {
    const char* what;
    GhostRecord race;
    bool kept;
    std::int32_t keptScore;  // car's kept score afterwards
    std::uint8_t keptMark;
  };
  const std::vector<Offer> offers = {
      {"the first race", race(2, 100, 1), true, 100, 1},
      {"an equal score", race(2, 100, 2), false, 100, 1},
      {"a lower score", race(2, 99, 3), false, 100, 1},
      {"a higher score", race(2, 101, 4), true, 101, 4},
      {"another car's lower score", race(3, 5, 5), true, 101, 4},
      {"a car beyond the garage", race(6, 1000, 6), false, 101, 4},
      {"a car before the garage", race(-1, 1000, 7), false, 101, 4},
  };
  const auto folder = test::freshFolder("GhostDatabase");
  const auto store = GhostDatabase::open(folder.string());
  for (const auto& o : offers) {
    EXPECT_EQ(store->offer(o.race), o.kept) << o.what;
    const auto kept = store->best(2);
    ASSERT_TRUE(kept) << o.what;
    EXPECT_EQ(kept->score, o.keptScore) << o.what;
    EXPECT_EQ(kept->track, std::vector<std::uint8_t>(64, o.keptMark)) << o.what;
  }
  const auto reopened = GhostDatabase::open(folder.string());
  ASSERT_TRUE(reopened->best(2));
  EXPECT_EQ(reopened->best(2)->score, 101);
  ASSERT_TRUE(reopened->best(3));
  EXPECT_EQ(reopened->best(3)->score, 5);
  EXPECT_FALSE(reopened->best(0));
}

}  // namespace
}  // namespace cd::engine
