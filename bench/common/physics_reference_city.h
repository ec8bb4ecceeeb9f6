#pragma once
// The physics benchmark's city built in plain Bullet, in a world configured as the physics
// system's: what the engine's physics costs is measured against it.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace cd::engine {

class ReferenceCity {
 public:
  struct Block {
    Vector3 centre;
    Vector3 size;
  };
  struct Car {
    Vector3 position;
    float headingDegrees;
    Vector3 size;
    float mass;
  };
  struct Surface {
    float friction;  // of a car on the ground, as the two colliders combine
    float drag;      // of a car
    float angularDrag;
  };

  ReferenceCity(const std::vector<Block>& statics, const std::vector<Car>& cars, Surface surface);
  ~ReferenceCity();
  ReferenceCity(const ReferenceCity&) = delete;
  ReferenceCity& operator=(const ReferenceCity&) = delete;

  /// One step of dt: every car is pushed along its forward axis and turned about its up axis
  /// first, as the benchmark's behaviours do in the engine.
  void step(float dt, float force, float torque);
  Vector3 carPosition(std::size_t car) const;

 private:
  struct Bullet;
  std::unique_ptr<Bullet> bullet_;
};

}  // namespace cd::engine
