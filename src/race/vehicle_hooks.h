#pragma once
// The race's hooks inside the vehicle package: each wheel's drift award, the car body's
// combo-breaker and breakable-prop contacts, and the car's reset and engine-sound switches.
// Outside the city (no "GameManager" object) they leave the race manager alone.

#include <cstdint>

#include "platform/math.h"
#include "platform/vehicle.h"

namespace cd {

class GameManager;

/// A wheel that pays drift points for sliding sideways fast.
class RaceWheel : public Wheel {
 public:
  static constexpr float skidSlip = 2.0f * defaultStartSlip;  ///< strictly above it, a wheel skids
  static constexpr std::int32_t minimumRaw = 450;             ///< strictly above it, a skid pays

  /// Points one wheel earns in one physics step for its slips and the car's speed (m/s);
  /// 0 when it does not skid or skids too slowly. In 32-bit floats, as the step computes it.
  static std::int32_t driftAward(float sidewaysSlip, float forwardSlip, float carSpeed);

  Ref<GameManager> gameManager;

  void start() override;
  void onGroundContactRead() override;

 private:
  Ref<VehicleController> controller_;
};

class RaceVehicleController : public VehicleController {
 public:
  static constexpr Vector3 resetPoint{-177.0f, 3.0f, -35.0f};

  Ref<GameManager> gameManager;

  /// Upright, facing +z, at resetPoint; the body keeps its velocity.
  void myResetCar();
  /// Switches the objects of both engine sound emitters on or off.
  void setEngineSound(bool enabled);
  void resetSpeed();

  void start() override;
  void onBodyCollisionEnter(const Collision& collision) override;
  void onBodyCollisionStay(const Collision& collision) override;
};

}  // namespace cd
