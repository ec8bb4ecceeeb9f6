#pragma once
// The object tree of a drivable car, shared by the car templates and by tests that need a
// car with wheels or a controller of their own kind.

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/vehicle.h"

namespace cd::scenes {

struct CarParts {
  /// Adds the wheel behaviour to a wheel's object; a plain Wheel when empty.
  std::function<Wheel&(GameObject)> addWheel;
  /// Adds the controller to the car's root; a plain VehicleController when empty.
  std::function<VehicleController&(GameObject)> addController;
};

/// A car named "Car" (root with the Rigidbody and the controller), its wheels "Wheel_FL",
/// "Wheel_FR", "Wheel_RL", "Wheel_RR", "Chassis" with the painted "Body", the coin trigger
/// and the engine and crash sounds. Its origin is on the ground under the car's centre.
GameObject buildCar(Color paint, const VehicleTuning& tuning = {}, const CarParts& parts = {});

}  // namespace cd::scenes
