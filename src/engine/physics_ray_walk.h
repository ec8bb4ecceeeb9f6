#pragma once
// One ray through a Bullet world's broadphase, each object it passes tested against the
// ray: boxes and spheres exactly, whatever their size (Bullet's convex cast has tolerances
// relative to the shape, which lose a 1 m ray against a kilometre of ground), the rest by
// Bullet. A ray that starts inside a box or sphere does not hit it, as with Bullet's test.

#include <btBulletCollisionCommon.h>

namespace cd::engine {

/// Hits go to the callback as Bullet's rayTest gives them: a compound's child as the compound
/// object with the child's index in m_triangleIndex, normals in world space. Allocates nothing.
void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);

}  // namespace cd::engine
