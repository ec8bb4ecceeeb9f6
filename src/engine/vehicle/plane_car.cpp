/*
 * Moves a car over a flat plane by explicit time steps. Each step feeds the body's motion to the
 * vehicle model, turns it into a patch velocity per wheel, and sums the returned tyre forces into
 * one force and one yaw torque. The acceleration those forces give is kept for the next step,
 * where it shifts the wheel loads; that delay avoids solving loads and forces together.
 */
#include "engine/vehicle/plane_car.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

namespace {
constexpr float gravity = 9.81f;
// How quickly weight moves after the acceleration: the suspension's settling, which the
// plane has no other way to show.
constexpr float loadTransferTime = 0.1f;  // s
// The front pair, first in WheelPosition order.
constexpr std::size_t steeredWheels = 2;

// Roll stiffness of an axle up to the track squared: springs at both ends and the bar.
float rollStiffness(const SuspensionSettings& s) { return 0.5f * s.stiffness + s.antiRollStiffness; }
}  // namespace

PlaneCar::PlaneCar(const VehicleSettings& settings) : model_(settings) {
  const BodySettings& b = settings.body;
  const float halfTrack = 0.5f * b.trackWidth;
  const float rear = b.centreToFrontAxle - b.wheelbase;
  wheelOffsets_ = {Vector3{-halfTrack, 0.0f, b.centreToFrontAxle}, Vector3{halfTrack, 0.0f, b.centreToFrontAxle},
                   Vector3{-halfTrack, 0.0f, rear}, Vector3{halfTrack, 0.0f, rear}};
  const float front = rollStiffness(settings.frontSuspension);
  frontRollShare_ = front / (front + rollStiffness(settings.rearSuspension));
  // A zero step with no acceleration yet sets the static loads, so the first real step already has
  // grip.
  updateLoads(0.0f);
}

Vector3 PlaneCar::forward() const { return {std::sin(heading_), 0.0f, std::cos(heading_)}; }
Vector3 PlaneCar::right() const { return {std::cos(heading_), 0.0f, -std::sin(heading_)}; }
float PlaneCar::forwardSpeed() const { return Vector3::dot(velocity_, forward()); }
float PlaneCar::lateralSpeed() const { return Vector3::dot(velocity_, right()); }

float PlaneCar::slideAngle() const {
  // At a crawl the direction of travel is mostly noise, so no angle is given.
  if (speed() < 1.0f) return 0.0f;
  return std::atan2(lateralSpeed(), forwardSpeed()) * math::rad2Deg;
}

void PlaneCar::updateLoads(float dt) {
  // The exact share of an exponential approach, whatever the step: 0.02 s over 0.1 s closes about
  // 18 % of the gap. Zero time means jump straight to the target.
  const float follow = dt > 0.0f ? -std::expm1(-dt / loadTransferTime) : 1.0f;
  shiftedForward_ += (groundForward_ - shiftedForward_) * follow;
  shiftedLateral_ += (groundLateral_ - shiftedLateral_) * follow;

  const BodySettings& b = model_.settings().body;
  const float weight = b.mass * gravity;
  // Lever rule: with a 2.5 m wheelbase and the centre 1.0 m behind the front axle, the front
  // carries 1.5 / 2.5 = 60 %.
  const float frontAxle = weight * (b.wheelbase - b.centreToFrontAxle) / b.wheelbase;
  const float toRear = b.mass * shiftedForward_ * b.centreHeight / b.wheelbase;
  // Turning right (positive lateral acceleration) loads the left wheels.
  const float toLeft = b.mass * shiftedLateral_ * b.centreHeight / b.trackWidth;
  const float front = 0.5f * (frontAxle - toRear);
  const float rear = 0.5f * (weight - frontAxle + toRear);
  loads_ = {front + toLeft * frontRollShare_, front - toLeft * frontRollShare_,
            rear + toLeft * (1.0f - frontRollShare_), rear - toLeft * (1.0f - frontRollShare_)};
  for (float& load : loads_) load = std::max(load, 0.0f);
}

void PlaneCar::step(float dt, const DriverInput& input) {
  const float u = forwardSpeed();
  const float w = lateralSpeed();
  // Has to come before the steer angle is read below.
  model_.control(dt, input, {u, w, yawRate_});
  updateLoads(dt);

  const float steer = model_.steerAngle() * math::deg2Rad;
  std::array<WheelContact, wheelCount> contacts{};
  std::array<float, wheelCount> angle{};
  for (std::size_t i = 0; i < wheelCount; ++i) {
    const Vector3 p = wheelOffsets_[i];
    angle[i] = i < steeredWheels ? steer : 0.0f;
    // Yaw to the right carries a point ahead of the centre to the right, and the next line slows a
    // point on the right side.
    const float lateral = w + yawRate_ * p.z;
    const float along = u - yawRate_ * p.x;
    const float s = std::sin(angle[i]);
    const float c = std::cos(angle[i]);
    // Patch velocity turned into the wheel's own axes, along and across its heading.
    contacts[i] = {true, {lateral * s + along * c, lateral * c - along * s, loads_[i], 1.0f}};
  }
  const std::array<WheelForce, wheelCount> forces = model_.stepWheels(dt, contacts);

  const BodySettings& b = model_.settings().body;
  float forwardForce = 0.0f;
  float lateralForce = 0.0f;
  float yawTorque = 0.0f;
  for (std::size_t i = 0; i < wheelCount; ++i) {
    const float s = std::sin(angle[i]);
    const float c = std::cos(angle[i]);
    // The reverse rotation, from wheel axes back to the car's.
    const float fx = forces[i].forward * c - forces[i].lateral * s;
    const float fy = forces[i].forward * s + forces[i].lateral * c;
    forwardForce += fx;
    lateralForce += fy;
    // Positive turns right: a rightward force ahead of the centre adds, a forward force on the
    // right side subtracts.
    yawTorque += wheelOffsets_[i].z * fy - wheelOffsets_[i].x * fx;
  }
  // Only forces at the ground move weight; drag and push act at the centre of mass.
  groundForward_ = forwardForce / b.mass;
  groundLateral_ = lateralForce / b.mass;
  forwardForce += -b.airDrag * u * std::fabs(u) + Vector3::dot(push_, forward());
  lateralForce += -b.airDrag * w * std::fabs(w) + Vector3::dot(push_, right());

  velocity_ += (forward() * forwardForce + right() * lateralForce) * (dt / b.mass);
  velocity_.y = 0.0f;
  yawRate_ += yawTorque / b.yawInertia * dt;
  // Uses the velocity just updated, which keeps the integration steadier than the old one would.
  position_ += velocity_ * dt;
  heading_ += yawRate_ * dt;
}

}  // namespace cd::engine::vehicle
