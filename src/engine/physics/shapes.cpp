/*
 * Turns a collider and its object's scale into a Bullet shape held by a BuiltShape. buildShape
 * drops the old result, checks the numbers, takes the size of the scale and picks a helper or
 * shape class by the collider's kind. Boxes, spheres and capsules carry their scaled sizes
 * themselves, while a mesh bakes the scale into arrays kept beside it. Values that cannot make a
 * shape end in leaveOut, so the caller gets false and a null shape.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/physics/convert.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool leaveOut(const Collider& c, const std::string& why) {
  Log::warning("\"" + c.gameObject().name() + "\": " + why + "; the collider is left out of the physics world");
  return false;
}

std::unique_ptr<btCollisionShape> box(Vector3 size) {
  // btBoxShape takes half extents: a size of (2, 4, 6) becomes (1, 2, 3).
  const btVector3 half = toBullet(size * 0.5f);
  auto shape = std::make_unique<btBoxShape>(half);
  // Bullet keeps the margin inside the box: a thin box needs a thinner one.
  shape->setMargin(std::min(shape->getMargin(), half[half.minAxis()]));
  return shape;
}

std::unique_ptr<btCollisionShape> capsule(float radius, float height, Axis axis) {
  // Bullet wants the distance between the centres of the caps, not the whole height: height 2 and
  // radius 0.5 leave 1. A height under two radii stops at 0, which makes a sphere.
  const float cylinder = std::max(0.0f, height - 2.0f * radius);
  switch (axis) {
    case Axis::X: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Z: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    case Axis::Y: break;
  }
  return std::make_unique<btCapsuleShape>(radius, cylinder);
}

bool mesh(const MeshCollider& c, Vector3 scale, BuiltShape& out) {
  const auto& vertices = c.vertices();
  const auto& indices = c.indices();
  if (indices.empty() || indices.size() % 3 != 0) return leaveOut(c, "a mesh needs three indices a triangle");
  if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
      indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return leaveOut(c, "the mesh is too large");
  }
  // Bullet follows the indices without a check, so one past the end would read outside the array.
  for (std::uint32_t i : indices) {
    if (i >= vertices.size()) return leaveOut(c, "mesh index " + std::to_string(i) + " is past its vertices");
  }
  out.vertices.clear();
  out.vertices.reserve(vertices.size() * 3);
  for (Vector3 v : vertices) {
    if (!finite(v)) return leaveOut(c, "a mesh vertex is not a finite point");
    const Vector3 s = Vector3::scale(v, scale);
    out.vertices.insert(out.vertices.end(), {s.x, s.y, s.z});
  }
  out.indices.assign(indices.begin(), indices.end());
  // Bullet keeps pointers into out.vertices and out.indices, so neither may grow or be refilled
  // while this mesh lives.
  out.mesh = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), out.vertices.data(), static_cast<int>(3 * sizeof(float)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
  return true;
}

}  // namespace

bool buildShape(const Collider& c, Vector3 scale, BuiltShape& out) {
  // The shape goes before the mesh it reads.
  out.shape.reset();
  out.mesh.reset();
  if (!finite(scale)) return leaveOut(c, "its object's scale is not finite");
  scale = absolute(scale);
  // A sphere stays round under an uneven scale by growing with the largest axis: radius 0.5 at
  // scale (1, 3, 2) gives 1.5.
  const float largest = std::max({scale.x, scale.y, scale.z});
  switch (c.shape()) {
    case ColliderShape::Box: {
      const Vector3 size = static_cast<const BoxCollider&>(c).size();
      if (!finite(size)) return leaveOut(c, "a box's size must be finite");
      out.shape = box(Vector3::scale(absolute(size), scale));
      return true;
    }
    case ColliderShape::Sphere: {
      const float radius = static_cast<const SphereCollider&>(c).radius();
      if (!(std::isfinite(radius) && radius >= 0.0f)) return leaveOut(c, "a sphere's radius must be 0 or more");
      out.shape = std::make_unique<btSphereShape>(radius * largest);
      return true;
    }
    case ColliderShape::Capsule: {
      const auto& capsuleCollider = static_cast<const CapsuleCollider&>(c);
      const float radius = capsuleCollider.radius();
      const float height = capsuleCollider.height();
      if (!(std::isfinite(radius) && radius >= 0.0f && std::isfinite(height) && height >= 0.0f)) {
        return leaveOut(c, "a capsule's radius and height must be 0 or more");
      }
      const Axis axis = capsuleCollider.axis();
      // The height follows the scale on the capsule's axis, the radius the larger of the other
      // two. On Y at scale (2, 3, 1), radius 0.5 and height 2 become 1 and 6, and capsule() hands
      // Bullet a cylinder of 4.
      const float along = axis == Axis::X ? scale.x : axis == Axis::Y ? scale.y : scale.z;
      const float across = axis == Axis::X   ? std::max(scale.y, scale.z)
                           : axis == Axis::Y ? std::max(scale.x, scale.z)
                                             : std::max(scale.x, scale.y);
      out.shape = capsule(radius * across, height * along, axis);
      return true;
    }
    case ColliderShape::Mesh: return mesh(static_cast<const MeshCollider&>(c), scale, out);
  }
  return false;
}

}  // namespace cd::engine
