#pragma once
// A follow camera: it keeps its object a fixed distance behind a target, seen from 45 degrees
// to one side of the target's heading, and lets its heading and height catch up smoothly.

#include "platform/behaviour.h"
#include "platform/object.h"

namespace cd {

/// Moves its object after every per-frame step, so it sees the target where that frame left
/// it. It only moves the object; turning it is left to the scene or a companion such as
/// CameraSmoothLookAt, whose yaw is where each frame's heading blend starts.
class MySmoothFollow : public Behaviour {
 public:
  /// The camera looks at the target from this many degrees to one side of its heading.
  static constexpr float sideAngle = 45.0f;

  void setTarget(GameObject t) { target = t; }
  void setDistance(float metres) { distance = metres; }
  void setHeight(float metres) { height = metres; }
  void setRotationDamping(float perSecond) { rotationDamping = perSecond; }
  void setHeightDamping(float perSecond) { heightDamping = perSecond; }

  void lateUpdate() override;
  void describe(FieldWriter& out) const override;

 private:
  GameObject target;
  float distance = 10.0f;        ///< m behind the target along the camera's yawed forward
  float height = 5.0f;           ///< m above the target's position
  float rotationDamping = 0.0f;  ///< 1/s; 0 keeps the camera's own yaw
  float heightDamping = 0.0f;    ///< 1/s; 0 keeps the camera's own height
};

}  // namespace cd
