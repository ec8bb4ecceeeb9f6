#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// Wide and long with a big engine under a scooped bonnet, lightly gripped at the rear.
CarModel muscleCar() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1500.0f;
  m.tuning.peakTorque = 540.0f;
  m.tuning.frontGrip = 1.5f;
  m.tuning.rearGrip = 1.15f;
  m.tuning.wheelRadius = 0.34f;
  m.paint = {0.9f, 0.45f, 0.1f, 1.0f};
  m.bodySize = {1.9f, 0.6f, 4.7f};
  m.bodyHeight = 0.75f;
  m.halfTrack = 0.8f;
  m.frontAxle = 1.5f;
  m.rearAxle = 1.35f;
  addCabin(m, {0.0f, 1.27f, -0.45f}, {1.6f, 0.45f, 1.9f});
  m.pieces.push_back({"BonnetScoop", {0.0f, 1.1f, 1.2f}, {0.6f, 0.12f, 0.8f}, Finish::Trim});
  m.pieces.push_back({"DuckTail", {0.0f, 1.1f, -2.25f}, {1.8f, 0.1f, 0.2f}, Finish::Paint});
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
