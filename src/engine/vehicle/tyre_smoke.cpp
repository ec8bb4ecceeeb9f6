#include "platform/tyre_smoke.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace cd {

namespace {
// A wheel puffs no more than this many in one step, whatever the step's length.
constexpr int mostInAStep = 8;
// Smoke leaves the tyre with a share of the car's velocity; the air takes the rest.
constexpr float carried = 0.25f;
constexpr float puffLift = 0.15f;   // m over the contact, so a puff does not start in the ground
constexpr float puffSpread = 0.2f;  // m either way of the contact
}  // namespace

float TyreSmoke::emissionRate(float sidewaysSlip, float carSpeed, float skidSlip) {
  if (!(sidewaysSlip > skidSlip) || !(carSpeed > 0.0f)) return 0.0f;
  const float slipShare = fullSlip > skidSlip ? math::clamp01((sidewaysSlip - skidSlip) / (fullSlip - skidSlip)) : 1.0f;
  return fullRate * slipShare * math::clamp01(carSpeed / fullSpeed);
}

bool TyreSmoke::onSand(Vector3 point) const {
  return std::any_of(sand.begin(), sand.end(), [point](const GroundArea& a) { return a.contains(point); });
}

void TyreSmoke::awake() {
  emitter_ = gameObject().getComponent<ParticleEmitter>();
  if (!emitter_) emitter_ = gameObject().addComponent<ParticleEmitter>();
}

void TyreSmoke::feed(const Wheel& wheel, Vector3 carVelocity, float dt, float& owed) {
  ParticleEmitter* particles = emitter_.get();
  const float rate =
      wheel.grounded() ? emissionRate(wheel.sidewaysSlip(), carVelocity.magnitude(), 2.0f * wheel.startSlip) : 0.0f;
  if (!particles || !(rate > 0.0f) || !isActiveAndEnabled()) {
    owed = 0.0f;
    return;
  }
  // The graphics quality thins the smoke; the puffs then drawn are the same kind.
  owed += rate * math::clamp01(Graphics::settings().smokeDensity) * dt;
  const int count = std::min(static_cast<int>(owed), mostInAStep);
  owed = std::min(owed - static_cast<float>(count), 1.0f);
  const RaycastHit& hit = wheel.groundHit();
  const bool dust = onSand(hit.point);
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Spread along the way the wheel went this step, so a fast slide leaves a trail, not clumps.
    const float back = particles->random(0.0f, dt);
    p.position = hit.point - carVelocity * back + hit.normal * puffLift +
                 Vector3{particles->random(-puffSpread, puffSpread), 0.0f, particles->random(-puffSpread, puffSpread)};
    p.velocity = carVelocity * carried +
                 Vector3{particles->random(-0.6f, 0.6f), particles->random(0.3f, 0.9f), particles->random(-0.6f, 0.6f)};
    p.colour = dust ? dustColour : smokeColour;
    p.startSize = particles->random(0.4f, 0.7f);
    p.endSize = particles->random(2.0f, 2.8f) * (dust ? 1.2f : 1.0f);
    p.lifetime = particles->random(1.6f, 2.4f) * (dust ? 0.8f : 1.0f);
    particles->emit(p);
  }
}

void TyreSmoke::describe(FieldWriter& out) const {
  out.integer("sandAreas", static_cast<std::int64_t>(sand.size()));
  out.color("smokeColour", smokeColour);
  out.color("dustColour", dustColour);
}

}  // namespace cd
