/*
 * Tries StreetGraph and RoutePlanner on a nine-crossing grid small enough to work out by hand, and
 * checks the city's own graph by its counts and a few known points. A test builds a graph, gives a
 * planner a Situation and a list of pickups, and reads the Route that plan returns. Routes name
 * crossings by index, so crossingAt turns a position into an index and crossingsOf turns indices
 * back into positions; no test relies on how the grid numbers its crossings. The y of a Vector2
 * holds the world's z.
 */
#include "app/autopilot/route_planner.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/autopilot/street_graph.h"

namespace cd::test {
namespace {

using app::PickupSpot;
using app::Route;
using app::RoutePlanner;
using app::Situation;
using app::StreetGraph;

// Three streets each way, 60 m apart; the crossing at (0, 0) open ground.
constexpr std::array<float, 3> lines{0.0f, 60.0f, 120.0f};

// The predicate marks only the corner (0, 0) as open, so a route to open ground on this grid has a
// single crossing to end at.
StreetGraph smallGrid() {
  return StreetGraph::grid(lines, lines, [](Vector2 at) { return at.x == 0.0f && at.y == 0.0f; });
}

// Compares floats exactly, which works because callers name crossings by the same values that
// lines holds. Any other position gives -1, and callers pass the result on unchecked, so ask only
// for positions on the grid.
int crossingAt(const StreetGraph& g, Vector2 at) {
  for (std::size_t i = 0; i < g.crossings().size(); ++i) {
    if (g.crossings()[i].at == at) return static_cast<int>(i);
  }
  return -1;
}

// Reads the first r.count entries in driving order. The point where the route stops is in r.end,
// not in this list.
std::vector<Vector2> crossingsOf(const StreetGraph& g, const Route& r) {
  std::vector<Vector2> out;
  for (std::size_t i = 0; i < r.count; ++i) out.push_back(g.crossing(r.crossings[i]).at);
  return out;
}

// Halfway up the street at x = 60 from z = 0, driving toward +z.
constexpr Situation northOn60{{60.0f, 30.0f}, {0.0f, 1.0f}, 50.0f};
// Farther than any route in these graphs, so a limit of this size rules nothing out.
constexpr float anywhere = 1.0e6f;

TEST(StreetGraph, AGridHasACrossingAtEveryPairAndAStreetBetweenNeighbours) {
  const StreetGraph g = smallGrid();
  // Three lines each way give 3 x 3 = 9 crossings, and each of the six lines carries two streets,
  // which makes 12.
  EXPECT_EQ(g.crossings().size(), 9u);
  EXPECT_EQ(g.streets().size(), 12u);
  const int middle = crossingAt(g, {60.0f, 60.0f});
  EXPECT_EQ(g.crossing(middle).linkCount, 4);
  EXPECT_GE(g.between(middle, crossingAt(g, {60.0f, 120.0f})), 0);
  EXPECT_EQ(g.between(crossingAt(g, {0.0f, 0.0f}), crossingAt(g, {120.0f, 0.0f})), -1) << "not neighbours";
}

TEST(StreetGraph, InACrossingThePlaceIsOnTheStreetAlongTheTravel) {
  const StreetGraph g = smallGrid();
  // 1 m from both the x = 60 and the z = 60 street, so distance can't choose between them and the
  // travel has to.
  const Vector2 inCrossing{61.0f, 61.0f};
  for (const Vector2 travel : {Vector2{0.0f, 1.0f}, Vector2{1.0f, 0.0f}}) {
    const StreetGraph::Place p = g.locate(inCrossing, 10.0f, travel);
    ASSERT_GE(p.street, 0);
    const Vector2 d = g.direction(p.street);
    // A street's direction may point either way along it, hence the absolute value: 1 is parallel
    // to the travel, 0 would be the street across it.
    EXPECT_FLOAT_EQ(std::abs(d.x * travel.x + d.y * travel.y), 1.0f);
  }
  EXPECT_EQ(g.locate({30.0f, 30.0f}, 10.0f).street, -1) << "in the middle of a block";
}

TEST(StreetGraph, TheCitysStreetsComeFromItsLayout) {
  const StreetGraph& g = app::cityStreets();
  // The counts match seven lines each way: 7 x 7 = 49 crossings and 2 x 7 x 6 = 84 streets. A
  // change to the city's layout has to be followed here.
  EXPECT_EQ(g.crossings().size(), 49u);
  EXPECT_EQ(g.streets().size(), 84u);
  int open = 0;
  for (const StreetGraph::Crossing& c : g.crossings()) open += c.open ? 1 : 0;
  EXPECT_EQ(open, 9) << "the plaza's crossing and the eight round it";
  EXPECT_EQ(g.crossing(g.openMiddle()).at, (Vector2{-115.0f, -95.0f}));
  EXPECT_TRUE(g.onOpenGround({-100.0f, -105.0f})) << "the start";
  EXPECT_FALSE(g.onOpenGround({5.0f, -95.0f}));
}

TEST(RoutePlanner, TakesTheShortestWayToTheNearestPickup) {
  const StreetGraph g = smallGrid();
  const RoutePlanner planner(g);
  // Along the streets the first is 30 + 60 + 30 = 120 m away and the second 30 + 60 + 40 = 130 m.
  // In a straight line the second is nearer, about 92 m against 95 m, so this fails if the planner
  // ignores the streets.
  const std::vector<PickupSpot> pickups{{{90.0f, 120.0f}}, {{120.0f, 100.0f}}};
  const Route r = planner.plan(northOn60, pickups, anywhere, anywhere);
  ASSERT_EQ(r.goal, Route::Goal::Pickup);
  EXPECT_EQ(r.pickup, 0);
  EXPECT_EQ(crossingsOf(g, r), (std::vector<Vector2>{{60.0f, 60.0f}, {60.0f, 120.0f}}));
  EXPECT_EQ(r.end, (Vector2{90.0f, 120.0f}));
}

TEST(RoutePlanner, ABlockedStreetIsDrivenRound) {
  const StreetGraph g = smallGrid();
  RoutePlanner planner(g);
  // With the street ahead shut, the way by x = 120 is 30 + 60 + 60 + 30 = 180 m and the way by x =
  // 0 is 240 m.
  planner.block(g.between(crossingAt(g, {60.0f, 60.0f}), crossingAt(g, {60.0f, 120.0f})));
  const std::vector<PickupSpot> pickups{{{90.0f, 120.0f}}};
  const Route r = planner.plan(northOn60, pickups, anywhere, anywhere);
  EXPECT_EQ(crossingsOf(g, r), (std::vector<Vector2>{{60.0f, 60.0f}, {120.0f, 60.0f}, {120.0f, 120.0f}}));
  // Opened again once its time is up.
  planner.tick(RoutePlanner::blockedFor);
  EXPECT_EQ(crossingsOf(g, planner.plan(northOn60, pickups, anywhere, anywhere)),
            (std::vector<Vector2>{{60.0f, 60.0f}, {60.0f, 120.0f}}));
}

TEST(RoutePlanner, ChoosesAmongThePickupsNotTaken) {
  const StreetGraph g = smallGrid();
  const RoutePlanner planner(g);
  struct Case {
    const char* what;
    Situation now;
    std::vector<PickupSpot> pickups;
    // A reach of 50 rules out a pickup 130 m away, yet with only 10 left on the clock a reach of 0
    // still lets through a clock 70 m away.
    float reach;
    Route::Goal goal;
    int pickup;
  };
  // The flags after a pickup's position are, in order: a clock, taken, driven past. In a Situation
  // the third value is the time left and the fourth says the car is standing. With 50 left, a
  // clock 50 m off beats a coin at 20 m; with 10 left, a clock 70 m off beats a coin at 10 m, but
  // one 130 m off loses to it.
  const Case cases[] = {
      {"the nearer of two", northOn60, {{{60.0f, 100.0f}}, {{60.0f, 50.0f}}}, anywhere, Route::Goal::Pickup, 1},
      {"the nearer one taken",
       northOn60,
       {{{60.0f, 100.0f}}, {{60.0f, 50.0f}, false, true}},
       anywhere,
       Route::Goal::Pickup,
       0},
      {"ahead rather than nearer behind",
       northOn60,
       {{{60.0f, 20.0f}}, {{60.0f, 70.0f}}},
       anywhere,
       Route::Goal::Pickup,
       1},
      {"standing, the nearer behind: it turns round where it is",
       {{60.0f, 30.0f}, {0.0f, 1.0f}, 50.0f, true},
       {{{60.0f, 20.0f}}, {{60.0f, 70.0f}}},
       anywhere,
       Route::Goal::Pickup,
       0},
      {"a clock for a little further",
       northOn60,
       {{{60.0f, 50.0f}}, {{60.0f, 80.0f}, true}},
       anywhere,
       Route::Goal::Pickup,
       1},
      {"all taken: back to open ground",
       northOn60,
       {{{60.0f, 50.0f}, false, true}},
       anywhere,
       Route::Goal::OpenGround,
       -1},
      {"none within reach: back to open ground", northOn60, {{{120.0f, 100.0f}}}, 50.0f, Route::Goal::OpenGround, -1},
      {"clocks first when the clock is short",
       {{60.0f, 30.0f}, {0.0f, 1.0f}, 10.0f},
       {{{60.0f, 40.0f}}, {{100.0f, 60.0f}, true}},
       anywhere,
       Route::Goal::Pickup,
       1},
      {"a clock too far to reach in the time left: the coin",
       {{60.0f, 30.0f}, {0.0f, 1.0f}, 3.0f},
       {{{60.0f, 40.0f}}, {{100.0f, 120.0f}, true}},
       anywhere,
       Route::Goal::Pickup,
       0},
      {"one driven past left for a while",
       northOn60,
       {{{60.0f, 50.0f}, false, false, true}, {{60.0f, 100.0f}}},
       anywhere,
       Route::Goal::Pickup,
       1},
      {"a clock further than the time it adds is worth: the coin",
       {{60.0f, 30.0f}, {0.0f, 1.0f}, 10.0f},
       {{{60.0f, 40.0f}}, {{120.0f, 100.0f}, true}},
       anywhere,
       Route::Goal::Pickup,
       0},
      {"a clock out of the tour's reach when short",
       {{60.0f, 30.0f}, {0.0f, 1.0f}, 10.0f},
       {{{100.0f, 60.0f}, true}},
       0.0f,
       Route::Goal::Pickup,
       0},
  };
  for (const Case& c : cases) {
    const Route r = planner.plan(c.now, c.pickups, c.reach, anywhere);
    EXPECT_EQ(r.goal, c.goal) << c.what;
    EXPECT_EQ(r.pickup, c.pickup) << c.what;
  }
}

TEST(RoutePlanner, OfTwoAsFarTheOneNearerOpenGroundWhenAskedTo) {
  const StreetGraph g = smallGrid();
  RoutePlanner planner(g);
  // Both 54 m of route away, one on each side of the crossing ahead.
  const std::vector<PickupSpot> pickups{{{90.0f, 60.0f}}, {{30.0f, 60.0f}}};
  EXPECT_EQ(planner.plan(northOn60, pickups, anywhere, anywhere).pickup, 0);
  // The two tie on distance, so the preference decides: (30, 60) is about 67 m from the open
  // corner and (90, 60) about 108 m.
  planner.preferNearOpen(1.0f);
  EXPECT_EQ(planner.plan(northOn60, pickups, anywhere, anywhere).pickup, 1);
}

TEST(RoutePlanner, OpenGroundIsTheWayToItsMiddleOrNowhereOnceThere) {
  const StreetGraph g = smallGrid();
  const RoutePlanner planner(g);
  const Route away = planner.plan(northOn60, {}, anywhere, anywhere);
  ASSERT_EQ(away.goal, Route::Goal::OpenGround);
  // Has to stop the test on failure: with a count of 0, the index count - 1 below would wrap round
  // to a huge value.
  ASSERT_GT(away.count, 0u);
  EXPECT_EQ(g.crossing(away.crossings[away.count - 1]).at, (Vector2{0.0f, 0.0f}));
  // Only one crossing is open, so the open ground is the ring round it: never "well inside".
  EXPECT_FALSE(g.amidOpenGround({0.0f, 0.0f}, RoutePlanner::amidOpen));
  const StreetGraph& city = app::cityStreets();
  const RoutePlanner cityPlanner(city);
  const Route home = cityPlanner.plan({{-115.0f, -95.0f}, {0.0f, 1.0f}, 50.0f}, {}, anywhere, anywhere);
  EXPECT_EQ(home.goal, Route::Goal::OpenGround);
  EXPECT_EQ(home.count, 0u) << "already there";
  EXPECT_EQ(home.end, (Vector2{-115.0f, -95.0f}));
  // On the plaza's edge: straight across the open ground to its middle, by no crossing.
  const Route across = cityPlanner.plan({{-60.0f, -95.0f}, {1.0f, 0.0f}, 50.0f}, {}, anywhere, anywhere);
  EXPECT_EQ(across.goal, Route::Goal::OpenGround);
  // The car is 55 m from the middle and heading away from it, yet the route still names no
  // crossing to turn at.
  EXPECT_EQ(across.count, 0u);
  EXPECT_EQ(across.end, (Vector2{-115.0f, -95.0f}));
}

}  // namespace
}  // namespace cd::test
