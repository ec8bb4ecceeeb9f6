#pragma once
// The tyre's force from its slips: both friction curves under one friction ellipse, with a
// friction coefficient that falls as the load rises.

#include <algorithm>
#include <cmath>

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct TyreForce {
  float longitudinal = 0.0f;           ///< N, forward along the wheel
  float lateral = 0.0f;                ///< N, to the wheel's right
  float longitudinalStiffness = 0.0f;  ///< N per unit of longitudinal slip, never negative
};

/// Friction coefficient of a tyre under `load` N on a surface of friction `surfaceFriction`.
float frictionCoefficient(const TyreSettings& tyre, float load, float surfaceFriction);

/// Force for a longitudinal slip (slip ratio: positive when the tread runs faster than the
/// ground) and a lateral slip (sine of the slip angle: positive when the patch slides to the
/// right). The slip vector, each part over its curve's peak slip, drives both curves at its
/// length and splits the force by its direction, so the resultant never leaves the ellipse
/// of the two peak forces and wheelspin costs side grip.
TyreForce tyreForce(const TyreSettings& tyre, float load, float surfaceFriction, float longitudinalSlip,
                    float lateralSlip);

/// tyreForce for a grip (frictionCoefficient × load, N, above 0) worked out once for many slips.
/// Inline: every wheel sub-step asks for it.
inline TyreForce tyreForceAtGrip(const TyreSettings& tyre, float grip, float longitudinalSlip, float lateralSlip) {
  // Below this normalised slip the curves are taken as their slope at zero.
  constexpr float tinySlip = 1e-6f;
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
