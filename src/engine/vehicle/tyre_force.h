#pragma once
// The tyre's force from its slips: both friction curves under one friction ellipse, with a
// friction coefficient that falls as the load rises.

#include "engine/vehicle/vehicle_settings.h"

namespace cd::engine::vehicle {

struct TyreForce {
  float longitudinal = 0.0f;  ///< N, forward along the wheel
  float lateral = 0.0f;       ///< N, to the wheel's right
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
TyreForce tyreForceAtGrip(const TyreSettings& tyre, float grip, float longitudinalSlip, float lateralSlip);

}  // namespace cd::engine::vehicle
