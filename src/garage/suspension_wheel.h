#pragma once
// One wheel of a display car following its corner's suspension slider.

#include "platform/engine.h"

namespace cd {

/// Lives on a display car's wheel object. The controller lowers the stand's invisible wheel
/// pivots; this turns its corner's pivot height into the car's body sinking onto that wheel,
/// so the sliders show on the car itself.
class SuspensionWheel : public Behaviour {
 public:
  /// At full slider the wheel model sits this much higher in the body than as built: inside
  /// the wheel arch of every car.
  static constexpr float rise = 0.08f;  // m

  GameObject standWheel;  ///< set by the scene: this corner's pivot, which the controller moves

  /// Takes the wheel model's height as built for its height at slider 0.
  void start() override;
  /// Every frame: the controller tells only the pivots when a slider moves.
  void lateUpdate() override;
  void describe(FieldWriter& out) const override;

 private:
  GameObject model_;
  float restHeight_ = 0.0f;
};

}  // namespace cd
