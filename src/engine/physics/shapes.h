#pragma once
// Bullet shapes built from colliders.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/physics.h"

namespace cd::engine {

/// A collider's shape and, for a mesh, the arrays it reads (declared first, so they go last).
struct BuiltShape {
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  std::unique_ptr<btCollisionShape> shape;
};

/// The shape of c at its object's scale (taken by its size); false, with a warning naming
/// the object, when the collider's values cannot make one.
bool buildShape(const Collider& c, Vector3 scale, BuiltShape& out);

}  // namespace cd::engine
