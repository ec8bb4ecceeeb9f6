// Ray casts through the Bullet world, filtered by layer, trigger and body, without
// allocating once the caller's hit list has grown to size.

#include <algorithm>
#include <cmath>

#include "engine/physics/convert.h"
#include "engine/physics/ray_walk.h"
#include "engine/physics/scene.h"

namespace cd::engine {

namespace {

/// What a ray looks for: the nearest hit, every collider's nearest, or any hit at all.
enum class RayWants { Nearest, All, Any };

// Filters and collects in two stages: needsCollision turns away whole objects before their shapes
// are tested, then addSingleResult judges the very collider that was hit. A body's compound can
// hold colliders on different layers, so passing the first stage does not mean a hit will count.
class RayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  RayCallback(std::uint32_t layerMask, const RayFilter& filter, RayWants wants, std::vector<RayCandidate>* all)
      : mask_(layerMask),
        hitTriggers_(filter.hitTriggers),
        ignoreBody_(filter.ignoreBody.id()),
        wants_(wants),
        all_(all) {}

  // An object that is a collider of its own gets the full test here. A body is only matched by its
  // group against the mask, since which child the ray meets is not known yet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (const ColliderProxy* c = colliderOf(o)) return accepts(*c);
    if (const BodyProxy* b = bodyOf(o)) return !ignored(b) && (b->group & mask_) != 0;
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A body's compound reports its child; a mesh, its triangle, which does not matter here.
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderProxy* c = colliderOf(r.m_collisionObject, part);
    // Returning the fraction unchanged leaves the ray at its full reach, so a rejected child does
    // not hide what lies behind it.
    if (!c || !accepts(*c)) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    m_collisionObject = r.m_collisionObject;
    // One collider can report several hits, such as a mesh's triangles, so its entry is found
    // again and only the nearest is kept. m_closestHitFraction is left alone: lowering it would
    // make the walk pass by colliders farther along.
    if (wants_ == RayWants::All) {
      auto same = std::find_if(all_->begin(), all_->end(), [c](const RayCandidate& k) { return k.collider == c; });
      if (same == all_->end()) {
        all_->push_back({c, r.m_hitFraction, normal});
      } else if (r.m_hitFraction < same->fraction) {
        *same = {c, r.m_hitFraction, normal};
      }
      return m_closestHitFraction;
    }
    // The comparison is strict, so of two hits at the same fraction the first one reported stays.
    // For Any, best still holds the true fraction while m_closestHitFraction drops to 0.
    if (r.m_hitFraction < m_closestHitFraction) {
      best = {c, r.m_hitFraction, normal};
      // A nearest of 0 ends the walk.
      m_closestHitFraction = wants_ == RayWants::Any ? btScalar(0) : r.m_hitFraction;
    }
    return m_closestHitFraction;
  }

  // A null collider means nothing was accepted. With RayWants::All this is never filled; the
  // results are in all_.
  RayCandidate best{nullptr, 1.0f, btVector3(0, 0, 0)};

 private:
  // A default Id means that no body is ignored, and a collider without a body is never ignored.
  bool ignored(const BodyProxy* b) const { return b && ignoreBody_ != Id{} && b->component->id() == ignoreBody_; }
  bool accepts(const ColliderProxy& c) const {
    return c.present && (hitTriggers_ || !c.trigger) && ((mask_ >> c.layer) & 1u) != 0 && !ignored(c.body);
  }

  std::uint32_t mask_;
  bool hitTriggers_;
  Id ignoreBody_;
  RayWants wants_;
  // Not owned, and null unless wants_ is All.
  std::vector<RayCandidate>* all_;
};

// m a gathered way is widened by: each ray's own direction and ends round apart from its.
constexpr float gatherSlack = 0.01f;

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

/// The ray's two ends, false for a ray that cannot be cast (no direction, not finite, no length).
bool rayEnds(Vector3 origin, Vector3 direction, float maxDistance, btVector3& from, btVector3& to, float& length) {
  const Vector3 unit = direction.normalized();
  // NaN needs its own test because NaN <= 0 is false. An infinite maxDistance passes and is cut to
  // Physics::maxRayDistance below.
  if (!finite(origin) || !finite(direction) || unit == Vector3::zero() || std::isnan(maxDistance) ||
      maxDistance <= 0.0f) {
    return false;
  }
  length = std::min(maxDistance, Physics::maxRayDistance);
  from = toBullet(origin);
  to = toBullet(origin + unit * length);
  return true;
}

// Fractions are of the segment from..to, so `length` must be the one rayEnds gave with those ends:
// a fraction of 0.25 on a 40 m ray is a distance of 10 m.
RaycastHit hitOf(const RayCandidate& k, const btVector3& from, const btVector3& to, float length) {
  // A normal too short to normalise is given as zero.
  btVector3 normal = k.normal.fuzzyZero() ? btVector3(0, 0, 0) : k.normal.normalized();
  // A mesh's back face reports the normal of its front.
  if (normal.dot(to - from) > 0.0f) normal = -normal;
  const ColliderProxy& c = *k.collider;
  return {fromBullet(from.lerp(to, k.fraction)),
          fromBullet(normal),
          k.fraction * length,
          GameObject(c.object),
          Ref<Collider>(c.component),
          Ref<Rigidbody>(c.body ? c.body->component : nullptr)};
}

}  // namespace

// `hit` is written only when the result is true.
bool PhysicsScene::raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit, const RayFilter& filter) {
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  if (layerMask == 0 || !rayEnds(origin, direction, maxDistance, from, to, length)) return false;
  RayCallback callback(layerMask, filter, RayWants::Nearest, nullptr);
  castRay(bullet_.world(), from, to, callback);
  if (!callback.best.collider) return false;
  hit = hitOf(callback.best, from, to, length);
  return true;
}

bool PhysicsScene::raycastAny(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                              const RayFilter& filter) {
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  if (layerMask == 0 || !rayEnds(origin, direction, maxDistance, from, to, length)) return false;
  RayCallback callback(layerMask, filter, RayWants::Any, nullptr);
  castRay(bullet_.world(), from, to, callback);
  return callback.best.collider != nullptr;
}

std::uint64_t PhysicsScene::gatherAlong(Vector3 centre, Vector3 spread, Vector3 direction, float maxDistance) {
  static std::uint64_t gatherings = 0;  // across scenes, so that no other scene's gathering passes
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  // Cleared before the checks, so a gathering that fails also ends the one before it, whose leaves
  // are about to be replaced.
  gathered_.id = 0;
  if (!finite(spread) || !rayEnds(centre, direction, maxDistance, from, to, length)) return 0;
  // The absolute values let a spread be given with either sign.
  const Vector3 grown =
      Vector3{std::fabs(spread.x), std::fabs(spread.y), std::fabs(spread.z)} + Vector3::one() * gatherSlack;
  engine::gatherAlong(bullet_.world(), from, to, toBullet(grown), gathered_.leaves);
  gathered_.id = ++gatherings;
  gathered_.centre = centre;
  gathered_.spread = grown;
  // Kept as given, not normalised: raycastGathered compares it with the ray's direction as passed,
  // so (0, 0, 2) does not match a gathering along (0, 0, 1).
  gathered_.direction = direction;
  gathered_.maxDistance = length;
  return gathered_.id;
}

// Casts among the gathered leaves if the ray fits the gathering, otherwise through the whole
// world, so a stale or foreign id costs time but not correctness. A null `hit` asks only whether
// anything is met.
bool PhysicsScene::raycastGathered(std::uint64_t gathering, Vector3 origin, Vector3 direction, float maxDistance,
                                   std::uint32_t layerMask, RaycastHit* hit, const RayFilter& filter) {
  const Gathered& g = gathered_;
  const Vector3 off = origin - g.centre;
  // A gathering's id goes back to 0 when the scene steps or a collider or body goes, so the 0 test
  // keeps a failed gathering from matching a cleared one, whose leaves may be gone. g.spread
  // already includes the slack: a spread of 1 is stored as 1.01 and takes offsets up to 1.005,
  // leaving the other half for rounding. maxDistance is compared before it is cut, so an infinite
  // one takes the full cast.
  const bool inside = gathering != 0 && gathering == g.id && direction == g.direction && maxDistance <= g.maxDistance &&
                      std::fabs(off.x) <= g.spread.x - 0.5f * gatherSlack &&
                      std::fabs(off.y) <= g.spread.y - 0.5f * gatherSlack &&
                      std::fabs(off.z) <= g.spread.z - 0.5f * gatherSlack;
  if (!inside) {
    return hit ? raycast(origin, direction, maxDistance, layerMask, *hit, filter)
               : raycastAny(origin, direction, maxDistance, layerMask, filter);
  }
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  if (layerMask == 0 || !rayEnds(origin, direction, maxDistance, from, to, length)) return false;
  RayCallback callback(layerMask, filter, hit ? RayWants::Nearest : RayWants::Any, nullptr);
  castRayAmong(g.leaves, from, to, callback);
  if (!callback.best.collider) return false;
  if (hit) *hit = hitOf(callback.best, from, to, length);
  return true;
}

int PhysicsScene::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                             std::vector<RaycastHit>& hits, const RayFilter& filter) {
  hits.clear();
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  if (layerMask == 0 || !rayEnds(origin, direction, maxDistance, from, to, length)) return 0;
  // The scene's own buffer, reused from call to call to keep its storage.
  rayCandidates_.clear();
  RayCallback callback(layerMask, filter, RayWants::All, &rayCandidates_);
  castRay(bullet_.world(), from, to, callback);
  // Equal fractions are ordered by the colliders' `order`, so the result does not depend on the
  // order in which the tree was walked.
  std::sort(rayCandidates_.begin(), rayCandidates_.end(), [](const RayCandidate& x, const RayCandidate& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->order < y.collider->order;
  });
  for (const RayCandidate& k : rayCandidates_) hits.push_back(hitOf(k, from, to, length));
  return static_cast<int>(hits.size());
}

}  // namespace cd::engine
