#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// Longer and lower than the starter, with a short cabin and a boot lip.
CarModel coupe() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1200.0f;
  m.tuning.peakTorque = 320.0f;
  m.tuning.frontGrip = 1.45f;
  m.tuning.rearGrip = 1.1f;
  m.tuning.wheelRadius = 0.32f;
  m.paint = {0.15f, 0.35f, 0.8f, 1.0f};
  m.bodySize = {1.75f, 0.55f, 4.2f};
  m.bodyHeight = 0.72f;
  m.halfTrack = 0.76f;
  m.frontAxle = 1.4f;
  m.rearAxle = 1.25f;
  addCabin(m, {0.0f, 1.19f, -0.3f}, {1.45f, 0.4f, 1.8f});
  m.pieces.push_back({"BootLip", {0.0f, 1.03f, -1.95f}, {1.6f, 0.06f, 0.25f}, Finish::Paint});
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
