#pragma once
// The tyre's contact patch over the sub-steps of one physics step: the slips it carries,
// which follow their targets over the relaxation length, and the damping that fades in at
// low speed. The slips then act as the tread's deflection, so a stopped car is held by the
// tyre as by a damped spring instead of by a force that divides by a speed near zero.

#include "engine/vehicle/tyre_force.h"
#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

/// What the ground sees of a wheel for one physics step, in the wheel's frame.
struct TyreContact {
  float forwardSpeed = 0.0f;     ///< m/s of the contact patch over the ground, along the wheel
  float lateralSpeed = 0.0f;     ///< m/s, to the wheel's right
  float load = 0.0f;             ///< N
  float surfaceFriction = 1.0f;  ///< 1 for dry tarmac
};

class ContactPatch {
 public:
  struct Sample {
    TyreForce force;
    float surfaceSpeedStiffness = 0.0f;  ///< N per m/s of tread speed, never negative
  };

  explicit ContactPatch(const TyreSettings& tyre);

  /// Holds `contact` for sub-steps of `substep` seconds.
  void begin(const TyreContact& contact, float substep);
  /// The force if the next sub-step ends with the tread at `surfaceSpeed` (spin × radius, m/s).
  Sample sample(float surfaceSpeed) const;
  /// Takes the sub-step with the tread at `surfaceSpeed`.
  void advance(float surfaceSpeed);
  /// Off the ground: the patch forgets its deflection.
  void reset();

 private:
  // Read back right after it is written each sub-step: as one aligned pair the read takes the
  // write's value at once instead of waiting for it to reach the cache.
  struct alignas(8) Slips {
    float x;
    float y;
  };
  Slips relaxed(float surfaceSpeed) const;

  TyreSettings tyre_;
  float slideSlip_;       // normalised slip where both plateaus have begun
  float rollingMaxSlip_;  // the slips' limit when rolling, as the blend to the rest slip gives it
  TyreContact contact_;
  float speed_ = 0.0f;     // m/s of the patch over the ground
  float decay_ = 1.0f;     // of the slips over one sub-step
  float gain_ = 0.0f;      // slip per m/s of slip velocity over one sub-step
  float dampingX_ = 0.0f;  // s the slip used for the force leads the carried one by
  float dampingY_ = 0.0f;
  float treadGain_ = 0.0f;  // used slip per m/s of tread speed: through the carried slip and its rate
  float grip_ = 0.0f;       // N: friction coefficient × load
  bool rolling_ = false;    // fast enough that the slips may reach the plateau whatever the tread does
  Slips slips_{0.0f, 0.0f};
};

}  // namespace cd::engine::vehicle
