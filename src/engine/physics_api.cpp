// Physics's static calls, on the newest physics system.

#include <cmath>
#include <string>

#include "engine/physics_scene.h"
#include "engine/physics_system.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace cd {

namespace {

// Null both when no physics system is alive and when the newest one found no runtime; the calls
// below treat the two alike.
engine::PhysicsScene* scene() {
  engine::PhysicsSystem* system = engine::PhysicsSystem::current();
  return system ? system->scene() : nullptr;
}

bool validLayers(int a, int b) {
  if (a >= 0 && a < Physics::layerCount && b >= 0 && b < Physics::layerCount) return true;
  Log::warning("layers " + std::to_string(a) + " and " + std::to_string(b) +
               " are not both in 0..31; the collision matrix is not changed");
  return false;
}

}  // namespace

Vector3 Physics::gravity() {
  engine::PhysicsScene* s = scene();
  // Without a scene this gives the gravity a new BulletWorld starts with.
  return s ? s->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::setGravity(Vector3 gravity) {
  // One NaN or infinite component would spread into the velocity of the bodies it pulls.
  if (!(std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z))) {
    Log::warning("gravity must be finite numbers; it is not changed");
    return;
  }
  // Without a scene the value is dropped, not kept for a later one.
  if (engine::PhysicsScene* s = scene()) s->setGravity(gravity);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (!validLayers(a, b)) return;
  // The scene stores which layers meet, the opposite of what this call is given.
  if (engine::PhysicsScene* s = scene()) s->setLayersMeet(a, b, !ignore);
}

// Unlike the setter, bad layers bring no warning here: they read as not ignored, as does a missing
// scene.
bool Physics::getIgnoreLayerCollision(int a, int b) {
  engine::PhysicsScene* s = scene();
  if (!s || a < 0 || a >= layerCount || b < 0 || b >= layerCount) return false;
  return !s->layersMeet(a, b);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit& hit,
                      const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  // Without a scene the ray misses and hit is left untouched.
  return s && s->raycast(origin, direction, maxDistance, layerMask, hit, filter);
}

bool Physics::raycastAny(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                         const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  return s && s->raycastAny(origin, direction, maxDistance, layerMask, filter);
}

int Physics::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                        std::vector<RaycastHit>& hits, const RayFilter& filter) {
  engine::PhysicsScene* s = scene();
  if (!s) {
    // Emptied so that a caller reusing the vector does not read an earlier ray's hits.
    hits.clear();
    return 0;
  }
  return s->raycastAll(origin, direction, maxDistance, layerMask, hits, filter);
}

}  // namespace cd
