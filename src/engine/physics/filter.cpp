/*
 * Decides which objects and parts may touch, and mixes the materials where they do. PairFilter
 * judges whole collision objects in the broadphase, by owner, motion and layers. A body's layer
 * bits cover its solid colliders together, so partsMeet then checks the layers of single parts.
 * The hooks are Bullet globals and take effect only once installColliderHooks has run.
 */
#include "engine/physics/filter.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "engine/physics/proxies.h"

namespace cd::engine {

namespace {

struct Side {
  const BodyProxy* owner = nullptr;
  Motion motion = Motion::Static;
  bool trigger = false;
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
};

bool describe(const btCollisionObject* o, Side& side) {
  if (const ColliderProxy* c = colliderOf(o)) {
    side = {c->body, c->motion(), c->trigger, 1u << c->layer, c->mask};
    return true;
  }
  if (const BodyProxy* b = bodyOf(o)) {
    // A body never counts as a trigger here: each trigger collider has a collision object of its
    // own.
    side = {b, b->motion, false, b->group, b->mask};
    return true;
  }
  return false;
}

bool layersMeet(const ColliderProxy& a, const ColliderProxy& b) {
  return ((a.mask >> b.layer) & 1u) != 0 && ((b.mask >> a.layer) & 1u) != 0;
}

const ColliderProxy* colliderOfShape(const btCollisionShape* shape) {
  return static_cast<const ColliderProxy*>(shape->getUserPointer());
}

bool partsMeet(const btCollisionShape* a, const btCollisionShape* b) {
  const ColliderProxy* ca = colliderOfShape(a);
  const ColliderProxy* cb = colliderOfShape(b);
  // A shape without a collider behind it is let through, so only our own parts are filtered.
  return !ca || !cb || layersMeet(*ca, *cb);
}

/// A triangle of a mesh is a shape of Bullet's own: its collider is the mesh's object.
const ColliderProxy* colliderOfPart(const btCollisionObjectWrapper* w) {
  if (const ColliderProxy* c = colliderOfShape(w->getCollisionShape())) return c;
  return colliderOf(w->getCollisionObject());
}

bool combineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                      const btCollisionObjectWrapper* b, int, int) {
  const ColliderProxy* ca = colliderOfPart(a);
  const ColliderProxy* cb = colliderOfPart(b);
  if (ca && cb) {
    // A plain average, the same whichever side comes first: frictions of 0.2 and 0.6 give 0.4.
    point.m_combinedFriction = 0.5f * (ca->material.friction + cb->material.friction);
    point.m_combinedRestitution = 0.5f * (ca->material.restitution + cb->material.restitution);
  }
  return false;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  Side sa;
  Side sb;
  if (!describe(static_cast<const btCollisionObject*>(a->m_clientObject), sa) ||
      !describe(static_cast<const btCollisionObject*>(b->m_clientObject), sb)) {
    return (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
           (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
  }
  // Keeps a body's triggers from meeting its own solid colliders.
  if (sa.owner && sa.owner == sb.owner) return false;
  if (sa.motion == Motion::Static && sb.motion == Motion::Static) return false;
  // A kinematic body against a static wall stops here, but the same body against a static trigger
  // goes on.
  if (!sa.trigger && !sb.trigger && sa.motion != Motion::Dynamic && sb.motion != Motion::Dynamic) return false;
  // For a body this can pass too much: with solids on layers 1 and 3 its group is 2 + 8 = 10, and
  // one matching layer admits the whole body.
  return (sa.group & sb.mask) != 0 && (sb.group & sa.mask) != 0;
}

void installColliderHooks() {
  // Bullet has separate hooks for a compound against a single shape and for two compounds; both
  // need the layer check.
  gCompoundChildShapePairCallback = partsMeet;
  gCompoundCompoundChildShapePairCallback = partsMeet;
  gContactAddedCallback = combineMaterials;
}

}  // namespace cd::engine
