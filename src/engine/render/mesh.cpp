/*
 * Turns raw vertex data into an immutable shared Mesh. Data is checked first, and only data that
 * passes is moved into the constructor, which derives the bounds from it.
 */
#include <cmath>
#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/render.h"

namespace cd {

namespace {

/// Why data cannot make a mesh, or "" when it can.
std::string faultOf(const MeshData& data) {
  const std::size_t count = data.positions.size();
  if (data.normals.size() != count) {
    return std::to_string(data.normals.size()) + " normals for " + std::to_string(count) + " positions";
  }
  // Uvs are optional, but when present there must be one per position.
  if (!data.uvs.empty() && data.uvs.size() != count) {
    return std::to_string(data.uvs.size()) + " uvs for " + std::to_string(count) + " positions";
  }
  if (data.indices.size() % 3 != 0) {
    return std::to_string(data.indices.size()) + " indices do not make whole triangles";
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Vector3 p = data.positions[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      return "position " + std::to_string(i) + " is not a finite point";
    }
  }
  // Runs even when there are no positions, so any index at all is then a fault; wholly empty data
  // passes.
  for (const std::uint32_t index : data.indices) {
    if (index >= count) return "index " + std::to_string(index) + " past the " + std::to_string(count) + " positions";
  }
  return {};
}

// An empty list must return early, since front() needs an element.
Bounds boundsOf(const std::vector<Vector3>& positions) {
  if (positions.empty()) return {};
  Vector3 lo = positions.front();
  Vector3 hi = lo;
  for (const Vector3 p : positions) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  return Bounds::fromMinMax(lo, hi);
}

}  // namespace

// The bounds read data_, not the moved-from parameter, so data_ must stay declared before bounds_
// in the class.
Mesh::Mesh(MeshData data) : data_(std::move(data)), bounds_(boundsOf(data_.positions)) {}

std::shared_ptr<const Mesh> Mesh::fromData(MeshData data) {
  if (const std::string fault = faultOf(data); !fault.empty()) {
    Log::error("mesh not made: " + fault);
    return nullptr;
  }
  return std::shared_ptr<const Mesh>(new Mesh(std::move(data)));
}

}  // namespace cd
