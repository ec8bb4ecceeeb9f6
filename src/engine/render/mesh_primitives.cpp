/*
 * Builds the box, sphere, cylinder and plane by appending vertices and index triples to a
 * MeshData, then wrapping it in a Mesh. These shapes skip the checks fromData makes, so each
 * builder must itself keep positions, normals and uvs equal in number and its indices in range.
 * Triangles wind clockwise seen from the side their normals face.
 */
#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace cd {

namespace {

constexpr int maxSegments = 1024;
constexpr int maxRings = 512;

// The index the next added vertex will get; take it before adding a face's vertices.
std::uint32_t indexOf(const MeshData& data) { return static_cast<std::uint32_t>(data.positions.size()); }

void addVertex(MeshData& data, Vector3 position, Vector3 normal, Vector2 uv) {
  data.positions.push_back(position);
  data.normals.push_back(normal);
  data.uvs.push_back(uv);
}

void addTriangle(MeshData& data, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  data.indices.insert(data.indices.end(), {a, b, c});
}

/// Point of a circle of diameter 1 in the xz plane at the angle of step i of segments.
Vector3 rim(int i, int segments, float y) {
  // Step i = segments lands on the same point as step 0, give or take rounding, which lets callers
  // close a seam with a second set of uvs.
  const float angle = 2.0f * math::pi * static_cast<float>(i) / static_cast<float>(segments);
  return {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)};
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::box() {
  MeshData data;
  const Vector3 normals[] = {Vector3::right(), -Vector3::right(),  Vector3::up(),
                             -Vector3::up(),   Vector3::forward(), -Vector3::forward()};
  for (const Vector3 n : normals) {
    // s must not be parallel to n, or the cross product would be zero and the face would collapse
    // to a line.
    const Vector3 s = n.y != 0.0f ? Vector3::right() : Vector3::up();
    // With t = s x n, the corners (0,0) (0,1) (1,1) run clockwise seen from outside.
    const Vector3 t = Vector3::cross(s, n);
    const std::uint32_t first = indexOf(data);
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        const float u = static_cast<float>(i);
        const float v = static_cast<float>(j);
        addVertex(data, n * 0.5f + s * (u - 0.5f) + t * (v - 0.5f), n, {u, v});
      }
    }
    // Corners were added with u changing fastest, so offsets 0, 1, 2, 3 are (0,0), (1,0), (0,1),
    // (1,1); the two triangles share the diagonal from 0 to 3.
    addTriangle(data, first, first + 2, first + 3);
    addTriangle(data, first, first + 3, first + 1);
  }
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data)));
}

std::shared_ptr<const Mesh> Mesh::sphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume; the upper limits bound the memory,
  // at most 1025 x 513 vertices.
  segments = std::clamp(segments, 3, maxSegments);
  rings = std::clamp(rings, 2, maxRings);
  MeshData data;
  // One more column than segments: the seam carries both u = 0 and u = 1.
  const auto at = [segments](int ring, int segment) {
    return static_cast<std::uint32_t>(ring * (segments + 1) + segment);
  };
  for (int r = 0; r <= rings; ++r) {
    const float polar = math::pi * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      // Doubling the half-unit rim gives a unit circle, so n has length 1 and serves as both the
      // normal and, halved, the position.
      const Vector3 around = rim(s, segments, 0.0f) * 2.0f;
      const Vector3 n{around.x * std::sin(polar), std::cos(polar), around.z * std::sin(polar)};
      const Vector2 uv{static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(r) / static_cast<float>(rings)};
      addVertex(data, n * 0.5f, n, uv);
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // a and d lie on the upper ring, b and c on the lower, since ring 0 is the top pole. With 4
      // segments and 2 rings, each band keeps one triangle per segment, 8 in all.
      const std::uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      // The band at each pole has one triangle per segment: the other would have no area.
      if (r != rings - 1) addTriangle(data, a, c, b);
      if (r != 0) addTriangle(data, a, d, c);
    }
  }
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data)));
}

std::shared_ptr<const Mesh> Mesh::cylinder(int segments) {
  segments = std::clamp(segments, 3, maxSegments);
  MeshData data;
  const float around = static_cast<float>(segments);
  // The side repeats its first column at the end so that u can reach 1. Vertices alternate bottom
  // and top, so column s starts at index 2 * s.
  for (int s = 0; s <= segments; ++s) {
    const Vector3 bottom = rim(s, segments, -1.0f);
    const Vector3 n = Vector3{bottom.x, 0.0f, bottom.z} * 2.0f;
    addVertex(data, bottom, n, {static_cast<float>(s) / around, 0.0f});
    addVertex(data, rim(s, segments, 1.0f), n, {static_cast<float>(s) / around, 1.0f});
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = static_cast<std::uint32_t>(2 * s);
    addTriangle(data, a, a + 1, a + 3);
    addTriangle(data, a, a + 3, a + 2);
  }
  // The caps get vertices of their own because their normals differ from the side's at the same
  // points.
  for (const float y : {1.0f, -1.0f}) {
    const Vector3 n = Vector3::up() * y;
    const std::uint32_t centre = indexOf(data);
    // The caps lie at y = 1 and y = -1, so the normal is also the centre's position.
    addVertex(data, n, n, {0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
      const Vector3 p = rim(s, segments, y);
      addVertex(data, p, n, {p.x + 0.5f, p.z + 0.5f});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t here = centre + 1 + static_cast<std::uint32_t>(s);
      // The cap needs no seam column, so the last segment wraps: with 8 segments, s = 7 joins back
      // to rim vertex 0.
      const std::uint32_t next = centre + 1 + static_cast<std::uint32_t>((s + 1) % segments);
      if (y > 0.0f) {
        // The rim runs the same way round in both caps but is seen from opposite sides, so the
        // order is swapped to keep each facing outwards.
        addTriangle(data, centre, next, here);
      } else {
        addTriangle(data, centre, here, next);
      }
    }
  }
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data)));
}

std::shared_ptr<const Mesh> Mesh::plane() {
  MeshData data;
  // A 10 x 10 square facing up; corner (-5, 5) gets uv (0, 1).
  for (const Vector2 corner : {Vector2{-5, -5}, Vector2{-5, 5}, Vector2{5, 5}, Vector2{5, -5}}) {
    addVertex(data, {corner.x, 0.0f, corner.y}, Vector3::up(), {(corner.x + 5.0f) / 10.0f, (corner.y + 5.0f) / 10.0f});
  }
  addTriangle(data, 0, 1, 2);
  addTriangle(data, 0, 2, 3);
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data)));
}

}  // namespace cd
