/*
 * Carries one car through a physics step in two halves. control() turns the driver's input and the
 * body's motion into steering, gear, pedals and handbrake; stepWheels() reads the last three, so
 * it has to run second. It splits the step into sub-steps, drives and then brakes the wheels
 * against their tyres in each, and averages the forces. Wheel spins and contact patches carry over
 * to the next step.
 */
#include "engine/vehicle/vehicle_model.h"

#include <cmath>

#include "engine/vehicle/differential.h"
#include "engine/vehicle/drivetrain.h"
#include "engine/vehicle/slip.h"
#include "engine/vehicle/wheel_spin.h"
#include "platform/math.h"

namespace cd::engine::vehicle {

namespace {
constexpr std::size_t frontLeft = static_cast<std::size_t>(WheelPosition::FrontLeft);
constexpr std::size_t frontRight = static_cast<std::size_t>(WheelPosition::FrontRight);
constexpr std::size_t rearLeft = static_cast<std::size_t>(WheelPosition::RearLeft);
constexpr std::size_t rearRight = static_cast<std::size_t>(WheelPosition::RearRight);
// Relies on WheelPosition listing both front wheels before the rear ones.
constexpr bool isRear(std::size_t wheel) { return wheel >= rearLeft; }

// A handbrake pulled past half way opens the clutch, so it can lock the driven wheels.
constexpr float handbrakeHeld = 0.5f;

// Spins and patches persist between steps, so one bad number let in here would linger. A load of
// zero or less also counts as off the ground.
bool usable(const WheelContact& c) {
  return c.grounded && std::isfinite(c.tyre.forwardSpeed) && std::isfinite(c.tyre.lateralSpeed) &&
         std::isfinite(c.tyre.load) && std::isfinite(c.tyre.surfaceFriction) && c.tyre.load > 0.0f;
}
}  // namespace

// The patches follow WheelPosition order, front pair then rear, because they are indexed by it.
VehicleModel::VehicleModel(const VehicleSettings& settings)
    : settings_(settings),
      steering_(settings.steering),
      gearbox_(settings.gearbox),
      patches_{ContactPatch(settings.frontTyre), ContactPatch(settings.frontTyre), ContactPatch(settings.rearTyre),
               ContactPatch(settings.rearTyre)},
      engineRpm_(settings.engine.idleRpm) {}

void VehicleModel::control(float dt, const DriverInput& raw, const BodyMotion& motion) {
  const DriverInput input = sanitized(raw);
  const float speed = std::hypot(motion.forwardSpeed, motion.lateralSpeed);
  // The front axle sits ahead of the centre of mass, so yaw adds sideways speed there: 1 rad/s at
  // 1.2 m adds 1.2 m/s.
  const float frontLateral = motion.lateralSpeed + motion.yawRate * settings_.body.centreToFrontAxle;
  // With 10 m/s forward and 1.2 m/s sideways this is about 6.8 degrees. At rest or in reverse
  // atan2 could give 90 degrees or more, so the angle is held at 0.
  const float travelAngle =
      motion.forwardSpeed > 0.0f ? std::atan2(frontLateral, motion.forwardSpeed) * math::rad2Deg : 0.0f;
  const float yawRate = std::isfinite(motion.yawRate) ? motion.yawRate : 0.0f;
  steering_.update(dt, input.steer, std::isfinite(speed) ? speed : 0.0f,
                   std::isfinite(travelAngle) ? travelAngle : 0.0f, yawRate);
  const float forwardSpeed = std::isfinite(motion.forwardSpeed) ? motion.forwardSpeed : 0.0f;
  pedals_ = gearbox_.update(dt, {input.throttle, input.brake}, forwardSpeed, settings_.wheel.radius);
  handbrake_ = input.handbrake;
}

std::array<WheelForce, wheelCount> VehicleModel::stepWheels(float dt,
                                                            const std::array<WheelContact, wheelCount>& contacts) {
  const int substeps = settings_.wheelSubsteps;
  // The count divides here and in the final mean, so it must be at least 1. A 0.02 s step in 10
  // sub-steps gives 2 ms each.
  const float h = dt / static_cast<float>(substeps);
  const float radius = settings_.wheel.radius;
  const BrakeSettings& brakes = settings_.brakes;

  std::array<bool, wheelCount> grounded{};
  std::array<float, wheelCount> brakeTorque{};
  for (std::size_t i = 0; i < wheelCount; ++i) {
    grounded[i] = usable(contacts[i]);
    if (grounded[i]) {
      patches_[i].begin(contacts[i].tyre, h);
    } else {
      patches_[i].reset();
    }
    const TyreSettings& tyre = isRear(i) ? settings_.rearTyre : settings_.frontTyre;
    // Rolling resistance joins the brake torque, so it can slow a wheel to a stop but not turn it
    // backwards. At 0.015, 3000 N and 0.32 m it is 14.4 N m.
    const float rolling = grounded[i] ? tyre.rollingResistance * contacts[i].tyre.load * radius : 0.0f;
    brakeTorque[i] = rolling + pedals_.brake * (isRear(i) ? brakes.rear : brakes.front) +
                     (isRear(i) ? handbrake_ * brakes.handbrake : 0.0f);
  }

  // Gear and handbrake change only in control(), so one reading serves every sub-step.
  const bool clutchOpen = gearbox_.shifting() || handbrake_ > handbrakeHeld;
  const float overallRatio = gearbox_.overallRatio();
  std::array<WheelForce, wheelCount> sums{};
  for (int k = 0; k < substeps; ++k) {
    const float axleSpin = 0.5f * (wheels_[rearLeft].spin + wheels_[rearRight].spin);
    const AxleDrive drive =
        axleDrive(settings_.engine, overallRatio, settings_.gearbox.efficiency, axleSpin, pedals_.throttle, clutchOpen);
    engineRpm_ = drive.engineRpm;

    std::array<SpinStep, wheelCount> next{};
    std::array<ContactPatch::Sample, wheelCount> samples{};
    for (std::size_t i = 0; i < wheelCount; ++i) {
      // All wheels are sampled at their spins from the start of the sub-step, before any is
      // changed, so the order of the wheels does not matter.
      if (grounded[i]) samples[i] = patches_[i].sample(wheels_[i].spin * radius);
    }
    for (std::size_t i : {frontLeft, frontRight}) {
      // Drive torque is zero here: only the rear axle is driven.
      next[i] = spinAfterDrive(wheels_[i].spin, settings_.wheel.inertia, radius, 0.0f, samples[i], h);
    }
    const AxleStep axle =
        spinAfterAxleDrive({wheels_[rearLeft].spin, wheels_[rearRight].spin}, settings_.wheel.inertia, radius,
                           drive.torque, drive.engineInertia, samples[rearLeft], samples[rearRight], h);
    // The differential gets the inertias without the engine's, since one wheel turning against the
    // other does not turn the engine.
    const AxleSpins rear = coupleAxle(settings_.differential, drive.torque, h, {axle.left.spin, axle.right.spin},
                                      axle.left.inertia, axle.right.inertia);
    // Braking both driven wheels alike slows the engine with them.
    next[rearLeft] = {rear.left, axle.left.inertia + 0.5f * drive.engineInertia};
    next[rearRight] = {rear.right, axle.right.inertia + 0.5f * drive.engineInertia};

    for (std::size_t i = 0; i < wheelCount; ++i) {
      const float after = spinAfterBrake(next[i].spin, next[i].inertia, brakeTorque[i], h);
      if (grounded[i]) {
        patches_[i].advance(after * radius);
        const ContactPatch::Sample& s = samples[i];
        // The sample's force belongs to the old spin. The stiffness term carries it to the spin
        // after braking: 100 N per m/s, with 0.5 rad/s gained at 0.32 m, adds 16 N. wheels_ must
        // therefore keep the old spin until this sum is done.
        sums[i].forward += s.force.longitudinal + s.surfaceSpeedStiffness * (after - wheels_[i].spin) * radius;
        sums[i].lateral += s.force.lateral;
      }
      wheels_[i].spin = after;
    }
  }

  std::array<WheelForce, wheelCount> forces{};
  for (std::size_t i = 0; i < wheelCount; ++i) {
    WheelState& w = wheels_[i];
    w.grounded = grounded[i];
    // An airborne wheel reports no slip and returns zero force, but keeps its spin for the
    // landing.
    if (!grounded[i]) {
      w.sidewaysSlip = 0.0f;
      w.forwardSlip = 0.0f;
      continue;
    }
    const TyreContact& c = contacts[i].tyre;
    w.sidewaysSlip = sidewaysSlip(c.forwardSpeed, c.lateralSpeed);
    w.forwardSlip = forwardSlip(c.forwardSpeed, w.spin * radius);
    forces[i] = {sums[i].forward / static_cast<float>(substeps), sums[i].lateral / static_cast<float>(substeps)};
  }
  return forces;
}

}  // namespace cd::engine::vehicle
