#pragma once
// Poses the visible models of a pair of physical wheels from their simulated wheels.

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/vehicle.h"

namespace cd {

class WheelMover : public Behaviour {
 public:
  Ref<Wheel> leftWheel;
  Ref<Wheel> rightWheel;

  void fixedUpdate() override;

  void describe(FieldWriter& out) const override;
};

}  // namespace cd
