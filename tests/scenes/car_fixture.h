#pragma once
// A car of the game's own build on flat ground, stepped one physics step a frame, with
// helpers that drive it without a driver and read its pose.

#include <cmath>

#include "engine/input/state.h"
#include "engine/physics/physics_fixture.h"
#include "platform/vehicle.h"
#include "scenes/car_builder.h"

namespace cd::test {

class CarTest : public PhysicsTest {
 protected:
  CarTest() {
    // Room for a car at speed for half a minute: one flat quad of two triangles.
    constexpr float h = 1500.0f;
    GameObject::create("Ground").addComponent<MeshCollider>(
        std::vector<Vector3>{{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}},
        std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  }

  VehicleController& car(Vector3 position = {}, const scenes::CarParts& parts = {}) {
    GameObject c = scenes::buildCar(Color::white(), {}, parts);
    c.setPosition(position);
    VehicleController& controller = *c.getComponent<VehicleController>();
    controller.hasDriver = false;
    return controller;
  }

  static int stepsIn(float seconds) { return static_cast<int>(seconds / VehicleController::physicsStep + 0.5f); }

  void drive(VehicleController& c, DrivingCommand command, float seconds) {
    c.command = command;
    steps(stepsIn(seconds));
  }

  /// Part throttle up to `speed`, as one cruises without wheelspin.
  void cruiseUpTo(VehicleController& c, float speed) {
    c.command = {.throttle = 0.5f};
    for (int i = 0; i < stepsIn(30.0f) && c.forwardSpeed() < speed; ++i) steps(1);
  }

  /// Degrees the car is turned right of +z.
  static float heading(const VehicleController& c) {
    const Vector3 f = c.gameObject().forward();
    return std::atan2(f.x, f.z) * math::rad2Deg;
  }

  static float uprightness(const VehicleController& c) { return Vector3::dot(c.gameObject().up(), Vector3::up()); }

  static Wheel& wheelAt(const VehicleController& c, WheelPlace p) { return *c.wheel(p); }

  engine::InputState input;
};

inline constexpr WheelPlace allWheels[] = {WheelPlace::FrontLeft, WheelPlace::FrontRight, WheelPlace::RearLeft,
                                           WheelPlace::RearRight};

}  // namespace cd::test
