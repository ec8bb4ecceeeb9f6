/*
 * Describes the sports car as tuning, measures and extra boxes, with the shared ends placed last
 * from the finished body size.
 */
#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// Low and wide with a rear wing: strong, light and the grippiest on the road.
CarModel sportsCar() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1250.0f;
  m.tuning.peakTorque = 500.0f;
  m.tuning.frontGrip = 1.6f;
  m.tuning.rearGrip = 1.25f;
  m.tuning.wheelRadius = 0.32f;
  m.tuning.centreOfMass = {0.0f, 0.35f, -0.2f};
  m.paint = {0.95f, 0.8f, 0.1f, 1.0f};
  m.bodySize = {1.9f, 0.45f, 4.4f};
  m.bodyHeight = 0.62f;
  m.halfTrack = 0.8f;
  m.frontAxle = 1.4f;
  m.rearAxle = 1.3f;
  addCabin(m, {0.0f, 1.02f, -0.2f}, {1.4f, 0.36f, 1.7f});
  for (float side : {-1.0f, 1.0f}) {
    // Each post runs from 0.835 m, just inside the body's top at 0.845 m, to 1.085 m, inside the
    // wing that starts at 1.075 m, so no gap shows at either end.
    m.pieces.push_back({side < 0.0f ? "WingPostLeft" : "WingPostRight",
                        {side * 0.6f, 0.96f, -1.95f},
                        {0.08f, 0.25f, 0.12f},
                        Finish::Trim});
  }
  m.pieces.push_back({"Wing", {0.0f, 1.1f, -2.0f}, {1.8f, 0.05f, 0.38f}, Finish::Paint});
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
