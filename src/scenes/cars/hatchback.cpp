#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// The starter: short and light, with a small engine and the least grip.
CarModel hatchback() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1100.0f;
  m.tuning.peakTorque = 250.0f;
  m.tuning.frontGrip = 1.35f;
  m.tuning.rearGrip = 1.05f;
  m.tuning.wheelRadius = 0.3f;
  m.paint = {0.85f, 0.1f, 0.1f, 1.0f};
  m.bodySize = {1.65f, 0.55f, 3.7f};
  m.bodyHeight = 0.7f;
  m.halfTrack = 0.72f;
  m.frontAxle = 1.25f;
  m.rearAxle = 1.15f;
  addCabin(m, {0.0f, 1.22f, -0.45f}, {1.5f, 0.5f, 2.3f});
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
