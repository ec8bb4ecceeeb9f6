/*
 * Builds a flat test area: ground, ramp, wall, crates, light, one car, a camera and on-screen
 * driving buttons. Solid props come from one helper that pairs a collider with a model child, so
 * physics and picture share a size. The car is created before the camera and buttons because both
 * are wired to its VehicleController at the end. If the car has no such controller, the scene is
 * still built, but without buttons or a camera target.
 */
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tyre_smoke.h"
#include "platform/vehicle.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builder.h"

namespace cd::scenes {

namespace {

std::shared_ptr<Material> material(Color c) { return std::make_shared<Material>(Material{c, nullptr}); }

// The size goes to the collider and to the model child's scale. The object's own scale is left
// alone, so the child is not scaled twice. The position is the box's centre: a crate 1 high at y =
// 0.5 spans 0 to 1 and rests on the ground.
GameObject block(const std::string& name, Vector3 position, Vector3 size, Quaternion rotation,
                 const std::shared_ptr<Material>& look) {
  GameObject o = GameObject::create(name);
  o.setPosition(position);
  o.setRotation(rotation);
  o.addComponent<BoxCollider>(size);
  GameObject shown = GameObject::create(name + "Model");
  shown.setParent(o, false);
  shown.setLocalScale(size);
  shown.addComponent<MeshRenderer>(Mesh::box(), look);
  return o;
}

// Sits at the root with an empty click handler; the controller is given the DrivingButton added to
// the same object.
Ref<DrivingButton> drivingButton(const std::string& name, Vector2 position, const std::string& caption) {
  Button& b = button(name, {}, position, caption, {}, {120.0f, 120.0f});
  return b.gameObject().addComponent<DrivingButton>();
}

}  // namespace

void buildProvingGround() {
  // One flat quad of two triangles, with a plane model over it for the eye.
  constexpr float half = 200.0f;
  GameObject ground = GameObject::create("Ground");
  // Both triangles are wound so that the cross product of their edges points to +y; swapping two
  // indices would turn a face downward.
  ground.addComponent<MeshCollider>(
      std::vector<Vector3>{{-half, 0.0f, -half}, {-half, 0.0f, half}, {half, 0.0f, half}, {half, 0.0f, -half}},
      std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  GameObject tarmac = GameObject::create("GroundModel");
  tarmac.setParent(ground, false);
  tarmac.setLocalScale({40.0f, 1.0f, 40.0f});
  tarmac.addComponent<MeshRenderer>(Mesh::plane(), material({0.3f, 0.3f, 0.32f, 1.0f}));

  // A 10 % slope rising toward +z, its low end flush with the ground at z = 40.
  block("Ramp", {30.0f, 1.5f, 60.0f}, {8.0f, 1.0f, 40.0f}, Quaternion::euler(-5.71f, 0.0f, 0.0f),
        material({0.5f, 0.45f, 0.4f, 1.0f}));
  block("Wall", {-40.0f, 1.5f, 40.0f}, {1.0f, 3.0f, 60.0f}, Quaternion::identity(), material({0.6f, 0.6f, 0.6f, 1.0f}));
  const auto crate = material({0.7f, 0.5f, 0.2f, 1.0f});
  for (int i = 0; i < 4; ++i) {
    const float z = 20.0f + 6.0f * static_cast<float>(i);
    block("Box" + std::to_string(i), {-20.0f, 0.5f, z}, Vector3::one(), Quaternion::identity(), crate);
    GameObject loose =
        block("LooseBox" + std::to_string(i), {-25.0f, 0.5f, z}, Vector3::one(), Quaternion::identity(), crate);
    // Only the row at x = -25 gets a Rigidbody, and on the parent object, so that collider and
    // model move together.
    loose.addComponent<Rigidbody>(40.0f);
  }

  GameObject sun = GameObject::create("Sun");
  sun.setRotation(Quaternion::euler(50.0f, -30.0f, 0.0f));
  sun.addComponent<Light>();

  GameObject skids = GameObject::create("SkidMarks");
  skids.addComponent<SkidMarks>();
  GameObject::create("TyreSmoke").addComponent<TyreSmoke>();

  GameObject car = Templates::instantiate("cars/car0", {}, Quaternion::identity());
  VehicleController* controller = car.getComponent<VehicleController>().get();

  GameObject view = GameObject::create("MainCamera");
  view.setTag(Camera::mainTag);
  view.addComponent<Camera>();
  VehicleCamera& follow = view.addComponent<VehicleCamera>();

  if (controller) {
    follow.setTarget(*controller);
    // Each button is 120 wide: the steering pair, 140 apart, leaves a gap of 20, and the pedals,
    // 130 apart, leave 10.
    controller->steerLeftButton = drivingButton("Button_SteerLeft", {-560.0f, -280.0f}, "<");
    controller->steerRightButton = drivingButton("Button_SteerRight", {-420.0f, -280.0f}, ">");
    controller->brakeButton = drivingButton("Button_Brake", {300.0f, -280.0f}, "BRAKE");
    controller->handbrakeButton = drivingButton("Button_Handbrake", {430.0f, -280.0f}, "HAND");
    controller->throttleButton = drivingButton("Button_Throttle", {560.0f, -280.0f}, "GAS");
  }
}

}  // namespace cd::scenes
