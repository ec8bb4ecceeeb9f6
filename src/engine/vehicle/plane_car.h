#pragma once
// A car in the plane, for tests and for tuning: a rigid body in x, z and yaw on four
// wheels, with the static load split by the centre of mass and weight moved by its
// acceleration, driven by the vehicle models. Nothing here touches the physics engine.

#include <array>

#include "engine/vehicle/vehicle_model.h"
#include "platform/math.h"

namespace cd::engine::vehicle {

class PlaneCar {
 public:
  explicit PlaneCar(const VehicleSettings& settings = {});

  /// One physics step of `dt` seconds.
  void step(float dt, const DriverInput& input);

  /// A steady force (N, world frame, y ignored) at the centre of mass, as a slope's pull.
  void setPush(Vector3 force) { push_ = force; }

  Vector3 position() const { return position_; }
  Vector3 velocity() const { return velocity_; }
  /// Radians, 0 facing +z, positive turned right.
  float headingRadians() const { return heading_; }
  /// rad/s, positive turning right.
  float yawRate() const { return yawRate_; }
  float forwardSpeed() const;
  float lateralSpeed() const;
  float speed() const { return velocity_.magnitude(); }
  /// Angle (degrees) between the heading and the direction of travel, positive when the car
  /// moves to the right of where it points; 0 below 1 m/s.
  float slideAngle() const;
  const VehicleModel& model() const { return model_; }

 private:
  Vector3 forward() const;
  Vector3 right() const;
  void updateLoads(float dt);

  VehicleModel model_;
  std::array<Vector3, wheelCount> wheelOffsets_{};  // x right, z forward from the centre of mass
  float frontRollShare_ = 0.5f;
  Vector3 position_;
  Vector3 velocity_;
  float heading_ = 0.0f;
  float yawRate_ = 0.0f;
  Vector3 push_;
  float groundForward_ = 0.0f;  // m/s² the forces at the ground gave in the last step
  float groundLateral_ = 0.0f;
  float shiftedForward_ = 0.0f;  // m/s² the load transfer has caught up with
  float shiftedLateral_ = 0.0f;
  std::array<float, wheelCount> loads_{};
};

}  // namespace cd::engine::vehicle
