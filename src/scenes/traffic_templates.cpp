/*
 * Registers one template for each pairing of a body shape with a paint, and builds the car when a
 * template is instantiated. A car is a rigid body with a chassis box, four wheels and a driverless
 * VehicleController. The wheels are made first, because the two WheelMovers added last hold
 * references to them. Sizes come from the shape table, while wheel radius and mount height are
 * common to all cars.
 */
#include "scenes/traffic_templates.h"

#include <array>
#include <memory>
#include <string>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/vehicle.h"
#include "race/traffic_mover.h"
#include "race/wheel_mover.h"

namespace cd::scenes {

namespace {

struct BodyShape {
  Vector3 size;  ///< m
  float mass;    ///< kg; with the 9000 N push it sets how briskly the car gets going
  // Metres from the centre line to each wheel: the hatchback's 0.7 puts its wheels 1.4 apart.
  float halfTrack;
  float axle;  ///< m from the centre to each axle
};

// The order counts: a template's number picks its row, so moving or inserting one gives existing
// names another body.
constexpr std::array<BodyShape, 3> shapes{{
    {{1.6f, 0.7f, 3.6f}, 1100.0f, 0.7f, 1.2f},   // hatchback
    {{1.8f, 0.8f, 4.4f}, 1500.0f, 0.8f, 1.5f},   // saloon
    {{2.0f, 1.4f, 4.8f}, 2200.0f, 0.85f, 1.6f},  // van
}};
// Traffic only coasts on its wheels (a push moves it): two sub-steps keep its spin steady.
constexpr int trafficWheelSubsteps = 2;

constexpr std::array<Color, 4> paints{{
    {0.9f, 0.9f, 0.85f, 1.0f},
    {0.15f, 0.3f, 0.7f, 1.0f},
    {0.85f, 0.7f, 0.1f, 1.0f},
    {0.2f, 0.5f, 0.25f, 1.0f},
}};

constexpr float wheelRadius = 0.32f;
constexpr float mountHeight = 0.42f;  // where a resting car's springs hold the mounts

GameObject childOf(GameObject parent, const std::string& name, Vector3 localPosition) {
  GameObject o = GameObject::create(name);
  o.setParent(parent, false);
  o.setLocalPosition(localPosition);
  return o;
}

struct TyreLook {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> rubber;
};

// Nests mount, "WheelModel" and "Tyre". The quarter turn about z lays the cylinder's y axis along
// the axle, so the scale's y is the tyre's width and x and z its diameter, 2 * 0.32 = 0.64.
// Because that turn sits on the innermost object, rotating "WheelModel" does not disturb it.
Ref<Wheel> wheel(GameObject car, const std::string& name, WheelPlace place, Vector3 mountAt, const TyreLook& look) {
  GameObject mount = childOf(car, name, mountAt);
  Wheel& w = mount.addComponent<Wheel>();
  w.place = place;
  GameObject tyre = childOf(mount, "WheelModel", {});
  GameObject shown = childOf(tyre, "Tyre", {});
  shown.setLocalRotation(Quaternion::euler(0.0f, 0.0f, 90.0f));
  shown.setLocalScale({2.0f * wheelRadius, 0.2f, 2.0f * wheelRadius});
  shown.addComponent<MeshRenderer>(look.mesh, look.rubber);
  return w;
}

GameObject buildTrafficCar(const BodyShape& shape, Color paint) {
  GameObject car = GameObject::create("TrafficCar");
  car.setTag("Traffic");
  car.addComponent<Rigidbody>(shape.mass).setAngularDrag(0.5f);

  // Puts the underside of every body level with the mounts: the hatchback's centre is at 0.42 +
  // 0.35 = 0.77, the van's at 0.42 + 0.7 = 1.12.
  const float bodyHeight = mountHeight + shape.size.y * 0.5f;
  GameObject chassis = childOf(car, "Chassis", {0.0f, bodyHeight, 0.0f});
  chassis.addComponent<BoxCollider>(shape.size);
  GameObject body = childOf(chassis, "Body", {});
  body.setLocalScale(shape.size);
  body.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>(Material{paint, nullptr}));

  const TyreLook look{Mesh::cylinder(12), std::make_shared<Material>(Material{{0.1f, 0.1f, 0.1f, 1.0f}, nullptr})};
  const float x = shape.halfTrack;
  const float z = shape.axle;
  const Ref<Wheel> fl = wheel(car, "Wheel_FL", WheelPlace::FrontLeft, {-x, mountHeight, z}, look);
  const Ref<Wheel> fr = wheel(car, "Wheel_FR", WheelPlace::FrontRight, {x, mountHeight, z}, look);
  const Ref<Wheel> rl = wheel(car, "Wheel_RL", WheelPlace::RearLeft, {-x, mountHeight, -z}, look);
  const Ref<Wheel> rr = wheel(car, "Wheel_RR", WheelPlace::RearRight, {x, mountHeight, -z}, look);

  VehicleController& controller = car.addComponent<VehicleController>();
  controller.hasDriver = false;
  // The same mass as the Rigidbody above; change both together.
  controller.tuning.mass = shape.mass;
  controller.tuning.wheelRadius = wheelRadius;
  controller.tuning.wheelSubsteps = trafficWheelSubsteps;

  car.addComponent<TrafficMover>();
  WheelMover& front = car.addComponent<WheelMover>();
  front.leftWheel = fl;
  front.rightWheel = fr;
  WheelMover& rear = car.addComponent<WheelMover>();
  rear.leftWheel = rl;
  rear.rightWheel = rr;
  return car;
}

}  // namespace

void registerTrafficTemplates() {
  for (std::size_t n = 1; n <= shapes.size() * paints.size(); ++n) {
    // The shape changes with each number and the paint after every three: car5 has n - 1 = 4, so
    // shape 4 % 3 = 1 (saloon) and paint 4 / 3 = 1.
    const BodyShape& shape = shapes[(n - 1) % shapes.size()];
    const Color paint = paints[(n - 1) / shapes.size()];
    // Captured by value, so the builder does not depend on this loop's locals when it runs later.
    Templates::registerTemplate("traffic/car" + std::to_string(n),
                                [shape, paint] { return buildTrafficCar(shape, paint); });
  }
}

}  // namespace cd::scenes
