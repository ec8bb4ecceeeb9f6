#include "engine/vehicle/contact_patch.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace cd::engine::vehicle {

namespace {
constexpr float gravity = 9.81f;
// Normalised slip the tread holds at rest: 0.44 of the peak force, a 45 % slope's worth.
constexpr float restSlip = 0.3f;

// Lead time of the used slip over the carried one that damps the tread's spring at the
// given ratio, the corner's mass being load / g: the spring's natural frequency does not
// depend on the load.
float dampingTime(const FrictionCurve& curve, float friction, float relaxationLength, float ratio) {
  const float omegaSquared = curve.slopeAtNormalized(0.0f) * friction * gravity / (curve.peakSlip * relaxationLength);
  return omegaSquared > 0.0f ? 2.0f * ratio / std::sqrt(omegaSquared) : 0.0f;
}
}  // namespace

ContactPatch::ContactPatch(const TyreSettings& tyre)
    : tyre_(tyre),
      slideSlip_(std::max(tyre.longitudinal.normalizedSlideSlip(), tyre.lateral.normalizedSlideSlip())),
      rollingMaxSlip_(restSlip + (slideSlip_ - restSlip)) {}

void ContactPatch::begin(const TyreContact& contact, float substep) {
  contact_ = contact;
  speed_ = std::sqrt(contact.forwardSpeed * contact.forwardSpeed + contact.lateralSpeed * contact.lateralSpeed);
  const float sigma = tyre_.relaxationLength;
  // Exact for the sub-step: ds/dt = (slip velocity - speed s) / sigma.
  const float x = speed_ * substep / sigma;
  decay_ = std::exp(-x);
  gain_ = (x > 1e-4f ? -std::expm1(-x) / x : 1.0f - 0.5f * x) * substep / sigma;
  const float fade = 1.0f - math::clamp01(speed_ / tyre_.lowSpeed);
  const float friction = frictionCoefficient(tyre_, contact.load, contact.surfaceFriction);
  grip_ = friction * contact.load;
  rolling_ = speed_ >= tyre_.lowSpeed;
  dampingX_ = fade * dampingTime(tyre_.longitudinal, friction, sigma, tyre_.lowSpeedDampingRatio);
  dampingY_ = fade * dampingTime(tyre_.lateral, friction, sigma, tyre_.lowSpeedDampingRatio);
  treadGain_ = gain_ + dampingX_ * decay_ / sigma;
}

ContactPatch::Slips ContactPatch::relaxed(float surfaceSpeed) const {
  Slips s{slips_.x * decay_ + (surfaceSpeed - contact_.forwardSpeed) * gain_,
          slips_.y * decay_ + contact_.lateralSpeed * gain_};
  // Past the plateau's start a longer memory would only slow the recovery from a slide. With
  // the tread neither rolling nor sliding the slips are its deflection, kept well short of
  // the peak: more would be braking force stored at the stop that throws the car back.
  float maxSlip = rollingMaxSlip_;
  if (!rolling_) {
    const float slip = surfaceSpeed - contact_.forwardSpeed;
    const float sliding = std::sqrt(slip * slip + contact_.lateralSpeed * contact_.lateralSpeed);
    maxSlip = restSlip + (slideSlip_ - restSlip) * math::clamp01(std::max(speed_, sliding) / tyre_.lowSpeed);
  }
  const float nx = s.x / tyre_.longitudinal.peakSlip;
  const float ny = s.y / tyre_.lateral.peakSlip;
  const float rhoSquared = nx * nx + ny * ny;
  if (rhoSquared > maxSlip * maxSlip) {
    const float rho = std::sqrt(rhoSquared);
    s.x *= maxSlip / rho;
    s.y *= maxSlip / rho;
  }
  return s;
}

ContactPatch::Sample ContactPatch::sample(float surfaceSpeed) const {
  const Slips s = relaxed(surfaceSpeed);
  const float sigma = tyre_.relaxationLength;
  const float rateX = (surfaceSpeed - contact_.forwardSpeed - speed_ * s.x) / sigma;
  const float rateY = (contact_.lateralSpeed - speed_ * s.y) / sigma;
  Sample out;
  out.force = tyreForceAtGrip(tyre_, grip_, s.x + dampingX_ * rateX, s.y + dampingY_ * rateY);
  out.surfaceSpeedStiffness = out.force.longitudinalStiffness * treadGain_;
  return out;
}

void ContactPatch::advance(float surfaceSpeed) { slips_ = relaxed(surfaceSpeed); }

void ContactPatch::reset() { slips_ = {0.0f, 0.0f}; }

}  // namespace cd::engine::vehicle
