#pragma once
// A traffic car's whole behaviour: pushed forward while slow, put back at its start when stuck.

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace cd {

class TrafficMover : public Behaviour {
 public:
  static constexpr float pushBelowSpeed = 5.0f;  ///< m/s
  static constexpr float pushForce = 9000.0f;    ///< N
  static constexpr float standingSpeed = 0.01f;  ///< m/s
  static constexpr float standingLimit = 1.8f;   ///< s

  Ref<Rigidbody> rb;
  Vector3 initialPosition;
  Quaternion initialRotation = Quaternion::identity();
  float deadTimer = 0.0f;

  void start() override;
  void fixedUpdate() override;

  void describe(FieldWriter& out) const override;
};

}  // namespace cd
