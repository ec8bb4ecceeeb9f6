#include "scenes/city/low_poly_meshes.h"

#include <cmath>
#include <cstdint>

namespace cd::scenes {

namespace {

/// Appends a triangle wound clockwise seen from the side `outward` points to.
void addFace(MeshData& data, Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
  const Vector3 normal = outward.normalized();
  const auto first = static_cast<std::uint32_t>(data.positions.size());
  for (const Vector3 p : {a, b, c}) {
    data.positions.push_back(p);
    data.normals.push_back(normal);
  }
  const bool asGiven = Vector3::dot(Vector3::cross(b - a, c - a), normal) > 0.0f;
  data.indices.insert(data.indices.end(), {first, asGiven ? first + 1 : first + 2, asGiven ? first + 2 : first + 1});
}

Vector3 onCircle(int i, int segments, float y) {
  const float angle = 2.0f * math::pi * static_cast<float>(i) / static_cast<float>(segments);
  return {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)};
}

}  // namespace

std::shared_ptr<const Mesh> uprightDisc(int segments, float diameter, float thickness) {
  const std::shared_ptr<const Mesh> lying = Mesh::cylinder(segments);
  const Vector3 scale{diameter, diameter, thickness * 0.5f};
  MeshData data;
  // A quarter turn about x stands the cylinder's axis along z; rotations keep the winding.
  for (const Vector3 p : lying->positions()) data.positions.push_back({p.x * scale.x, -p.z * scale.y, p.y * scale.z});
  for (const Vector3 n : lying->normals()) {
    data.normals.push_back(Vector3{n.x / scale.x, -n.z / scale.y, n.y / scale.z}.normalized());
  }
  data.uvs = lying->uvs();
  data.indices = lying->indices();
  return Mesh::fromData(std::move(data));
}

std::shared_ptr<const Mesh> cone(int segments) {
  MeshData data;
  const Vector3 apex{0.0f, 0.5f, 0.0f};
  const Vector3 baseCentre{0.0f, -0.5f, 0.0f};
  for (int s = 0; s < segments; ++s) {
    const Vector3 here = onCircle(s, segments, -0.5f);
    const Vector3 next = onCircle(s + 1, segments, -0.5f);
    const Vector3 middle = (here + next) * 0.5f;
    // Flat shaded: a side's normal leans out of the slope (base radius 0.5, height 1).
    addFace(data, apex, next, here, Vector3{middle.x, 0.0f, middle.z}.normalized() + Vector3{0.0f, 0.5f, 0.0f});
    addFace(data, baseCentre, here, next, -Vector3::up());
  }
  return Mesh::fromData(std::move(data));
}

}  // namespace cd::scenes
