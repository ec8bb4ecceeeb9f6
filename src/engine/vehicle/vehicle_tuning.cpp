#include <cmath>

#include "engine/vehicle/vehicle_controller_model.h"

namespace cd::engine::vehicle {

namespace {
// The models' defaults are tuned for this mass; heavier cars get stiffer springs and tyres
// loaded to match, so every car rides and grips alike.
constexpr float referenceMass = 1200.0f;
}  // namespace

VehicleSettings settingsFor(const VehicleTuning& tuning, const Vector3 (&mounts)[wheelCount]) {
  VehicleSettings s;
  const float massScale = tuning.mass / referenceMass;
  const Vector3 com = tuning.centreOfMass;
  s.body.mass = tuning.mass;
  s.body.yawInertia *= massScale;
  s.body.wheelbase = mounts[0].z - mounts[2].z;
  s.body.centreToFrontAxle = mounts[0].z - com.z;
  s.body.trackWidth = mounts[1].x - mounts[0].x;
  s.body.centreHeight = std::fmax(com.y - (mounts[0].y - tuning.suspensionTravel - tuning.wheelRadius), 0.0f);
  s.wheel.radius = tuning.wheelRadius;
  s.wheelSubsteps = tuning.wheelSubsteps;
  s.frontTyre.friction = tuning.frontGrip;
  s.rearTyre.friction = tuning.rearGrip;
  for (TyreSettings* tyre : {&s.frontTyre, &s.rearTyre}) tyre->nominalLoad *= massScale;
  for (SuspensionSettings* axle : {&s.frontSuspension, &s.rearSuspension}) {
    axle->travel = tuning.suspensionTravel;
    axle->stiffness *= massScale;
    axle->bumpDamping *= massScale;
    axle->reboundDamping *= massScale;
    axle->bumpStopStiffness *= massScale;
    axle->antiRollStiffness *= massScale;
  }
  const float torqueScale = tuning.peakTorque / s.engine.peakTorque;
  s.engine.peakTorque = tuning.peakTorque;
  s.engine.idleTorque *= torqueScale;
  s.engine.redlineTorque *= torqueScale;
  // A keyboard car needs its lock quickly: the driver's input reaches full lock in a twentieth
  // of a second, so a handbrake turn swings the rear out before the speed is gone.
  s.steering.steerRate = 20.0f;
  s.steering.returnRate = 8.0f;
  // Keys are all or nothing: without the caster's pull a released key would leave the wheels
  // across a slide, and the car spins on when the player lets go.
  s.steering.selfAlign = 1.0f;
  // Front tyres that hold their grip to a wider angle turn the car in hard at full lock, which
  // is what swings the rear out on the handbrake.
  s.frontTyre.lateral = {.peakSlip = 0.15f, .slideSlip = 0.6f, .plateau = 0.85f};
  return s;
}

}  // namespace cd::engine::vehicle
