#include "engine/vehicle/tyre_force.h"

#include <algorithm>
#include <cmath>

namespace cd::engine::vehicle {

namespace {
constexpr float newtonsPerKilonewton = 1000.0f;
// Below this normalised slip the curves are taken as their slope at zero.
constexpr float tinySlip = 1e-6f;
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
  return tyreForceAtGrip(tyre, frictionCoefficient(tyre, load, surfaceFriction) * load, longitudinalSlip,
                         lateralSlip);
}

TyreForce tyreForceAtGrip(const TyreSettings& tyre, float grip, float longitudinalSlip, float lateralSlip) {
  const FrictionCurve& cx = tyre.longitudinal;
  const FrictionCurve& cy = tyre.lateral;
  const float nx = longitudinalSlip / cx.peakSlip;
  const float ny = lateralSlip / cy.peakSlip;
  const float rho = std::sqrt(nx * nx + ny * ny);
  // The curves' secants (force fraction over normalised slip), their slopes at zero near zero.
  float secantX;
  float secantY;
  float slopeX;
  float alongShare;
  if (rho > tinySlip) {
    const FrictionCurve::Point x = cx.pointAtNormalized(rho);
    secantX = x.value / rho;
    secantY = cy.atNormalized(rho) / rho;
    slopeX = x.slope;
    alongShare = (nx * nx) / (rho * rho);
  } else {
    secantX = cx.slopeAtNormalized(0.0f);
    secantY = cy.slopeAtNormalized(0.0f);
    slopeX = cx.slopeAtNormalized(rho);
    alongShare = 1.0f;
  }

  TyreForce force;
  force.longitudinal = grip * secantX * nx;
  force.lateral = -grip * secantY * ny;
  // dFx/dslip: along the slip vector the curve's own slope, across it the secant.
  force.longitudinalStiffness =
      grip / cx.peakSlip * (std::max(slopeX, 0.0f) * alongShare + secantX * (1.0f - alongShare));
  return force;
}

}  // namespace cd::engine::vehicle
