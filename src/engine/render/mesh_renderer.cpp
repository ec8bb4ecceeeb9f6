#include <cmath>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "platform/render.h"

namespace cd {

namespace {

Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// The images of the x, y and z axes under a unit rotation: one matrix instead of a
/// quaternion product per axis, since every renderer needs them every frame.
struct Axes {
  Vector3 x, y, z;
  explicit Axes(Quaternion q)
      : x{1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.w * q.z), 2 * (q.x * q.z - q.w * q.y)},
        y{2 * (q.x * q.y - q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.w * q.x)},
        z{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x), 1 - 2 * (q.x * q.x + q.y * q.y)} {}
  Vector3 operator*(Vector3 v) const { return x * v.x + y * v.y + z * v.z; }
};

}  // namespace

Material* MeshRenderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get();
}

Color MeshRenderer::sharedMaterialColor() const {
  const Material* material = sharedMaterial();
  return material ? material->color : Color::white();
}

void MeshRenderer::setSharedMaterialColor(Color color) {
  if (Material* material = sharedMaterial()) {
    material->color = color;
    return;
  }
  auto own = std::make_shared<Material>(Material{color, nullptr});
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(own));
  } else {
    sharedMaterials.front() = std::move(own);
  }
}

Bounds MeshRenderer::worldBounds() const {
  engine::Runtime* runtime = engine::Runtime::current();
  if (!runtime) return {};
  const engine::World::Pose pose = runtime->world().worldPose(gameObject().id());
  const Vector3 position = pose.position;
  if (!mesh) return {position, Vector3::zero()};
  const Axes axes(pose.rotation);
  const Vector3 scale = pose.scale;
  const Bounds& local = mesh->bounds();
  const Vector3 extents = absolute(Vector3::scale(scale, local.extents));
  // Each world axis takes the reach of the turned box's three edges along it.
  const Vector3 reach = absolute(axes.x) * extents.x + absolute(axes.y) * extents.y + absolute(axes.z) * extents.z;
  return {position + axes * Vector3::scale(scale, local.center), reach};
}

bool MeshRenderer::isVisible() const { return visible_ && gameObject().activeInHierarchy(); }

}  // namespace cd
