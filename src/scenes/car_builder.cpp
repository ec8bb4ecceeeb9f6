/*
 * Turns a CarModel into a tree of objects, either to drive or for show. One pass builds both
 * kinds, so the visible parts match; the physics choice decides whether a body, colliders, wheels,
 * sounds and a controller join them on the way. Everything hangs from a root whose origin lies on
 * the ground: the chassis with its box and pieces, then the four wheel mounts. The controller is
 * added last, when the wheels and sounds are in place.
 */
#include "scenes/car_builder.h"

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace cd::scenes {

namespace {
// How far the springs are pressed where the mounts sit; a resting car sinks about a
// centimetre further, the same for every car as the springs stiffen with the mass.
constexpr float restCompression = 0.05f;  // m
// Few sides keep a car's four wheels under 200 triangles.
constexpr int tyreSides = 12;

// One row per wheel: side is the sign of its x offset and front picks the axle, so the loop in
// buildCar needs no case of its own for a corner.
struct WheelSpot {
  const char* name;
  WheelPlace place;
  float side;  // -1 left, 1 right
  bool front;
};
constexpr WheelSpot wheelSpots[] = {
    {"Wheel_FL", WheelPlace::FrontLeft, -1.0f, true},
    {"Wheel_FR", WheelPlace::FrontRight, 1.0f, true},
    {"Wheel_RL", WheelPlace::RearLeft, -1.0f, false},
    {"Wheel_RR", WheelPlace::RearRight, 1.0f, false},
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
  source.spatial = true;
}

std::shared_ptr<Material> material(Color c) { return std::make_shared<Material>(Material{c, nullptr}); }

// Paint ends up as white, but addPieces does not ask for it: painted pieces take the car's own
// material.
Color finishColor(Finish finish) {
  switch (finish) {
    case Finish::Glass: return {0.15f, 0.2f, 0.25f, 1.0f};
    case Finish::Trim: return {0.12f, 0.12f, 0.13f, 1.0f};
    case Finish::Lamp: return {0.95f, 0.95f, 0.8f, 1.0f};
    case Finish::Tail: return {0.7f, 0.05f, 0.05f, 1.0f};
    case Finish::Paint: break;
  }
  return Color::white();
}

// Of a solid box about its centre's axes (x right, y up, z forward), the yaw scaled.
Vector3 boxInertia(float mass, Vector3 size, float yawScale) {
  const float x = size.x * size.x;
  const float y = size.y * size.y;
  const float z = size.z * size.z;
  // For the hatchback's 1100 kg and 1.65 x 0.55 x 3.7 m box, the yaw term is about 1504 kg m2, or
  // 1956 with the scale of 1.3.
  return Vector3{y + z, (x + z) * yawScale, x + y} * (mass / 12.0f);
}

void addPieces(GameObject chassis, const CarModel& model, const std::shared_ptr<Material>& paint) {
  const auto box = Mesh::box();
  // One slot per Finish value, filled on first use, so pieces of one finish share a material. A
  // new finish needs a larger array.
  std::shared_ptr<Material> finishes[5];
  for (const BodyPiece& piece : model.pieces) {
    std::shared_ptr<Material>& look = finishes[static_cast<int>(piece.finish)];
    if (!look) look = piece.finish == Finish::Paint ? paint : material(finishColor(piece.finish));
    // Pieces are measured from the ground but hang from the chassis, so its height comes off: a
    // cabin at 1.22 m on a chassis at 0.7 m gets a local height of 0.52 m.
    GameObject o = childOf(chassis, piece.name, piece.centre - Vector3{0.0f, model.bodyHeight, 0.0f});
    o.setLocalScale(piece.size);
    o.addComponent<MeshRenderer>(box, look);
  }
}
}  // namespace

GameObject buildCar(const CarModel& model, Color paint, CarPhysics physics, const CarParts& parts) {
  const bool drivable = physics == CarPhysics::On;
  const VehicleTuning& tuning = model.tuning;
  GameObject car = GameObject::create("Car");
  if (drivable) {
    Rigidbody& body = car.addComponent<Rigidbody>(tuning.mass);
    body.setAngularDrag(model.spinDrag);
    if (model.yawInertiaScale != 1.0f) body.setInertia(boxInertia(tuning.mass, model.bodySize, model.yawInertiaScale));
  }

  GameObject chassis = childOf(car, "Chassis", {0.0f, model.bodyHeight, 0.0f});
  if (drivable) chassis.addComponent<BoxCollider>(model.bodySize);
  GameObject body = childOf(chassis, "Body", {});
  // The scale goes on this child and not on the chassis, whose other children, the pieces, would
  // be stretched with it.
  body.setLocalScale(model.bodySize);
  const std::shared_ptr<Material> paintMaterial = material(paint);
  body.addComponent<MeshRenderer>(Mesh::box(), paintMaterial);
  addPieces(chassis, model, paintMaterial);

  if (drivable) {
    GameObject coins = childOf(car, "CoinCollider", {0.0f, model.bodyHeight, 0.0f});
    coins.setTag("carCoinCollider");
    coins.addComponent<BoxCollider>(model.bodySize + Vector3{0.4f, 0.6f, 0.4f}).setTrigger(true);
  }

  // The mounts sit where a resting car's springs hold them, so its origin rests on the ground.
  const float mountHeight = tuning.wheelRadius + tuning.suspensionTravel - restCompression;
  // With the pickup's 0.36 m wheels and 0.2 m travel the mount is 0.51 m up and the drop 0.15 m,
  // which leaves the wheel's centre one radius above the ground.
  const float restingDrop = tuning.suspensionTravel - restCompression;
  const auto tyreMesh = Mesh::cylinder(tyreSides);
  const auto rubber = material({0.1f, 0.1f, 0.1f, 1.0f});
  for (const WheelSpot& spot : wheelSpots) {
    const Vector3 mountAt{spot.side * model.halfTrack, mountHeight, spot.front ? model.frontAxle : -model.rearAxle};
    GameObject mount = childOf(car, spot.name, mountAt);
    if (drivable) {
      Wheel& wheel = parts.addWheel ? parts.addWheel(mount) : mount.addComponent<Wheel>();
      wheel.place = spot.place;
    }
    // Keep this the mount's first child, as WheelMover poses child 0 of a wheel's object.
    GameObject shown = childOf(mount, "WheelModel", {0.0f, drivable ? 0.0f : -restingDrop, 0.0f});
    GameObject tyre = childOf(shown, "Tyre", {});
    // The turn lays the cylinder's y axis along the axle, so in the scale below y sets the tyre's
    // width and x and z its diameter.
    tyre.setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
    tyre.setLocalScale({2.0f * tuning.wheelRadius, 0.5f * model.tyreWidth, 2.0f * tuning.wheelRadius});
    tyre.addComponent<MeshRenderer>(tyreMesh, rubber);
  }

  if (!drivable) return car;
  sound(car, "EngineOnThrottle", "engine_on_throttle");
  sound(car, "EngineOffThrottle", "engine_off_throttle");
  sound(car, "CrashSound", "crash");
  sound(car, "SkidSound", "skid");

  VehicleController& controller =
      parts.addController ? parts.addController(car) : car.addComponent<VehicleController>();
  // Set after either way of adding the controller, so the model's tuning replaces one that
  // addController may have set.
  controller.tuning = tuning;
  return car;
}

GameObject buildCar(Color paint, const VehicleTuning& tuning, const CarParts& parts) {
  CarModel model;
  model.tuning = tuning;
  return buildCar(model, paint, CarPhysics::On, parts);
}

}  // namespace cd::scenes
