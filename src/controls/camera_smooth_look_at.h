#pragma once
// A look-at camera: it turns its object smoothly toward a point a little below a target.

#include "platform/behaviour.h"
#include "platform/object.h"

namespace cd {

/// Turns every frame, among the per-frame steps; without a target, or with the aim point
/// on the object itself, it keeps its rotation.
class CameraSmoothLookAt : public Behaviour {
 public:
  /// The aim point lies this far below the target's position, m.
  static constexpr float aimDrop = 3.0f;

  GameObject targetObj;
  float speed = 5.0f;  ///< 1/s: a frame turns speed x frame time of the way, all of it from 1 on

  void update() override;
  void describe(FieldWriter& out) const override;
};

}  // namespace cd
