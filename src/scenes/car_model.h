#pragma once
// What one car is: how it drives (its tuning) and how it looks (a painted body box with a few
// low-poly boxes on it, wheels of its size where its axles are). Lengths in metres in the
// car's frame (x right, y up, z forward, origin on the ground under the car's centre).

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/vehicle.h"

namespace cd::scenes {

/// The surface of a body piece. Painted pieces share the "Body" material, so a new paint
/// colours them all.
enum class Finish { Paint, Glass, Trim, Lamp, Tail };

/// A box on the body, for the eye only: a cabin, glass, a bumper, a spoiler.
struct BodyPiece {
  std::string name;
  Vector3 centre;  ///< m, of the box in the car's frame
  Vector3 size;    ///< m
  Finish finish = Finish::Paint;
};

struct CarModel {
  VehicleTuning tuning;
  Color paint{0.85f, 0.1f, 0.1f, 1.0f};  ///< when the player has not painted it
  Vector3 bodySize{1.7f, 0.6f, 4.0f};    ///< m: the "Body" box, and the car's collision box
  float bodyHeight = 0.75f;              ///< m from the ground to the body box's centre
  float halfTrack = 0.75f;               ///< m from the middle to each wheel's centre
  float frontAxle = 1.35f;               ///< m ahead of the centre
  float rearAxle = 1.2f;                 ///< m behind it
  float tyreWidth = 0.22f;               ///< m
  /// The Rigidbody's angular drag: a light damping of the body's spin, well short of holding a
  /// slide by itself.
  float spinDrag = 0.5f;
  /// Yaw inertia over that of the collision box filled evenly: engine, axles and boot sit
  /// toward the ends, and a slide that swings slower is one a driver can catch.
  float yawInertiaScale = 1.0f;
  std::vector<BodyPiece> pieces;
};

}  // namespace cd::scenes
