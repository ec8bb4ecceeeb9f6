#pragma once
// The object tree of a car from its model, shared by the player's cars, the garage's display
// cars and tests that need a car with wheels or a controller of their own kind.

#include <functional>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/vehicle.h"
#include "scenes/car_model.h"

namespace cd::scenes {

struct CarParts {
  /// Adds the wheel behaviour to a wheel's object; a plain Wheel when empty.
  std::function<Wheel&(GameObject)> addWheel;
  /// Adds the controller to the car's root; a plain VehicleController when empty.
  std::function<VehicleController&(GameObject)> addController;
};

enum class CarPhysics {
  /// Drivable: the root's Rigidbody and controller, a Wheel on each wheel object, the body's
  /// collider, the coin trigger tagged "carCoinCollider" and the engine and crash sounds.
  On,
  /// For show: the same visible tree with its names and the wheels posed as a resting car
  /// holds them, and nothing else (no body, collider, wheel, controller or sound), so it
  /// stands where it is put and nothing touches it.
  Off
};

/// A car named "Car": "Chassis" (the collider) holding "Body", the painted box whose first
/// material is the car's own paint, then the model's pieces; the wheel objects "Wheel_FL",
/// "Wheel_FR", "Wheel_RL", "Wheel_RR", each with its "WheelModel"; with physics also
/// "CoinCollider", "EngineOnThrottle", "EngineOffThrottle" and "CrashSound". Its origin is on
/// the ground under the car's centre. `parts` is read only with physics.
GameObject buildCar(const CarModel& model, Color paint, CarPhysics physics, const CarParts& parts = {});

/// A plain box car of the given tuning, with physics.
GameObject buildCar(Color paint, const VehicleTuning& tuning = {}, const CarParts& parts = {});

}  // namespace cd::scenes
