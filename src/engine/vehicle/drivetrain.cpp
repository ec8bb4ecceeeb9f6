/*
 * Picks one of three clutch states, open, slipping or engaged, and derives the axle's torque,
 * engine speed and felt inertia from it.
 */
#include "engine/vehicle/drivetrain.h"

#include <algorithm>

#include "engine/vehicle/engine_curve.h"
#include "platform/math.h"

namespace cd::engine::vehicle {

namespace {
constexpr float rpmPerRadianPerSecond = 60.0f / (2.0f * math::pi);
}  // namespace

float rpmAtAxle(float axleSpin, float overallRatio) { return axleSpin * overallRatio * rpmPerRadianPerSecond; }

AxleDrive axleDrive(const EngineSettings& engine, float overallRatio, float efficiency, float axleSpin, float throttle,
                    bool clutchOpen) {
  throttle = math::clamp01(throttle);
  const float clutchRpm = engine.idleRpm + throttle * (engine.launchRpm - engine.idleRpm);
  AxleDrive drive;
  if (clutchOpen) {
    drive.engineRpm = clutchRpm;
    // Torque and inertia keep their zero defaults here.
    return drive;
  }
  // In reverse a negative ratio and a negative spin give a positive rpm; rolling against the gear
  // gives a negative one, which slips the clutch.
  const float rpm = rpmAtAxle(axleSpin, overallRatio);
  if (rpm < clutchRpm) {
    // A slipping clutch passes the engine's torque one way only: never as engine braking.
    drive.engineRpm = clutchRpm;
    drive.torque = std::max(engineTorque(engine, clutchRpm, throttle), 0.0f) * overallRatio * efficiency;
    return drive;
  }
  drive.engineRpm = rpm;
  drive.torque = engineTorque(engine, rpm, throttle) * overallRatio * efficiency;
  // Gearing scales both speed and torque, hence the square: inertia 0.2 through ratio 10 feels
  // like 20.
  drive.engineInertia = engine.inertia * overallRatio * overallRatio;
  return drive;
}

}  // namespace cd::engine::vehicle
