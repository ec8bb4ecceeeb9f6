/*
 * Gives a mesh renderer its material colour, its world-space box and its visibility. The first
 * entry of sharedMaterials stands for the whole renderer when a colour is read or set. Position,
 * rotation and scale are read from the game object on each call, so nothing here needs refreshing
 * after a move.
 */
#include <cmath>
#include <memory>

#include "platform/render.h"

namespace cd {

namespace {
Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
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
    // Written through the shared pointer, so whoever else holds this material sees the new colour
    // too.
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
  const GameObject object = gameObject();
  const Vector3 position = object.position();
  if (!mesh) return {position, Vector3::zero()};
  const Quaternion rotation = object.rotation();
  const Vector3 scale = object.lossyScale();
  const Bounds& local = mesh->bounds();
  // A mirrored object has a negative scale: -2 on an extent of 1 must still reach 2, not -2.
  const Vector3 extents = absolute(Vector3::scale(scale, local.extents));
  // Each world axis takes the reach of the turned box's three edges along it.
  const Vector3 reach = absolute(rotation * Vector3::right()) * extents.x +
                        absolute(rotation * Vector3::up()) * extents.y +
                        absolute(rotation * Vector3::forward()) * extents.z;
  return {position + rotation * Vector3::scale(scale, local.center), reach};
}

bool MeshRenderer::isVisible() const { return visible_ && gameObject().activeInHierarchy(); }

}  // namespace cd
