#pragma once
// What a VehicleController keeps of the vehicle models between its physics steps.

#include "engine/vehicle/vehicle_model.h"
#include "platform/vehicle.h"

namespace cd {

struct VehicleController::Model {
  explicit Model(const engine::vehicle::VehicleSettings& s) : settings(s), model(s) {}

  engine::vehicle::VehicleSettings settings;
  engine::vehicle::VehicleModel model;
  RayFilter rayFilter;
};

namespace engine::vehicle {

/// The models' settings for a car of this tuning whose wheel mounts (root frame, in
/// WheelPlace order) sit around the centre of mass as given.
VehicleSettings settingsFor(const VehicleTuning& tuning, const Vector3 (&mounts)[wheelCount]);

}  // namespace engine::vehicle
}  // namespace cd
