// Physics's static calls, on the newest physics system.

#include <cmath>
#include <string>

#include "engine/physics/scene.h"
#include "engine/physics/system.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace cd {

namespace {

// Looked up on each call and not kept, so a call follows whichever system is current. It is null
// without a system, and the callers below each have an answer for that.
engine::PhysicsScene* scene() {
  engine::PhysicsSystem* system = engine::PhysicsSystem::current();
  return system ? system->scene() : nullptr;
}

// Both layers must be in range, so 31 passes and 32 does not. Only the setter warns through this;
// getIgnoreLayerCollision checks the range itself, silently.
bool validLayers(int a, int b) {
  if (a >= 0 && a < Physics::layerCount && b >= 0 && b < Physics::layerCount) return true;
  Log::warning("layers " + std::to_string(a) + " and " + std::to_string(b) +
               " are not both in 0..31; the collision matrix is not changed");
  return false;
}

}  // namespace

Vector3 Physics::gravity() {
  engine::PhysicsScene* s = scene();
  // Without a scene the answer is a fixed default, not a value given to setGravity earlier.
  return s ? s->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::setGravity(Vector3 gravity) {
  // One component that is NaN or infinite refuses the whole vector, before it can reach the
  // simulation.
  if (!(std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z))) {
    Log::warning("gravity must be finite numbers; it is not changed");
    return;
  }
  // Without a scene the new gravity is dropped, not kept for a later one.
  if (engine::PhysicsScene* s = scene()) s->setGravity(gravity);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!validLayers(a, b)) return;
  // The scene records which layers meet, the opposite of ignoring, hence the negation here and in
  // the getter.
  if (engine::PhysicsScene* s = scene()) s->setLayersMeet(a, b, !ignore);
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
  engine::PhysicsScene* s = scene();
  // No scene or a layer out of range reads as not ignored.
  if (!s || a < 0 || a >= layerCount || b < 0 || b >= layerCount) return false;
  return !s->layersMeet(a, b);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                      const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  // Without a scene this is a miss, and hit keeps what the caller had in it.
  return s && s->raycast(origin, direction, maxDistance, layerMask, hit, filter);
}

bool Physics::raycastAny(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                         const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  return s && s->raycastAny(origin, direction, maxDistance, layerMask, filter);
}

std::uint64_t Physics::gatherAlong(Vector3 centre, Vector3 spread, Vector3 direction, float maxDistance) {
  engine::PhysicsScene* s = scene();
  // 0 is also what a ParallelRays without starts holds as its gathering.
  return s ? s->gatherAlong(centre, spread, direction, maxDistance) : 0;
}

bool Physics::raycastGathered(std::uint64_t gathering, Vector3 origin, Vector3 direction, float maxDistance,
                              std::uint32_t layerMask, RaycastHit* hit, const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  return s && s->raycastGathered(gathering, origin, direction, maxDistance, layerMask, hit, filter);
}

// One gathering serves all the rays: it covers the box around their starts, carried along the
// shared direction.
ParallelRays::ParallelRays(std::span<const Vector3> starts, Vector3 direction, float maxDistance)
    : direction_(direction), gathering_(0) {
  if (starts.empty()) return;
  Vector3 low = starts.front();
  Vector3 high = starts.front();
  for (Vector3 p : starts) {
    // fmin and fmax return the other operand when one is NaN, so a bad coordinate in a later start
    // does not spoil the box.
    low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
    high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
  }
  // The box goes over as centre and half-size: starts at x = -1 and x = 3 give a centre of 1 and a
  // spread of 2. A single start has no spread.
  gathering_ = Physics::gatherAlong((low + high) * 0.5f, (high - low) * 0.5f, direction, maxDistance);
}

int Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                        std::vector<RaycastHit>& hits, const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  if (!s) {
    // Cleared so that hits from an earlier call do not sit beside a count of 0.
    hits.clear();
    return 0;
  }
  return s->raycastAll(origin, direction, maxDistance, layerMask, hits, filter);
}

}  // namespace cd
