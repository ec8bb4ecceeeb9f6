#pragma once
// One ray through a Bullet world's broadphase, each object it passes tested against the
// ray: boxes and spheres exactly, whatever their size (Bullet's convex cast has tolerances
// relative to the shape, which lose a 1 m ray against a kilometre of ground), the rest by
// Bullet. A ray that starts inside a box or sphere does not hit it, as with Bullet's test.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace cd::engine {

/// Hits go to the callback as Bullet's rayTest gives them: a compound's child as the compound
/// object with the child's index in m_triangleIndex, normals in world space. Allocates nothing.
void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

/// The broadphase's leaves, in the order castRay comes to them, whose boxes the ray from..to
/// meets once grown by `spread` (half extents) each way: all a ray beside it can meet, if its
/// start is within `spread` of `from` and it runs the same way no farther. `leaves` keeps its
/// storage from one gathering to the next.
void gatherAlong(btCollisionWorld& world, const btVector3& from, const btVector3& to, const btVector3& spread,
                 std::vector<const btDbvtNode*>& leaves);

/// castRay among gathered leaves: the same hits, while the world has not changed since.
void castRayAmong(const std::vector<const btDbvtNode*>& leaves, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback);

}  // namespace cd::engine
