#pragma once
// What the autopilot knows of the world each frame: the player's car, how it moves and
// slides, and how far the way is clear around its direction of travel.

#include <array>

#include "platform/object.h"
#include "platform/vehicle.h"

namespace cd::app {

/// Degrees from the direction of travel, positive right, of the rays that look for walls.
/// Dense ahead, where a small box between two rays still matters, and dense enough to the
/// sides that a slide's circle does not slip past a corner.
inline constexpr std::array<float, 23> clearanceFan{-90.0f, -80.0f, -70.0f, -60.0f, -50.0f, -42.0f, -35.0f, -25.0f,
                                                    -18.0f, -12.0f, -6.0f,  0.0f,   6.0f,   12.0f,  18.0f,  25.0f,
                                                    35.0f,  42.0f,  50.0f,  60.0f,  70.0f,  80.0f,  90.0f};
inline constexpr float clearanceRange = 40.0f;  ///< m; a ray that meets nothing reads this far

struct CarState {
  float speed = 0.0f;         ///< m/s over the ground
  float forwardSpeed = 0.0f;  ///< m/s along the heading, negative backing up
  /// Degrees between the heading and the velocity, positive when the car moves to the right of
  /// where it points; 0 nearly at rest.
  float slipAngle = 0.0f;
  float yawRate = 0.0f;  ///< rad/s, positive turning right
  Vector2 position;      ///< world x and z, m
  /// World x and z of the direction of travel, the fan's middle: unit length.
  Vector2 travel{0.0f, 1.0f};
};

/// Another body the rays met that moves (traffic), in the frame of the travel (x right, y
/// ahead): where it is and how fast it closes, both relative to the player's car.
struct Mover {
  Vector2 position;  ///< m
  Vector2 velocity;  ///< m/s
};

/// The moving bodies around, each once; the nearest few.
struct Movers {
  static constexpr std::size_t capacity = 8;
  std::array<Mover, capacity> items{};
  std::size_t count = 0;
};

/// Metres to the nearest wall along each ray of clearanceFan; the edge of the ground counts
/// as a wall.
struct Clearance {
  std::array<float, clearanceFan.size()> distance{};
  /// The wall's facing where a ray met one, in the frame of the travel (x right, y ahead); a
  /// wall goes on across it, which tells where a corner between two rays may be.
  std::array<Vector2, clearanceFan.size()> normal{};
  Movers movers;
  float behind = clearanceRange;  ///< m to the nearest wall straight behind the nose's way

  /// The nearest wall among the rays from `from` to `to` degrees.
  float nearest(float from, float to) const;
};

/// The player's car: the root of the "carCoinCollider" object when it holds a controller
/// read from the keys. Keeps the car found until it goes.
class CarFinder {
 public:
  VehicleController* find();

 private:
  Ref<VehicleController> car_;
};

CarState senseCar(const VehicleController& car);
Clearance senseClearance(const VehicleController& car);

}  // namespace cd::app
