#include "engine/vehicle/tyre_force.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

namespace {
constexpr float newtonsPerKilonewton = 1000.0f;
// Below this normalised slip the curves are taken as their slope at zero.
constexpr float tinySlip = 1e-6f;

// Force fraction over normalised slip: the curve's secant, its slope at zero near zero.
float secant(const FrictionCurve& curve, float rho) {
  return rho > tinySlip ? curve.atNormalized(rho) / rho : curve.slopeAtNormalized(0.0f);
}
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
  const float grip = frictionCoefficient(tyre, load, surfaceFriction) * load;
  const FrictionCurve& cx = tyre.longitudinal;
  const FrictionCurve& cy = tyre.lateral;
  const float nx = longitudinalSlip / cx.peakSlip;
  const float ny = lateralSlip / cy.peakSlip;
  const float rho = std::sqrt(nx * nx + ny * ny);
  const float secantX = secant(cx, rho);

  TyreForce force;
  force.longitudinal = grip * secantX * nx;
  force.lateral = -grip * secant(cy, rho) * ny;
  // dFx/dslip: along the slip vector the curve's own slope, across it the secant.
  const float alongShare = rho > tinySlip ? (nx * nx) / (rho * rho) : 1.0f;
  const float slope = std::max(cx.slopeAtNormalized(rho), 0.0f);
  force.longitudinalStiffness = grip / cx.peakSlip * (slope * alongShare + secantX * (1.0f - alongShare));
  return force;
}

}  // namespace cd::engine::vehicle
