#pragma once
// Turns a scene object about its own z axis at a steady rate in scaled time, as light rays
// fanning from a lamp.

#include "platform/behaviour.h"

namespace cd {

class RotateRay : public Behaviour {
 public:
  /// Degrees per scaled second for each unit of speed; negative: clockwise seen from behind.
  static constexpr float degreesPerSecond = -5.0f;

  /// Rate factor set by the scene: the object turns by degreesPerSecond * speed each second.
  float speed = 2.0f;

  void update() override;
  void describe(FieldWriter& out) const override;
};

}  // namespace cd
