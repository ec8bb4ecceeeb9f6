/*
 * Simulates particles in a pool of fixed size whose first live_ entries are the living ones. emit
 * appends to that range, and advance ages, moves and removes within it. Opacity and size are
 * computed from a particle's age on demand, not stored.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/random_generator.h"
#include "platform/particles.h"
#include "platform/time.h"

namespace cd {

namespace {
// A particle swells to full opacity over this share of its life, so it does not pop in.
constexpr float swellShare = 0.1f;
constexpr float topOf24Bits = 16777215.0f;
}  // namespace

struct ParticleEmitter::Stream {
  explicit Stream(std::uint64_t seed) : generator(seed) {}
  engine::RandomGenerator generator;
};

// The pool is sized once, to at least one slot, and emit never grows it.
ParticleEmitter::ParticleEmitter(std::size_t capacity, std::uint64_t seed)
    : random_(std::make_unique<Stream>(seed)), pool_(std::max<std::size_t>(capacity, 1)) {}

// Defined here, where Stream is complete, because destroying random_ needs its full type.
ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::emit(const Particle& particle) {
  // Written as a negated comparison so that a NaN lifetime is refused too.
  if (!(particle.lifetime > 0.0f)) return;
  if (live_ == pool_.size()) {
    ++dropped_;
    return;
  }
  pool_[live_] = particle;
  pool_[live_].age = 0.0f;
  ++live_;
}

float ParticleEmitter::random(float min, float max) {
  // Keeps the top 24 bits, which a float holds exactly; dividing by the largest such value lets
  // unit reach both 0 and 1.
  const float unit = static_cast<float>(random_->generator.next() >> 40) / topOf24Bits;
  return min + (max - min) * unit;
}

// Halfway through life the swell is 1 and the squared fade leaves 0.25 of the colour's alpha; at
// birth and at the end the result is 0.
float ParticleEmitter::opacity(const Particle& particle) {
  const float t = particle.lifetime > 0.0f ? math::clamp01(particle.age / particle.lifetime) : 1.0f;
  const float swell = math::clamp01(t / swellShare);
  const float fade = 1.0f - t;
  return particle.colour.a * swell * fade * fade;
}

float ParticleEmitter::size(const Particle& particle) {
  const float t = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
  // Grows fast at first and slows, as a puff spreads.
  const float spread = 1.0f - (1.0f - math::clamp01(t)) * (1.0f - math::clamp01(t));
  // At half its life spread is 0.75, so a particle going from size 1 to 3 is already 2.5.
  return math::lerp(particle.startSize, particle.endSize, spread);
}

void ParticleEmitter::update() { advance(Time::deltaTime()); }

void ParticleEmitter::advance(float dt) {
  if (!(dt > 0.0f)) return;
  // Exponential decay makes drag independent of the frame rate: two half steps slow a particle as
  // much as one whole step.
  const float keep = std::exp(-drag * dt);
  std::size_t i = 0;
  while (i < live_) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last live particle fills the gap: the pool stays packed without moving the rest.
      p = pool_[--live_];
      // i stays put because the particle just moved into this slot has not been stepped yet. The
      // swap also means pool order is not emission order.
      continue;
    }
    p.velocity = p.velocity * keep;
    p.velocity.y += rise * dt;
    p.position += p.velocity * dt;
    ++i;
  }
}

void ParticleEmitter::describe(FieldWriter& out) const {
  out.integer("live", static_cast<std::int64_t>(live_));
  out.integer("capacity", static_cast<std::int64_t>(pool_.size()));
  out.integer("dropped", static_cast<std::int64_t>(dropped_));
  out.number("drag", drag);
  out.number("rise", rise);
}

}  // namespace cd
