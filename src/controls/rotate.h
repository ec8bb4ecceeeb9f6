#pragma once
// Spins a scene object about the world's vertical axis by a fixed angle every frame.

#include "platform/behaviour.h"

namespace cd {

/// The angle is per frame and ignores the frame time, so the spin is faster at higher
/// frame rates and goes on while the world is nearly frozen.
class Rotate : public Behaviour {
 public:
  /// Degrees per frame; set by the scene.
  float speed = 2.0f;

  void update() override;
  void describe(FieldWriter& out) const override;
};

}  // namespace cd
