#pragma once
// The engine through the clutch and the gears to the driven axle.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct AxleDrive {
  float torque = 0.0f;  ///< N m into the differential
  float engineRpm = 0.0f;
  float engineInertia = 0.0f;  ///< kg m² of the engine as the axle feels it; 0 while the clutch slips or is open
};

/// Drive at an axle turning at `axleSpin` rad/s through `overallRatio` (gear × final drive,
/// negative in reverse). From rest the clutch slips, holding the engine between idle and
/// the launch rpm by the throttle; with the throttle closed below idle it opens, so a
/// stopped car does not creep. `clutchOpen` (a shift, the handbrake) cuts the drive.
AxleDrive axleDrive(const EngineSettings& engine, float overallRatio, float efficiency, float axleSpin, float throttle,
                    bool clutchOpen);

/// Engine rpm at an axle spin through an overall ratio.
float rpmAtAxle(float axleSpin, float overallRatio);

}  // namespace cd::engine::vehicle
