#pragma once
// Particles: short-lived specks of smoke or dust that drift, grow and fade, drawn as soft
// round sprites that face the camera, blended over the scene farthest first.
//
// An emitter holds a fixed pool, reserved when it is made: emitting and moving particles
// never allocates, and once the pool is full new particles are dropped until old ones
// expire. Particles move in the per-frame step on scaled time, so they freeze with the game
// and headless runs move them exactly as drawn runs do. Their randomness comes from the
// emitter's own generator, never the shared one (platform/random.h): drawing them or not
// leaves every other random draw of a run as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace cd {

struct Particle {
  Vector3 position;        ///< world space, m
  Vector3 velocity;        ///< m/s
  Color colour;            ///< its alpha is the opacity at its thickest
  float startSize = 0.5f;  ///< m across at birth
  float endSize = 2.0f;    ///< m across as it expires
  float lifetime = 2.0f;   ///< s; one of 0 or less is never emitted
  float age = 0.0f;        ///< s since it was emitted
};

class ParticleEmitter : public Behaviour {
 public:
  static constexpr std::size_t defaultCapacity = 1024;

  /// `seed` starts the emitter's own generator, so a scene's particles are the same each run.
  explicit ParticleEmitter(std::size_t capacity = defaultCapacity, std::uint64_t seed = 1);
  ~ParticleEmitter() override;

  /// 1/s: the share of its speed a particle loses each second, as air slows smoke.
  float drag = 1.2f;
  /// m/s² upwards: warm smoke rises; negative lets dust settle.
  float rise = 0.4f;

  /// Adds a particle as given, its age reset; dropped when the pool is full.
  void emit(const Particle& particle);
  /// Uniform in [min, max], from the emitter's own generator.
  float random(float min, float max);

  /// The particles alive now, in no particular order.
  std::span<const Particle> live() const { return {pool_.data(), live_}; }
  std::size_t liveCount() const { return live_; }
  std::size_t capacity() const { return pool_.size(); }
  /// Particles dropped so far because the pool was full.
  std::uint64_t dropped() const { return dropped_; }
  void clear() { live_ = 0; }

  /// 0..1 times the colour's alpha: a quick swell at birth, then a long fade to nothing.
  static float opacity(const Particle& particle);
  /// m across as of its age.
  static float size(const Particle& particle);

  /// Moves and ages every particle by the frame's scaled time; expired ones go.
  void update() override;
  /// The same over `dt` seconds.
  void advance(float dt);
  void describe(FieldWriter& out) const override;

 private:
  struct Stream;
  std::unique_ptr<Stream> random_;
  std::vector<Particle> pool_;
  std::size_t live_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace cd
