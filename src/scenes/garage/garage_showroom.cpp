#include <memory>
#include <string>

#include "controls/lights_on.h"
#include "controls/rotate_ray.h"
#include "platform/render.h"
#include "scenes/garage/garage_parts.h"

namespace cd::scenes::garage {

namespace {

constexpr float standRadius = 3.2f;   // m
constexpr float standHeight = 0.12f;  // m: its top is where the cars stand
// The stand's wheel pivots hang from a bar at this height; the sliders lower them 0.18 m to
// 0.48 m. They draw nothing: the shown car's own wheels follow them.
constexpr float wheelBarHeight = 0.75f;
constexpr float wheelX = 1.55f;  // m: beside the widest car
constexpr float wheelZ = 1.3f;

std::shared_ptr<Material> paint(float r, float g, float b) {
  return std::make_shared<Material>(Material{{r, g, b, 1.0f}, nullptr});
}

GameObject model(const char* name, GameObject parent, Vector3 at, Vector3 scale, std::shared_ptr<const Mesh> mesh,
                 std::shared_ptr<Material> look) {
  GameObject o = GameObject::create(name);
  if (parent) o.setParent(parent, false);
  o.setLocalPosition(at);
  o.setLocalScale(scale);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(look));
  return o;
}

GameObject light(const char* name, Vector3 at, Vector3 euler, LightType type, float intensity) {
  GameObject o = GameObject::create(name);
  o.setPosition(at);
  o.setRotation(Quaternion::euler(euler.x, euler.y, euler.z));
  Light& l = o.addComponent<Light>();
  l.type = type;
  l.intensity = intensity;
  l.range = 14.0f;
  return o;
}

/// A stand light that comes on a second after the garage opens, with a fan of pale blades
/// along its beam onto the stand that turns slowly about the beam.
void standLight(const char* name, Vector3 at, float intensity, Vector3 onto) {
  GameObject lamp = light(name, at, {}, LightType::Point, intensity);
  lamp.addComponent<LightsOn>();
  GameObject rays = GameObject::create(std::string(name) + "_Rays");
  rays.setParent(lamp, false);
  rays.setRotation(Quaternion::lookRotation(onto - at));
  rays.addComponent<RotateRay>();
  // Short of the stand: they fade out above the car rather than through it.
  const float length = 0.6f * Vector3::distance(onto, at);
  const auto blade = Mesh::box();
  const auto glow = std::make_shared<Material>(Material{{1.0f, 0.95f, 0.8f, 0.18f}, nullptr});
  for (const float turn : {0.0f, 60.0f, 120.0f}) {
    GameObject b = model("Ray", rays, {0.0f, 0.0f, length * 0.5f}, {0.02f, 1.4f, length}, blade, glow);
    b.setLocalRotation(Quaternion::euler(0.0f, 0.0f, turn));
  }
}

}  // namespace

GameObject buildShowroom(StandWheels& wheels) {
  const auto box = Mesh::box();
  model("Floor", {}, {0.0f, -0.05f, 0.0f}, {30.0f, 0.1f, 30.0f}, box, paint(0.32f, 0.33f, 0.36f));
  const auto wall = paint(0.55f, 0.56f, 0.6f);
  model("Wall_Back", {}, {0.0f, 3.0f, -15.0f}, {30.0f, 6.0f, 0.2f}, box, wall);
  model("Wall_Left", {}, {-15.0f, 3.0f, 0.0f}, {0.2f, 6.0f, 30.0f}, box, wall);
  model("Wall_Right", {}, {15.0f, 3.0f, 0.0f}, {0.2f, 6.0f, 30.0f}, box, wall);

  light("Garage_Light", {0.0f, 8.0f, 0.0f}, {55.0f, -35.0f, 0.0f}, LightType::Directional, 1.0f);
  const Vector3 standCentre{0.0f, standHeight, 0.0f};
  standLight("Stand_Light_Front", {3.0f, 4.0f, 5.0f}, 1.2f, standCentre);
  standLight("Stand_Light_Back", {-3.0f, 4.0f, -5.0f}, 0.8f, standCentre);

  // The cylinder mesh is 2 m high and 1 m across; the cars stand on the disc's top.
  model("CarStand", {}, {0.0f, standHeight * 0.5f, 0.0f}, {2.0f * standRadius, standHeight * 0.5f, 2.0f * standRadius},
        Mesh::cylinder(48), paint(0.15f, 0.15f, 0.17f));
  GameObject top = GameObject::create("CarStand_Top");
  top.setPosition({0.0f, standHeight, 0.0f});

  GameObject bar = GameObject::create("Stand_WheelBar");
  bar.setPosition({0.0f, wheelBarHeight, 0.0f});
  const auto wheel = [&](const char* name, float x, float z) {
    GameObject w = GameObject::create(name);
    w.setParent(bar, false);
    w.setLocalPosition({x, -0.18f, z});
    return w;
  };
  wheels.frontRight = wheel("Stand_Wheel_FR", wheelX, wheelZ);
  wheels.frontLeft = wheel("Stand_Wheel_FL", -wheelX, wheelZ);
  wheels.rearRight = wheel("Stand_Wheel_RR", wheelX, -wheelZ);
  wheels.rearLeft = wheel("Stand_Wheel_RL", -wheelX, -wheelZ);
  return top;
}

}  // namespace cd::scenes::garage
