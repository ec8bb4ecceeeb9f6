/*
 * Hands a step's pair events to the behaviours concerned, first on side a, then on side b. On each
 * side the collider and then its body are looked up by slot and generation, and the behaviour ids
 * cached in that proxy are refreshed before the calls. Handlers can change the scene between two
 * calls, so behaviours are resolved from their ids one at a time instead of being held as
 * pointers.
 */
#include "engine/physics/callbacks.h"

#include "engine/core/component_access.h"
#include "engine/core/world.h"

namespace cd::engine {

namespace {

void refresh(Receivers& r, const ObjectRecord& record) {
  // Components are never taken off an object, so a new count is the only change to look for.
  if (r.known && r.components == record.components.size()) return;
  r.behaviours.clear();
  for (const auto& c : record.components) {
    if (dynamic_cast<Behaviour*>(c.get())) r.behaviours.push_back(c->id());
  }
  r.components = record.components.size();
  r.known = true;
}

void raise(Behaviour& b, const PairEvent& event, bool sideA) {
  const Pair& p = event.pair;
  const PairSide& other = sideA ? p.b : p.a;
  if (p.trigger) {
    const GameObject o(other.object);
    switch (event.phase) {
      case Phase::Enter: b.onTriggerEnter(o); break;
      case Phase::Stay: b.onTriggerStay(o); break;
      case Phase::Exit: b.onTriggerExit(o); break;
    }
    return;
  }
  // The pair's normal points toward a and its velocity is b's relative to a, so side b needs both
  // turned round: a normal of (0, 1, 0) reaches its handlers as (0, -1, 0).
  const float toward = sideA ? 1.0f : -1.0f;
  const Collision c{GameObject(other.bodyObject == Id{} ? other.object : other.bodyObject), p.point, p.normal * toward,
                    p.relativeVelocity * toward};
  switch (event.phase) {
    case Phase::Enter: b.onCollisionEnter(c); break;
    case Phase::Stay: b.onCollisionStay(c); break;
    case Phase::Exit: b.onCollisionExit(c); break;
  }
}

}  // namespace

void CallbackDispatcher::deliver(const std::vector<PairEvent>& events) {
  for (const PairEvent& e : events) {
    deliverTo(e, true);
    deliverTo(e, false);
  }
}

void CallbackDispatcher::deliverTo(const PairEvent& event, bool sideA) {
  const PairSide& side = sideA ? event.pair.a : event.pair.b;
  // A collider that has gone took its object with it: nobody there to tell.
  if (ColliderProxy* c = colliders_.get(side.collider)) call(c->receivers, side.object, event, sideA);
  // Without this, a collider on its body's own object would be told twice. A static side has a
  // null bodyObject and gets past, but its empty body reference names slot 0, which never
  // resolves.
  if (side.bodyObject == side.object) return;
  if (BodyProxy* b = bodies_.get(side.body)) call(b->receivers, side.bodyObject, event, sideA);
}

void CallbackDispatcher::call(Receivers& receivers, Id object, const PairEvent& event, bool sideA) {
  const ObjectRecord* record = world_.get(object);
  if (!record || markedForDestruction(object)) return;
  refresh(receivers, *record);
  for (std::size_t i = 0; i < receivers.behaviours.size(); ++i) {
    auto* b = static_cast<Behaviour*>(world_.resolve(receivers.behaviours[i]));
    if (!b || !ComponentAccess::started(*b) || !ComponentAccess::effectivelyEnabled(*b)) continue;
    // An earlier handler of this step may have marked the object.
    if (i > 0 && markedForDestruction(object)) return;
    raise(*b, event, sideA);
  }
}

// A mark on a parent counts for everything below it, so the walk goes up to the root.
bool CallbackDispatcher::markedForDestruction(Id object) const {
  for (const ObjectRecord* r = world_.get(object); r; r = world_.get(r->parent)) {
    if (r->markedForDestroy) return true;
  }
  return false;
}

}  // namespace cd::engine
