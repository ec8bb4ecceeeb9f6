/*
 * Assembles the backdrop in one pass: floor, display car, lights, then the camera. The orbit is
 * aimed at an empty object placed at mid-body, not at the car, whose own origin would be the wrong
 * height to look at. The camera gets its starting rotation before CameraRotate is added, and the
 * orbit's target, distances and pitch limits are filled in last.
 */
#include "scenes/menu_showcase.h"

#include <memory>

#include "controls/camera_rotate.h"
#include "platform/render.h"
#include "scenes/car_models.h"

namespace cd::scenes {

namespace {

constexpr int showcaseCar = 4;
constexpr Color showcasePaint{0.78f, 0.08f, 0.1f, 1.0f};
constexpr Vector3 carCentre{0.0f, 0.7f, 0.0f};  // m: where the camera aims, mid-body

void light(const char* name, Vector3 at, Vector3 euler, LightType type, float intensity) {
  GameObject o = GameObject::create(name);
  o.setPosition(at);
  o.setRotation(Quaternion::euler(euler));
  Light& l = o.addComponent<Light>();
  l.type = type;
  l.intensity = intensity;
  l.range = 16.0f;
}

}  // namespace

void buildMenuShowcase() {
  GameObject floor = GameObject::create("ShowcaseFloor");
  // The centre lies half the 0.1 m thickness below zero, so the floor's upper face is at y = 0.
  floor.setPosition({0.0f, -0.05f, 0.0f});
  floor.setLocalScale({40.0f, 0.1f, 40.0f});
  floor.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>(Material{{0.2f, 0.21f, 0.24f, 1.0f}, {}}));

  GameObject car = buildDisplayCar(showcaseCar, showcasePaint);
  car.setName("ShowcaseCar");
  car.setRotation(Quaternion::euler(0.0f, 30.0f, 0.0f));
  // Not parented to the car: if the car is moved, this aim point has to be moved with it.
  GameObject centre = GameObject::create("ShowcaseCarCentre");
  centre.setPosition(carCentre);

  light("Showcase_Light_Key", {0.0f, 8.0f, 0.0f}, {50.0f, -40.0f, 0.0f}, LightType::Directional, 1.0f);
  light("Showcase_Light_Fill", {-4.0f, 3.0f, 4.0f}, {}, LightType::Point, 0.8f);

  GameObject view = GameObject::create("MainCamera");
  view.setTag(Camera::mainTag);
  view.addComponent<Camera>().fieldOfView = 50.0f;
  // Yaw and pitch both within 0..180: the orbit starts from this view rather than its mirror.
  view.setRotation(Quaternion::euler(14.0f, 150.0f, 0.0f));
  CameraRotate& orbit = view.addComponent<CameraRotate>();
  orbit.targetObject = centre;
  orbit.averageDistance = 6.5f;
  orbit.minDistance = 3.5f;
  orbit.maxDistance = 12.0f;
  // Never under the floor, never straight down.
  orbit.yMinLimit = 2;
  orbit.yMaxLimit = 45;
}

}  // namespace cd::scenes
