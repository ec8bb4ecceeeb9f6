/*
 * Chooses the car's next goal by driving cost in metres, with turns priced as extra metres. A plan
 * runs one shortest-path search from the car over the street graph, prices the pickups against the
 * resulting table, and traces the winner's crossings back through it. When no pickup fits the
 * limits, it heads for the middle of the open ground. The table lives for one plan; between plans
 * the timers that block() starts and tick() runs down carry over, and both search and pricing
 * consult them.
 */
#include "app/autopilot/route_planner.h"

#include <algorithm>
#include <cmath>

namespace cd::app {

namespace {

constexpr float onStreet = 16.0f;       // m from a centre line that still counts as on its street
constexpr float pickupOnStreet = 4.0f;  // m: a pickup further off every centre line is out of reach
constexpr float clusterReach = 15.0f;   // m: pickups this near each other are taken in one go
constexpr float clusterBonus = 8.0f;    // m of route each such neighbour is worth
constexpr float planningSpeed = 12.0f;  // m/s: to tell whether a clock can be reached in time
// A clock further off than it adds seconds of driving (at cruising speed) costs more race than
// it gives.
constexpr float clockSeconds = 5.0f;
constexpr float cruisingSpeed = 17.0f;  // m/s

}  // namespace

// Both directions are expected at unit length, since their dot product is taken as the cosine. 45
// degrees costs half of turnCost, 90 all of it, 120 halfway between turnCost and turnBack.
float RoutePlanner::turn(Vector2 in, Vector2 out) const {
  // Rounding can push the product just past 1, where acos would give NaN.
  const float c = math::clamp(Vector2::dot(in, out), -1.0f, 1.0f);
  const float degrees = std::acos(c) * math::rad2Deg;
  // Up to a square corner a turn is a slide; beyond it the car has to come round, which costs
  // more the further, up to turning back.
  constexpr float square = 90.0f;
  constexpr float back = 150.0f;
  if (degrees <= square) return turnCost * degrees / square;
  if (degrees >= back) return turnBack;
  return turnCost + (turnBack - turnCost) * (degrees - square) / (back - square);
}

// Blocking a street again restarts its full time; an index outside the table, such as -1 for no
// street, is ignored.
void RoutePlanner::block(int street) {
  if (street >= 0 && static_cast<std::size_t>(street) < blockedLeft_.size()) {
    blockedLeft_[static_cast<std::size_t>(street)] = blockedFor;
  }
}

bool RoutePlanner::blocked(int street) const {
  return street >= 0 && static_cast<std::size_t>(street) < blockedLeft_.size() &&
         blockedLeft_[static_cast<std::size_t>(street)] > 0.0f;
}

// Timers stop at zero, which blocked() reads as open again.
void RoutePlanner::tick(float dt) {
  for (float& left : blockedLeft_) left = std::max(left - dt, 0.0f);
}

// Fills s with the cheapest cost to each state: a crossing together with the link the car arrives
// by. One cost per crossing would not do, because the price of the next turn depends on the
// heading on arrival. Link -1 stands for starting at the crossing with the car's present travel
// direction.
void RoutePlanner::search(const Situation& now, Search& s) const {
  s.cost.fill(unreached);
  s.from.fill(-1);
  const StreetGraph& g = graph_;
  const auto linkAt = [&](int crossing, int street) {
    const StreetGraph::Crossing& c = g.crossing(crossing);
    for (int k = 0; k < c.linkCount; ++k) {
      if (c.streets[static_cast<std::size_t>(k)] == street) return k;
    }
    return -1;
  };
  const auto startAt = [&](int state, float cost) {
    if (cost < s.cost[static_cast<std::size_t>(state)]) s.cost[static_cast<std::size_t>(state)] = cost;
  };
  // Any open crossing may come first, at its straight distance plus the turn toward it; a standing
  // car pays at most turnBackStanding for that turn.
  if (g.onOpenGround(now.position)) {
    for (std::size_t c = 0; c < g.crossings().size(); ++c) {
      const StreetGraph::Crossing& x = g.crossings()[c];
      if (!x.open) continue;
      const Vector2 to = x.at - now.position;
      const float turning = turn(now.travel, to.normalized());
      startAt(stateOf(static_cast<int>(c), -1),
              to.magnitude() + (now.standing ? std::min(turning, turnBackStanding) : turning));
    }
  } else if (const StreetGraph::Place here = g.locate(now.position, onStreet, now.travel); here.street >= 0) {
    const StreetGraph::Street& st = g.street(here.street);
    const bool forward = Vector2::dot(now.travel, g.direction(here.street)) >= 0.0f;
    const int ahead = forward ? st.to : st.from;
    const int behind = forward ? st.from : st.to;
    // Both ends of the street are starts. Driving forward at 30 m along a 100 m street, the end
    // ahead costs 70 and the end behind 100 - 70 = 30 plus the turning back.
    const float toAhead = forward ? st.length - here.along : here.along;
    // A block shuts the way ahead but not the way back, so the search still has a start.
    if (!blocked(here.street)) startAt(stateOf(ahead, linkAt(ahead, here.street)), toAhead);
    startAt(stateOf(behind, linkAt(behind, here.street)),
            st.length - toAhead + (now.standing ? turnBackStanding : turnBack));
  } else {
    int nearest = 0;
    for (std::size_t c = 1; c < g.crossings().size(); ++c) {
      if ((g.crossings()[c].at - now.position).magnitude() < (g.crossing(nearest).at - now.position).magnitude()) {
        nearest = static_cast<int>(c);
      }
    }
    startAt(stateOf(nearest, -1), (g.crossing(nearest).at - now.position).magnitude());
  }

  // Dijkstra by selection: a few hundred states, a plan a few times a second.
  std::array<bool, stateCount> done{};
  const int states = static_cast<int>(g.crossings().size() * (StreetGraph::maxLinks + 1));
  for (;;) {
    int best = -1;
    for (int i = 0; i < states; ++i) {
      if (!done[static_cast<std::size_t>(i)] && s.cost[static_cast<std::size_t>(i)] < unreached &&
          (best < 0 || s.cost[static_cast<std::size_t>(i)] < s.cost[static_cast<std::size_t>(best)])) {
        best = i;
      }
    }
    // States still unsettled have no path from the car and stay at unreached.
    if (best < 0) break;
    done[static_cast<std::size_t>(best)] = true;
    const int c = best / static_cast<int>(StreetGraph::maxLinks + 1);
    const int in = best % static_cast<int>(StreetGraph::maxLinks + 1) - 1;
    const StreetGraph::Crossing& x = g.crossing(c);
    const Vector2 inDir =
        in < 0 ? now.travel : (x.at - g.crossing(g.across(x.streets[static_cast<std::size_t>(in)], c)).at).normalized();
    for (int k = 0; k < x.linkCount; ++k) {
      // Leaving by the street just arrived on would be turning back; with link -1 nothing is
      // skipped.
      if (k == in) continue;
      const int street = x.streets[static_cast<std::size_t>(k)];
      if (blocked(street)) continue;
      const int next = g.across(street, c);
      const Vector2 out = (g.crossing(next).at - x.at).normalized();
      const int state = stateOf(next, linkAt(next, street));
      const float cost = s.cost[static_cast<std::size_t>(best)] + turn(inDir, out) + g.street(street).length;
      if (cost < s.cost[static_cast<std::size_t>(state)]) {
        s.cost[static_cast<std::size_t>(state)] = cost;
        // A start that no path undercuts keeps -1 here, which ends the walk in routeTo().
        s.from[static_cast<std::size_t>(state)] = best;
      }
    }
  }
}

// Returns the metres to p, or unreached. Sets through to the state at the last crossing before p,
// or to -1 when the car gets there without one.
float RoutePlanner::reachCost(const Situation& now, const Search& s, Vector2 p, int& through) const {
  const StreetGraph& g = graph_;
  through = -1;
  const StreetGraph::Place place = g.locate(p, pickupOnStreet);
  if (place.street < 0) return unreached;
  float best = unreached;
  // Straight on along the street the car is on, or across open ground.
  if (g.onOpenGround(now.position) && g.onOpenGround(p)) {
    const float turning = turn(now.travel, (p - now.position).normalized());
    best = (p - now.position).magnitude() + (now.standing ? std::min(turning, turnBackStanding) : turning);
  } else if (const StreetGraph::Place here = g.locate(now.position, onStreet, now.travel);
             here.street == place.street) {
    const float ahead =
        (place.along - here.along) * (Vector2::dot(now.travel, g.direction(here.street)) >= 0.0f ? 1.0f : -1.0f);
    if (ahead >= 0.0f) best = ahead;
    // With the car at 60 m and the pickup at 40 m, ahead is -20 and the cost turnBackStanding +
    // 20. A moving car has to come round by a crossing instead.
    if (ahead < 0.0f && now.standing) best = turnBackStanding - ahead;
  }
  // A block rules out entering the street from its ends; the direct way found above still counts.
  if (blocked(place.street)) return best;
  const StreetGraph::Street& st = g.street(place.street);
  const Vector2 d = g.direction(place.street);
  for (const bool fromEnd : {true, false}) {
    const int c = fromEnd ? st.from : st.to;
    const Vector2 out = fromEnd ? d : d * -1.0f;
    // On an 80 m street a pickup at 30 m lies 30 m from one end and 50 m from the other.
    const float along = fromEnd ? place.along : st.length - place.along;
    const StreetGraph::Crossing& x = g.crossing(c);
    for (int k = -1; k < x.linkCount; ++k) {
      const int state = stateOf(c, k);
      const float cost = s.cost[static_cast<std::size_t>(state)];
      if (cost >= unreached) continue;
      if (k >= 0 && x.streets[static_cast<std::size_t>(k)] == place.street) continue;  // that is turning back
      const Vector2 in =
          k < 0 ? now.travel : (x.at - g.crossing(g.across(x.streets[static_cast<std::size_t>(k)], c)).at).normalized();
      const float total = cost + turn(in, out) + along;
      if (total < best) {
        best = total;
        through = state;
      }
    }
  }
  return best;
}

// The search links each state to the one before it, so the crossings come out last first and are
// reversed into driving order.
Route RoutePlanner::routeTo(const Search& s, int state, Vector2 end, float cost) const {
  Route r;
  r.end = end;
  r.length = cost;
  for (int at = state; at >= 0 && r.count < Route::capacity; at = s.from[static_cast<std::size_t>(at)]) {
    r.crossings[r.count++] = at / static_cast<int>(StreetGraph::maxLinks + 1);
  }
  std::reverse(r.crossings.begin(), r.crossings.begin() + static_cast<std::ptrdiff_t>(r.count));
  return r;
}

Route RoutePlanner::plan(const Situation& now, std::span<const PickupSpot> pickups, float reach, float fromOpen) const {
  Search s;
  search(now, s);
  // Metres taken off a pickup's cost when pickups are compared: two neighbours still to be had
  // within clusterReach make 16, and a clock adds clockBonus.
  const auto worth = [&](std::size_t i) {
    float bonus = pickups[i].clock ? clockBonus : 0.0f;
    for (std::size_t j = 0; j < pickups.size(); ++j) {
      if (j != i && !pickups[j].taken && !pickups[j].missed &&
          (pickups[j].at - pickups[i].at).magnitude() < clusterReach) {
        bonus += clusterBonus;
      }
    }
    return bonus;
  };
  const auto pick = [&](bool clocksOnly, float within, float openWithin) -> Route {
    int best = -1;
    int bestThrough = -1;
    float bestCost = unreached;
    float bestValue = unreached;
    for (std::size_t i = 0; i < pickups.size(); ++i) {
      if (pickups[i].taken || pickups[i].missed || (clocksOnly && !pickups[i].clock)) continue;
      if (graph_.fromOpenGround(pickups[i].at) > openWithin) continue;
      int through = -1;
      const float cost = reachCost(now, s, pickups[i].at, through);
      if (cost > within) continue;
      // The limits test the plain cost, while the choice goes by this value, so a bonus can't
      // bring a pickup within reach. The cost is kept apart because it becomes the route's length.
      const float value = cost - worth(i) + nearOpen_ * graph_.fromOpenGround(pickups[i].at);
      if (value < bestValue) {
        best = static_cast<int>(i);
        bestThrough = through;
        bestCost = cost;
        bestValue = value;
      }
    }
    if (best < 0) return {};
    // With no crossing on the way the route is just its end point.
    Route r =
        bestThrough >= 0 ? routeTo(s, bestThrough, pickups[static_cast<std::size_t>(best)].at, bestCost) : Route{};
    r.goal = Route::Goal::Pickup;
    r.pickup = best;
    r.end = pickups[static_cast<std::size_t>(best)].at;
    r.length = bestCost;
    return r;
  };
  if (now.timeLeft < clocksFirstBelow) {
    // With 5 s left a clock may be 12 * 5 = 60 m away; from about 7 s the other limit holds, 17 *
    // 5 = 85 m.
    const float worthIt = std::min(planningSpeed * now.timeLeft, cruisingSpeed * clockSeconds);
    if (Route r = pick(true, worthIt, unreached); r.goal != Route::Goal::None) return r;
  }
  if (Route r = pick(false, reach, fromOpen); r.goal != Route::Goal::None) return r;

  // Back to the middle of the open ground, where a slide has room on every side.
  Route home;
  home.goal = Route::Goal::OpenGround;
  home.end = now.position;
  const int middle = graph_.openMiddle();
  if (middle < 0) return {};
  // Already far enough in: the route ends where the car is.
  if (graph_.amidOpenGround(now.position, amidOpen)) return home;
  // Nothing stands between two points of the open ground: straight there.
  if (graph_.onOpenGround(now.position)) {
    home.end = graph_.crossing(middle).at;
    return home;
  }
  // The middle may be reached by several links, each with its own cost; the cheapest arrival wins.
  int best = -1;
  for (int k = -1; k < static_cast<int>(StreetGraph::maxLinks); ++k) {
    const int state = stateOf(middle, k);
    if (s.cost[static_cast<std::size_t>(state)] < (best < 0 ? unreached : s.cost[static_cast<std::size_t>(best)])) {
      best = state;
    }
  }
  // No way to the middle, for instance with blocked streets between: an empty route.
  if (best < 0) return {};
  home = routeTo(s, best, graph_.crossing(middle).at, s.cost[static_cast<std::size_t>(best)]);
  home.goal = Route::Goal::OpenGround;
  return home;
}

}  // namespace cd::app
