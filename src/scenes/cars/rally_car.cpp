#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// The top car: raised on long springs, the strongest engine and the most grip, with a roof
// spoiler and a bar of lamps.
CarModel rallyCar() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1350.0f;
  m.tuning.peakTorque = 620.0f;
  m.tuning.frontGrip = 1.65f;
  m.tuning.rearGrip = 1.3f;
  m.tuning.wheelRadius = 0.33f;
  m.tuning.suspensionTravel = 0.2f;
  m.paint = {0.92f, 0.92f, 0.9f, 1.0f};
  m.bodySize = {1.8f, 0.6f, 4.2f};
  m.bodyHeight = 0.8f;
  m.halfTrack = 0.78f;
  m.frontAxle = 1.35f;
  m.rearAxle = 1.25f;
  addCabin(m, {0.0f, 1.35f, -0.35f}, {1.6f, 0.5f, 2.0f});
  m.pieces.push_back({"RoofSpoiler", {0.0f, 1.63f, -1.4f}, {1.5f, 0.05f, 0.3f}, Finish::Paint});
  m.pieces.push_back({"LampBar", {0.0f, 1.65f, 0.55f}, {1.2f, 0.1f, 0.12f}, Finish::Lamp});
  for (float side : {-1.0f, 1.0f}) {
    m.pieces.push_back({side < 0.0f ? "MudFlapLeft" : "MudFlapRight",
                        {side * 0.78f, 0.3f, -1.7f},
                        {0.25f, 0.3f, 0.02f},
                        Finish::Trim});
  }
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
