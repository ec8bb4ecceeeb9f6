#include "scenes/car_builder.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace cd::scenes {

namespace {
constexpr Vector3 chassisSize{1.7f, 0.6f, 4.0f};
constexpr float chassisHeight = 0.75f;  // m from the ground to the chassis box's centre
constexpr float halfTrack = 0.75f;
constexpr float frontAxle = 1.35f;  // m ahead of the centre
constexpr float rearAxle = 1.2f;    // m behind it
// The mounts sit where a resting car's springs hold them: wheel radius plus the travel left.
constexpr float mountHeight = 0.42f;
// Damps the body's spin, which grows with the rate: a handbrake slide still steps out at once
// but holds its angle for a second instead of spinning the car round.
constexpr float spinDrag = 0.5f;

struct WheelSpot {
  const char* name;
  WheelPlace place;
  Vector3 mount;
};
constexpr WheelSpot wheelSpots[] = {
    {"Wheel_FL", WheelPlace::FrontLeft, {-halfTrack, mountHeight, frontAxle}},
    {"Wheel_FR", WheelPlace::FrontRight, {halfTrack, mountHeight, frontAxle}},
    {"Wheel_RL", WheelPlace::RearLeft, {-halfTrack, mountHeight, -rearAxle}},
    {"Wheel_RR", WheelPlace::RearRight, {halfTrack, mountHeight, -rearAxle}},
};

GameObject childOf(GameObject parent, const std::string& name, Vector3 localPosition) {
  GameObject o = GameObject::create(name);
  o.setParent(parent, false);
  o.setLocalPosition(localPosition);
  return o;
}

void sound(GameObject car, const std::string& name, const std::string& clip) {
  AudioSource& source = childOf(car, name, {}).addComponent<AudioSource>();
  source.clip = clip;
}
}  // namespace

GameObject buildCar(Color paint, const VehicleTuning& tuning, const CarParts& parts) {
  GameObject car = GameObject::create("Car");
  car.addComponent<Rigidbody>(tuning.mass).setAngularDrag(spinDrag);

  GameObject chassis = childOf(car, "Chassis", {0.0f, chassisHeight, 0.0f});
  chassis.addComponent<BoxCollider>(chassisSize);
  GameObject body = childOf(chassis, "Body", {});
  body.setLocalScale(chassisSize);
  body.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>(Material{paint, nullptr}));

  GameObject coins = childOf(car, "CoinCollider", {0.0f, chassisHeight, 0.0f});
  coins.setTag("carCoinCollider");
  coins.addComponent<BoxCollider>(chassisSize + Vector3{0.4f, 0.6f, 0.4f}).setTrigger(true);

  const auto tyreMesh = Mesh::cylinder(16);
  const auto rubber = std::make_shared<Material>(Material{{0.1f, 0.1f, 0.1f, 1.0f}, nullptr});
  for (const WheelSpot& spot : wheelSpots) {
    GameObject mount = childOf(car, spot.name, spot.mount);
    Wheel& wheel = parts.addWheel ? parts.addWheel(mount) : mount.addComponent<Wheel>();
    wheel.place = spot.place;
    GameObject shown = childOf(mount, "WheelModel", {});
    GameObject tyre = childOf(shown, "Tyre", {});
    tyre.setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
    tyre.setLocalScale({2.0f * tuning.wheelRadius, 0.11f, 2.0f * tuning.wheelRadius});
    tyre.addComponent<MeshRenderer>(tyreMesh, rubber);
  }

  sound(car, "EngineOnThrottle", "engine_on_throttle");
  sound(car, "EngineOffThrottle", "engine_off_throttle");
  sound(car, "CrashSound", "crash");

  VehicleController& controller = parts.addController ? parts.addController(car) : car.addComponent<VehicleController>();
  controller.tuning = tuning;
  return car;
}

}  // namespace cd::scenes
