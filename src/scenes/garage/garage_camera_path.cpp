#include <cmath>
#include <numbers>
#include <vector>

#include "controls/camera_path_controller.h"
#include "platform/path.h"
#include "platform/render.h"
#include "scenes/garage/garage_parts.h"

namespace cd::scenes::garage {

namespace {

constexpr int pathPoints = 8;
constexpr float pathRadius = 6.5f;  // m round the stand's centre
constexpr Vector3 lookAt{0.0f, 0.7f, 0.0f};
// The path starts behind the car, so its middle, where the camera opens, is the car's
// front right and a swipe either way circles it.
constexpr float firstPointDegrees = -150.0f;
constexpr float openingPosition = 0.5f;

std::vector<Vector3> circleRoundTheStand() {
  std::vector<Vector3> points;
  for (int i = 0; i < pathPoints; ++i) {
    const float degrees = firstPointDegrees + 360.0f * static_cast<float>(i) / pathPoints;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    // Every other point a little higher, so the camera rises and dips as it goes round.
    const float height = i % 2 == 0 ? 1.9f : 2.4f;
    points.push_back({pathRadius * std::sin(radians), height, pathRadius * std::cos(radians)});
  }
  return points;
}

}  // namespace

void buildCameraPath() {
  GameObject view = GameObject::create("MainCamera");
  view.setTag(Camera::mainTag);
  view.addComponent<Camera>().fieldOfView = 50.0f;

  GameObject mover = GameObject::create("CameraPathController");
  CameraPath& path = mover.addComponent<CameraPath>();
  path.setCameraObject(view);
  path.setLookAt(lookAt);
  path.setPoints(circleRoundTheStand());
  path.setPosition(openingPosition);
  mover.addComponent<CameraPathController>().cameraPath = path;
}

}  // namespace cd::scenes::garage
