#pragma once
// Where the autopilot goes next and by which streets: to the pickup that pays best for the
// way to it (clocks first when the clock is short), or back to open ground for long slides,
// over the crossings of a StreetGraph. A street found blocked is left out for a while.
// Plans in fixed storage: nothing is allocated.

#include <array>
#include <cstddef>
#include <span>

#include "app/autopilot/street_graph.h"

namespace cd::app {

/// A pickup as the planner sees it.
struct PickupSpot {
  Vector2 at;
  bool clock = false;  ///< a clock (more time) rather than a coin
  bool taken = false;
  bool missed = false;  ///< driven past without being taken: left out for a while
};

/// Where the car is and what the race says.
struct Situation {
  Vector2 position;
  Vector2 travel{0.0f, 1.0f};  ///< unit direction of travel
  float timeLeft = 60.0f;      ///< s on the race's clock
  bool standing = false;       ///< at rest, or nearly: it turns round where it is
};

struct Route {
  enum class Goal { None, Pickup, OpenGround };
  static constexpr std::size_t capacity = StreetGraph::maxCrossings;

  Goal goal = Goal::None;
  int pickup = -1;  ///< into the pickups planned over, for Goal::Pickup
  Vector2 end;      ///< where the route ends: the pickup, or an open crossing
  /// The crossings to drive through in order, the first the one the car comes to next; none
  /// when the car can drive straight to the end.
  std::array<int, capacity> crossings{};
  std::size_t count = 0;
  float length = 0.0f;  ///< m, with what the turns cost
};

class RoutePlanner {
 public:
  static constexpr float clocksFirstBelow = 15.0f;  ///< s left on the clock
  static constexpr float blockedFor = 20.0f;        ///< s a blocked street is left out
  /// m inside the open crossings' bounds from which the car is home on open ground.
  static constexpr float amidOpen = 12.0f;

  /// m of driving a 90-degree turn is worth against going straight on: a corner is a slide,
  /// so of two ways as long the one with more corners; turning back on a street costs turnBack.
  static constexpr float turnCost = -6.0f;
  static constexpr float turnBack = 150.0f;
  /// m turning round costs a car standing: a turn on full lock, as long as a short street.
  static constexpr float turnBackStanding = 20.0f;
  /// m a clock is worth against a coin at the same distance, while the clock is not short.
  static constexpr float clockBonus = 40.0f;

  explicit RoutePlanner(const StreetGraph& graph) : graph_(graph) {}

  /// The best route from `now`: to the pickup cheapest to reach (less what it is worth), of
  /// those within `reach` metres of route and `fromOpen` metres of open ground; clocks only,
  /// at any distance from open ground, when the clock is short and one can be reached in time
  /// and nearer than the seconds it adds are worth of driving; else to the
  /// open crossing in the middle of the open ground: by the streets, or straight from open
  /// ground (no crossings); once well inside it, nowhere (no crossings, the end where the car is).
  Route plan(const Situation& now, std::span<const PickupSpot> pickups, float reach, float fromOpen) const;

  /// Leaves street `s` out of routes for blockedFor seconds.
  void block(int street);
  bool blocked(int street) const;
  /// Lets the blocked streets' time run.
  void tick(float dt);
  /// Makes each metre a pickup lies from open ground cost this many metres of route: a tour
  /// that should keep near the open ground picks what is on the way back to it. 0 by default.
  void preferNearOpen(float metresPerMetre) { nearOpen_ = metresPerMetre; }
  /// Opens every blocked street again.
  void unblockAll() { blockedLeft_.fill(0.0f); }

  const StreetGraph& graph() const { return graph_; }

 private:
  static constexpr float unreached = 1.0e9f;
  // A state is a crossing reached along one of its streets (or, at the start, along none):
  // what a turn there costs depends on it.
  static constexpr std::size_t stateCount = StreetGraph::maxCrossings * (StreetGraph::maxLinks + 1);

  struct Search {
    std::array<float, stateCount> cost{};
    std::array<int, stateCount> from{};  // the state before, -1 at a start
  };

  void search(const Situation& now, Search& s) const;
  /// Cost of reaching `p` along its street from the searched states, and the state it is
  /// reached through (-1 when straight from where the car is).
  float reachCost(const Situation& now, const Search& s, Vector2 p, int& through) const;
  Route routeTo(const Search& s, int state, Vector2 end, float cost) const;
  float turn(Vector2 in, Vector2 out) const;
  int stateOf(int crossing, int link) const {
    return crossing * static_cast<int>(StreetGraph::maxLinks + 1) + link + 1;
  }

  const StreetGraph& graph_;
  std::array<float, StreetGraph::maxStreets> blockedLeft_{};
  float nearOpen_ = 0.0f;
};

}  // namespace cd::app
