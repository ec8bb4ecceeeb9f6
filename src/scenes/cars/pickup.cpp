/*
 * Sets the pickup's tuning and measures, then adds its boxes: cab, bed, roll bar and shared ends.
 * The ends come after the measures they are placed by.
 */
#include "scenes/cars/body_kit.h"
#include "scenes/cars/models.h"

namespace cd::scenes::cars {

// Heavy and tall on big wheels and long springs: a cab ahead of an open bed.
CarModel pickup() {
  CarModel m;
  m.yawInertiaScale = playerYawInertiaScale;
  m.tuning.mass = 1700.0f;
  m.tuning.peakTorque = 470.0f;
  m.tuning.frontGrip = 1.4f;
  m.tuning.rearGrip = 1.05f;
  m.tuning.wheelRadius = 0.36f;
  m.tuning.suspensionTravel = 0.2f;
  m.tuning.centreOfMass = {0.0f, 0.45f, -0.2f};
  m.paint = {0.2f, 0.5f, 0.25f, 1.0f};
  m.bodySize = {1.85f, 0.65f, 5.0f};
  m.bodyHeight = 0.9f;
  m.halfTrack = 0.8f;
  m.frontAxle = 1.6f;
  m.rearAxle = 1.5f;
  addCabin(m, {0.0f, 1.52f, 0.55f}, {1.75f, 0.6f, 1.5f});
  for (float side : {-1.0f, 1.0f}) {
    // The outer faces lie at 0.885 + 0.04 = 0.925 m, flush with the 1.85 m body, and the lower
    // edges at 1.22 m dip just under its top at 1.225 m.
    m.pieces.push_back({side < 0.0f ? "BedSideLeft" : "BedSideRight",
                        {side * 0.885f, 1.37f, -1.35f},
                        {0.08f, 0.3f, 2.3f},
                        Finish::Paint});
  }
  m.pieces.push_back({"Tailgate", {0.0f, 1.37f, -2.46f}, {1.85f, 0.3f, 0.08f}, Finish::Paint});
  m.pieces.push_back({"RollBar", {0.0f, 1.45f, -0.24f}, {1.7f, 0.12f, 0.08f}, Finish::Trim});
  addEnds(m);
  return m;
}

}  // namespace cd::scenes::cars
