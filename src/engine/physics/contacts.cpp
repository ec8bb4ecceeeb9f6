#include "engine/physics/contacts.h"

#include <algorithm>

#include "engine/physics/convert.h"

namespace cd::engine {

namespace {

PairSide sideOf(const ColliderProxy& c) {
  PairSide s{c.ref(), {}, c.object, {}, c.order};
  if (c.body) {
    s.body = c.body->ref();
    s.bodyObject = c.body->object;
  }
  return s;
}

/// How fast the collider's material at the point was going into the step.
Vector3 velocityAt(const ColliderProxy& c, const btVector3& point) {
  if (!c.body) return {};
  const BodyProxy& b = *c.body;
  return fromBullet(b.velocityBefore + b.spinBefore.cross(point - b.centreBefore));
}

bool pairBefore(const Pair& x, const Pair& y) {
  if (x.a.order != y.a.order) return x.a.order < y.a.order;
  return x.b.order < y.b.order;
}

/// Whether the pair reports anything: triggers with a body on a side, solids with a dynamic one.
bool reports(const ColliderProxy& a, const ColliderProxy& b) {
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) return a.body || b.body;
  return a.motion() == Motion::Dynamic || b.motion() == Motion::Dynamic;
}

}  // namespace

ContactTracker::ContactTracker() {
  constexpr std::size_t room = 512;
  touches_.reserve(room);
  found_.reserve(room);
  pairs_.reserve(room);
  events_.reserve(2 * room);
}

void ContactTracker::update(btCollisionDispatcher& dispatcher) {
  collect(dispatcher);
  compare();
}

void ContactTracker::collect(btCollisionDispatcher& dispatcher) {
  touches_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    // The points of one manifold nearly always belong to one pair: one entry for them, the deepest.
    const std::size_t first = touches_.size();
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& p = manifold->getContactPoint(i);
      const ColliderProxy* c0 = colliderOf(manifold->getBody0(), p.m_index0);
      const ColliderProxy* c1 = colliderOf(manifold->getBody1(), p.m_index1);
      if (!c0 || !c1 || !c0->present || !c1->present || !reports(*c0, *c1)) continue;
      if (p.getDistance() > (c0->trigger || c1->trigger ? 0.0f : contactOffset)) continue;
      // Bullet's normal points from body 1 toward body 0.
      const bool swap = c1->order < c0->order;
      const ColliderProxy* a = swap ? c1 : c0;
      const ColliderProxy* b = swap ? c0 : c1;
      auto same = std::find_if(touches_.begin() + static_cast<std::ptrdiff_t>(first), touches_.end(),
                               [a, b](const Touch& t) { return t.colliderA == a && t.colliderB == b; });
      if (same != touches_.end() && same->distance <= p.getDistance()) continue;
      const Touch t{a->order,
                    b->order,
                    a,
                    b,
                    0.5f * (p.getPositionWorldOnA() + p.getPositionWorldOnB()),
                    swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB,
                    p.getDistance()};
      if (same != touches_.end()) {
        *same = t;
      } else {
        touches_.push_back(t);
      }
    }
  }
  // One entry a pair, its deepest point; the order never depends on where Bullet keeps things.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.distance < y.distance;
  });
  found_.clear();
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    const Touch& t = touches_[i];
    if (i > 0 && touches_[i - 1].a == t.a && touches_[i - 1].b == t.b) continue;
    const ColliderProxy& a = *t.colliderA;
    const ColliderProxy& b = *t.colliderB;
    found_.push_back({sideOf(a), sideOf(b), a.trigger || b.trigger, fromBullet(t.point), fromBullet(t.normal),
                      velocityAt(b, t.point) - velocityAt(a, t.point), t.distance});
  }
}

void ContactTracker::compare() {
  events_.clear();
  auto now = found_.begin();
  auto before = pairs_.begin();
  while (now != found_.end() || before != pairs_.end()) {
    if (before == pairs_.end() || (now != found_.end() && pairBefore(*now, *before))) {
      events_.push_back({Phase::Enter, *now++});
    } else if (now == found_.end() || pairBefore(*before, *now)) {
      events_.push_back({Phase::Exit, *before++});
    } else if (now->trigger != before->trigger) {
      // A collider that turned into a trigger (or back) ends one kind of contact and starts the other.
      events_.push_back({Phase::Exit, *before++});
      events_.push_back({Phase::Enter, *now++});
    } else {
      events_.push_back({Phase::Stay, *now++});
      ++before;
    }
  }
  pairs_.swap(found_);
}

}  // namespace cd::engine
