#include "engine/vehicle/tyre_force.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

namespace {
constexpr float newtonsPerKilonewton = 1000.0f;
}  // namespace

float frictionCoefficient(const TyreSettings& tyre, float load, float surfaceFriction) {
  load = std::max(load, 0.0f);
  if (tyre.loadSensitivity > 0.0f) {
    // Past the load where the grip would start to fall the coefficient stays put, so more
    // load never means less force.
    const float flattest = 0.5f * (newtonsPerKilonewton / tyre.loadSensitivity + tyre.nominalLoad);
    load = std::min(load, flattest);
  }
  const float factor = 1.0f - tyre.loadSensitivity * (load - tyre.nominalLoad) / newtonsPerKilonewton;
  return tyre.friction * std::max(surfaceFriction, 0.0f) * factor;
}

TyreForce tyreForce(const TyreSettings& tyre, float load, float surfaceFriction, float longitudinalSlip,
                    float lateralSlip) {
  if (!(load > 0.0f)) return {};
  return tyreForceAtGrip(tyre, frictionCoefficient(tyre, load, surfaceFriction) * load, longitudinalSlip, lateralSlip);
}

}  // namespace cd::engine::vehicle
