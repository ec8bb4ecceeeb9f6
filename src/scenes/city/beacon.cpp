/*
 * Makes the column of light that marks a pickup. beaconLook builds a mesh of crossed quads and a
 * material with a generated fade texture, and addBeacon hangs an object that uses both under a
 * pickup. One look can serve many beacons, since they hold its mesh and material by shared
 * pointer.
 */
#include "scenes/city/beacon.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/math.h"
#include "scenes/city/city_layout.h"

namespace cd::scenes {

namespace {

constexpr int planes = 3;
constexpr int textureWidth = 16;
constexpr int textureHeight = 32;

std::shared_ptr<const Texture> fadeTexture() {
  auto t = std::make_shared<Texture>();
  t->width = textureWidth;
  t->height = textureHeight;
  t->pixels.reserve(static_cast<std::size_t>(textureWidth * textureHeight));
  for (int y = 0; y < textureHeight; ++y) {
    const float up = (static_cast<float>(y) + 0.5f) / textureHeight;
    for (int x = 0; x < textureWidth; ++x) {
      const float across = std::fabs((static_cast<float>(x) + 0.5f) / textureWidth * 2.0f - 1.0f);
      const float core = 1.0f - across * across;
      // Halfway out to a side core is 0.75, which squared gives 0.56; halfway up the height factor
      // is about 0.57, so alpha there is about 0.32.
      const float alpha = core * core * std::pow(1.0f - up, 0.8f);
      t->pixels.push_back({1.0f, 1.0f, 1.0f, alpha});
    }
  }
  return t;
}

void addQuad(MeshData& data, float angle, bool flipped) {
  const Vector3 side{0.5f * beaconWidth * std::cos(angle), 0.0f, 0.5f * beaconWidth * std::sin(angle)};
  const Vector3 top{0.0f, beaconHeight, 0.0f};
  const auto first = static_cast<std::uint32_t>(data.positions.size());
  const Vector3 corners[] = {side * -1.0f, side, side + top, side * -1.0f + top};
  const Vector2 uvs[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int i = 0; i < 4; ++i) {
    data.positions.push_back(corners[i]);
    data.normals.push_back(Vector3::up());
    data.uvs.push_back(uvs[i]);
  }
  // The same corners in the opposite winding, so the quad also shows from behind where back faces
  // are culled.
  if (flipped) {
    data.indices.insert(data.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  } else {
    data.indices.insert(data.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

}  // namespace

BeaconLook beaconLook(Color color) {
  MeshData data;
  for (int i = 0; i < planes; ++i) {
    // Half a turn is enough, as each quad reaches to both sides of the axis: the planes stand at
    // 0, 60 and 120 degrees.
    const float angle = math::pi * static_cast<float>(i) / planes;
    addQuad(data, angle, false);
    addQuad(data, angle, true);
  }
  auto material = std::make_shared<Material>(Material{color, fadeTexture()});
  return {Mesh::fromData(std::move(data)), material};
}

GameObject addBeacon(GameObject pickup, const BeaconLook& look) {
  GameObject o = GameObject::create("Beacon");
  o.setParent(pickup, false);
  o.setLocalPosition({0.0f, -city::pickupHeight, 0.0f});
  o.addComponent<MeshRenderer>(look.mesh, look.material);
  return o;
}

}  // namespace cd::scenes
