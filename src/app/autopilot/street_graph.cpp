/*
 * Keeps crossings and streets in fixed arrays and answers geometric questions about them.
 * Crossings go in before the streets that name them, because addStreet refuses an index it does
 * not know; nothing is removed, so an index stays valid. Adding an open crossing also widens the
 * bounds that the open-ground queries read. locate turns a point into a street, a distance along
 * it and an offset, and point turns such a place back into a position.
 */
#include "app/autopilot/street_graph.h"

#include <algorithm>
#include <cmath>

namespace cd::app {

int StreetGraph::addCrossing(Vector2 at, bool open) {
  if (crossingCount_ == maxCrossings) return -1;
  crossings_[crossingCount_] = {at, open};
  if (open) {
    // The bounds start inside out (1e9 down to -1e9), so the first open crossing sets both
    // corners; before that no ordinary point counts as open ground.
    openMin_ = {std::min(openMin_.x, at.x), std::min(openMin_.y, at.y)};
    openMax_ = {std::max(openMax_.x, at.x), std::max(openMax_.y, at.y)};
  }
  return static_cast<int>(crossingCount_++);
}

int StreetGraph::addStreet(int from, int to) {
  const auto known = [this](int c) { return c >= 0 && static_cast<std::size_t>(c) < crossingCount_; };
  if (streetCount_ == maxStreets || !known(from) || !known(to) || from == to) return -1;
  Crossing& a = crossings_[static_cast<std::size_t>(from)];
  Crossing& b = crossings_[static_cast<std::size_t>(to)];
  // Both ends are checked before anything changes, so a refusal leaves no street linked at one end
  // only.
  if (a.linkCount == static_cast<int>(maxLinks) || b.linkCount == static_cast<int>(maxLinks)) return -1;
  const int s = static_cast<int>(streetCount_++);
  streets_[static_cast<std::size_t>(s)] = {from, to, (b.at - a.at).magnitude()};
  a.streets[static_cast<std::size_t>(a.linkCount++)] = s;
  b.streets[static_cast<std::size_t>(b.linkCount++)] = s;
  return s;
}

int StreetGraph::across(int s, int c) const {
  const Street& st = street(s);
  // c must be an end of s: any other crossing gets the `from` end back.
  return st.from == c ? st.to : st.from;
}

int StreetGraph::between(int a, int b) const {
  const Crossing& c = crossing(a);
  for (int i = 0; i < c.linkCount; ++i) {
    const int s = c.streets[static_cast<std::size_t>(i)];
    if (across(s, a) == b) return s;
  }
  return -1;
}

Vector2 StreetGraph::direction(int s) const {
  const Street& st = street(s);
  const Vector2 d = crossing(st.to).at - crossing(st.from).at;
  // Two crossings on the same spot give a zero vector instead of a division by zero.
  return st.length > 0.0f ? d * (1.0f / st.length) : Vector2{};
}

bool StreetGraph::onOpenGround(Vector2 p) const {
  return p.x >= openMin_.x - openMargin && p.x <= openMax_.x + openMargin && p.y >= openMin_.y - openMargin &&
         p.y <= openMax_.y + openMargin;
}

bool StreetGraph::amidOpenGround(Vector2 p, float inset) const {
  return p.x >= openMin_.x + inset && p.x <= openMax_.x - inset && p.y >= openMin_.y + inset &&
         p.y <= openMax_.y - inset;
}

int StreetGraph::openMiddle() const {
  const Vector2 middle = (openMin_ + openMax_) * 0.5f;
  int best = -1;
  for (std::size_t i = 0; i < crossingCount_; ++i) {
    if (!crossings_[i].open) continue;
    if (best < 0 || (crossings_[i].at - middle).magnitude() < (crossing(best).at - middle).magnitude()) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

float StreetGraph::fromOpenGround(Vector2 p) const {
  // Per axis, how far p lies outside the widened bounds: with openMax_.x at 100 and a margin of
  // 10, x = 115 gives 5 and x = 105 gives 0.
  const float dx = std::max({openMin_.x - openMargin - p.x, 0.0f, p.x - openMax_.x - openMargin});
  const float dz = std::max({openMin_.y - openMargin - p.y, 0.0f, p.y - openMax_.y - openMargin});
  return std::hypot(dx, dz);
}

StreetGraph::Place StreetGraph::locate(Vector2 p, float reach) const { return locate(p, reach, Vector2{}); }

StreetGraph::Place StreetGraph::locate(Vector2 p, float reach, Vector2 travel) const {
  // m a street across the travel counts as further off: in a crossing the street along it wins.
  constexpr float across = 8.0f;
  Place best;
  float nearest = reach;
  float bestScore = 1.0e9f;
  for (std::size_t s = 0; s < streetCount_; ++s) {
    const int i = static_cast<int>(s);
    const Vector2 a = crossing(streets_[s].from).at;
    const Vector2 d = direction(i);
    const Vector2 r = p - a;
    // Clamped to the street, so a point past its end is measured to the crossing there.
    const float along = math::clamp(r.x * d.x + r.y * d.y, 0.0f, streets_[s].length);
    const Vector2 foot = a + d * along;
    const float distance = (p - foot).magnitude();
    // travel is a unit vector or zero. A street 3 m away across it scores 11 and loses to one 5 m
    // away along it, which scores 5. With zero travel each street gets the same 8 added, so the
    // nearest wins.
    const float score = distance + across * (1.0f - std::fabs(travel.x * d.x + travel.y * d.y));
    if (distance <= nearest && score < bestScore) {
      bestScore = score;
      // Right of the way along d, on the ground seen from above with z ahead and x to the right.
      best = {i, along, r.x * d.y - r.y * d.x};
    }
  }
  return best;
}

Vector2 StreetGraph::point(const Place& place) const {
  const Vector2 d = direction(place.street);
  // The same right-hand side as the offset locate computes, so the two agree in sign.
  const Vector2 right{d.y, -d.x};
  return crossing(street(place.street).from).at + d * place.along + right * place.off;
}

}  // namespace cd::app
