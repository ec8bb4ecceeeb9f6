#pragma once
// Area vehicle/: the vehicle package. Its models (this header and the ones it includes:
// steering, gearbox, engine curve, differential, wheel spin, friction curves and tyre
// forces) are free of any physics engine; vehicle_controller.cpp and wheel.cpp put them on
// a rigid body through the platform's physics calls, and the package's camera, sound, skid
// marks, crash and recovery behaviours sit beside them.
//
// One car's models between the driver and its four contact patches, free of any physics
// engine: steering, gearbox, engine, differential, brakes, wheel spin and tyres. A physics
// step calls control() with the body's motion, builds each wheel's contact in the frame of
// the wheel as steered, then calls stepWheels() and applies the forces at the contacts.

#include <array>

#include "engine/vehicle/contact_patch.h"
#include "engine/vehicle/driver_input.h"
#include "engine/vehicle/gearbox.h"
#include "engine/vehicle/steering.h"
#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

enum class WheelPosition { FrontLeft, FrontRight, RearLeft, RearRight };
inline constexpr int wheelCount = 4;

/// The body's velocity at its centre of mass, in its own frame.
struct BodyMotion {
  float forwardSpeed = 0.0f;  ///< m/s
  float lateralSpeed = 0.0f;  ///< m/s to the right
  float yawRate = 0.0f;       ///< rad/s, positive turning right
};

struct WheelContact {
  bool grounded = false;
  TyreContact tyre;
};

struct WheelForce {
  float forward = 0.0f;  ///< N along the wheel as steered
  float lateral = 0.0f;  ///< N to its right
};

struct WheelState {
  bool grounded = false;
  float spin = 0.0f;          ///< rad/s, positive rolling forward
  float sidewaysSlip = 0.0f;  ///< see slip.h
  float forwardSlip = 0.0f;
};

class VehicleModel {
 public:
  /// `settings` should have passed settingsProblem().
  explicit VehicleModel(const VehicleSettings& settings);

  /// First half of a physics step of `dt` seconds: the driver's input (out-of-range values
  /// are clamped) turns into a steering angle, a gear and pedals.
  void control(float dt, const DriverInput& input, const BodyMotion& motion);

  /// Second half: the wheels' spin and tyres over the step's sub-steps; the forces are the
  /// sub-steps' mean. A contact with a value that is not a number counts as off the ground.
  std::array<WheelForce, wheelCount> stepWheels(float dt, const std::array<WheelContact, wheelCount>& contacts);

  /// Front wheels' angle, degrees, positive right.
  float steerAngle() const { return steering_.angle(); }
  const WheelState& wheel(WheelPosition position) const { return wheels_[static_cast<std::size_t>(position)]; }
  int gear() const { return gearbox_.gear(); }
  float engineRpm() const { return engineRpm_; }
  const VehicleSettings& settings() const { return settings_; }

 private:
  VehicleSettings settings_;
  Steering steering_;
  AutomaticGearbox gearbox_;
  std::array<ContactPatch, wheelCount> patches_;
  std::array<WheelState, wheelCount> wheels_{};
  Pedals pedals_;
  float handbrake_ = 0.0f;
  float engineRpm_ = 0.0f;
};

}  // namespace cd::engine::vehicle
