#pragma once
// The tuning of one car: every value the vehicle models read, with its unit. The defaults
// are a mid-weight rear-wheel-drive drift car of 1200 kg on road tyres.

#include <optional>
#include <string>
#include <vector>

#include "engine/vehicle/friction_curve.h"

namespace cd::engine::vehicle {

struct BodySettings {
  float mass = 1200.0f;            ///< kg
  float yawInertia = 1800.0f;      ///< kg m² about the vertical axis through the centre of mass
  float wheelbase = 2.5f;          ///< m between the axles
  float centreToFrontAxle = 1.2f;  ///< m from the centre of mass forward to the front axle
  float trackWidth = 1.5f;         ///< m between the left and right contact patches
  float centreHeight = 0.5f;       ///< m of the centre of mass above the ground
  float airDrag = 0.42f;           ///< N per (m/s)², half the air density × drag area
};

struct WheelSettings {
  float radius = 0.32f;  ///< m
  float inertia = 1.2f;  ///< kg m² of wheel, tyre and brake disc
};

struct TyreSettings {
  float friction = 1.1f;          ///< peak friction coefficient at nominalLoad on a surface of friction 1
  float nominalLoad = 3000.0f;    ///< N
  float loadSensitivity = 0.04f;  ///< fall of the friction coefficient, as a fraction, per 1000 N above nominalLoad
  FrictionCurve longitudinal{.peakSlip = 0.1f, .slideSlip = 0.4f, .plateau = 0.75f};  ///< over slip ratio
  FrictionCurve lateral{.peakSlip = 0.1f, .slideSlip = 0.45f, .plateau = 0.8f};       ///< over sine of slip angle
  float relaxationLength = 0.4f;      ///< m rolled while the slip follows a change of its target
  float lowSpeed = 3.0f;              ///< m/s; below it a damping of the tyre's deflection fades in
  float lowSpeedDampingRatio = 1.0f;  ///< of that damping for the corner's share of the car; 1 is critical
  float rollingResistance = 0.015f;   ///< resisting torque over load × radius
};

struct SuspensionSettings {
  float travel = 0.15f;                 ///< m of compression up to the bump stop
  float stiffness = 45000.0f;           ///< N/m; a 2 Hz ride for a 290 kg corner
  float bumpDamping = 2200.0f;          ///< N per m/s while compressing
  float reboundDamping = 3600.0f;       ///< N per m/s while extending
  float bumpStopStiffness = 300000.0f;  ///< N/m beyond the travel
  float antiRollStiffness = 15000.0f;   ///< N per m of compression difference across the axle
};

struct EngineSettings {
  float idleRpm = 900.0f;
  float idleTorque = 200.0f;  ///< N m at full throttle
  float peakRpm = 4500.0f;
  float peakTorque = 320.0f;     ///< N m
  float redlineRpm = 7200.0f;    ///< the limiter cuts the torque above it
  float redlineTorque = 260.0f;  ///< N m
  float launchRpm = 3500.0f;     ///< rpm the slipping clutch holds at full throttle from rest
  float brakingTorque = 50.0f;   ///< N m of engine braking at the redline with the throttle closed
  float inertia = 0.2f;          ///< kg m² of crank and flywheel
};

struct GearboxSettings {
  std::vector<float> forwardRatios{3.6f, 2.2f, 1.5f, 1.15f, 0.92f};  ///< first gear up, each below the last
  float reverseRatio = 3.4f;                                         ///< positive; the gearbox turns it backwards
  float finalDrive = 3.9f;
  float efficiency = 0.9f;  ///< share of the engine's torque that reaches the axle
  float shiftUpRpm = 6800.0f;
  float shiftDownRpm = 4200.0f;  ///< shifts down when the next lower gear would turn at or below this
  float shiftTime = 0.15f;       ///< s with the clutch open
  float standstillSpeed = 0.5f;  ///< m/s under which the car counts as stopped
  float reverseDelay = 0.5f;     ///< s of a brake pressed at a standstill before reverse engages
};

enum class DifferentialType { Open, Locked, LimitedSlip };

struct DifferentialSettings {
  DifferentialType type = DifferentialType::LimitedSlip;
  float preload = 200.0f;  ///< N m of locking torque with no drive
  float lockRatio = 0.6f;  ///< locking torque per N m of drive torque
};

struct BrakeSettings {
  float front = 1400.0f;      ///< N m per front wheel at full pedal
  float rear = 900.0f;        ///< N m per rear wheel at full pedal
  float handbrake = 2500.0f;  ///< N m per rear wheel; enough to lock them
};

struct SteeringSettings {
  float lockAtRest = 35.0f;         ///< degrees
  float lockAtSpeed = 10.0f;        ///< degrees at lockSpeed and above; must be above 0
  float lockSpeed = 30.0f;          ///< m/s
  float steerRate = 3.0f;           ///< input units per second away from centre
  float returnRate = 6.0f;          ///< input units per second back toward centre
  float counterSteerMargin = 5.0f;  ///< degrees past the front axle's direction of travel
  float counterSteerLock = 45.0f;   ///< degrees; the most counter-steer a slide can get
  /// Share (0..1) of the front axle's direction of travel the wheels trail toward in a slide
  /// as the input lets go: a castered wheel left to itself follows the way it rolls, so a
  /// released key straightens a slide instead of leaving the wheels across it.
  float selfAlign = 0.0f;
};

struct VehicleSettings {
  BodySettings body;
  WheelSettings wheel;
  TyreSettings frontTyre;
  TyreSettings rearTyre;
  SuspensionSettings frontSuspension;
  SuspensionSettings rearSuspension{.antiRollStiffness = 10000.0f};
  EngineSettings engine;
  GearboxSettings gearbox;
  DifferentialSettings differential;
  BrakeSettings brakes;
  SteeringSettings steering;
  int wheelSubsteps = 10;  ///< spin sub-steps per physics step; 8 to 20 for a driven car at a 0.02 s step
};

/// The first value that would make the models misbehave, as one line; nothing when all are usable.
std::optional<std::string> settingsProblem(const VehicleSettings& settings);

}  // namespace cd::engine::vehicle
