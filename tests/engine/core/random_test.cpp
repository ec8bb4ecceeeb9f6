/*
 * Checks the random source through its static draw functions, so the draws share one running
 * sequence. Whole draws must stay in a half-open range and float draws inside closed bounds.
 * Reseeding with initState, or building a Runtime from a config with a seed, must start the
 * sequence again from a known place.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/core/random_generator.h"

namespace cd {
namespace {

using test::EngineTest;

class RandomTest : public EngineTest {};

std::vector<int> draws(int n, int min, int maxExclusive) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::range(min, maxExclusive));
  return out;
}

TEST_F(RandomTest, WholeRangesStayInsideAndReachEveryValue) {
  struct Case {
    int min;
    int maxExclusive;
  };
  // The last case starts at the lowest int, written as a subtraction because 2147483648 does not
  // fit an int literal; it holds 3 values.
  for (const Case& c : {Case{1, 13}, Case{0, 2}, Case{-3, 3}, Case{-2147483647 - 1, -2147483647 + 2}}) {
    std::map<int, int> seen;
    for (int v : draws(2000, c.min, c.maxExclusive)) {
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.maxExclusive);
      ++seen[v];
    }
    // With the bounds checked above, a full count means no value was missed: {1, 13} must show 12
    // different ones. 2000 draws make a miss by chance very unlikely.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.maxExclusive - c.min)) << c.min << ".." << c.maxExclusive;
  }
  // An empty or reversed range gives its minimum.
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(5, 2), 5);
  // The whole int range does not overflow.
  for (int i = 0; i < 100; ++i) (void)Random::range(-2147483647 - 1, 2147483647);
}

TEST_F(RandomTest, FloatsStayInsideTheirBounds) {
  for (int i = 0; i < 10000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float r = Random::range(-2.0f, 3.0f);
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 3.0f);
  }
}

TEST_F(RandomTest, TheSameSeedGivesTheSameSequenceOnEveryMachine) {
  Random::initState(42);
  const std::vector<int> a = draws(50, 1, 13);
  Random::initState(42);
  EXPECT_EQ(draws(50, 1, 13), a);
  Random::initState(43);
  EXPECT_NE(draws(50, 1, 13), a);

  // The generator's own sequence is fixed by its algorithm, not by the standard library.
  engine::RandomGenerator g(0);
  // Pins the raw 64-bit output, so a change to the algorithm shows even if equal seeds still agree
  // with each other.
  EXPECT_EQ(g.next(), 0x99EC5F36CB75F2B4ULL);
}

TEST_F(RandomTest, EachRunStartsFromItsConfiguredSeed) {
  engine::RuntimeConfig config;
  config.seed = 9;
  std::vector<int> first;
  {
    engine::Runtime run(config);
    first = draws(20, 0, 1000);
  }
  engine::Runtime again(config);
  EXPECT_EQ(draws(20, 0, 1000), first);
}

}  // namespace
}  // namespace cd
