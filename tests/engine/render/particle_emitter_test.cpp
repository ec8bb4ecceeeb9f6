/*
 * Exercises the particle pool and the soft sprite through plain values, with no engine or screen.
 * Most tests fill an emitter with puffs, step it by hand with advance and read the survivors back
 * through live(). The opacity and size curves are static functions of one particle, so they are
 * checked without an emitter. The emitter's random numbers are compared with the shared generator,
 * and one test counts allocations across many frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/particle_sprite.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "support/allocation_count.h"

namespace cd::test {
namespace {

Particle puff(float lifetime) {
  Particle p;
  p.colour = {1, 1, 1, 0.5f};
  p.lifetime = lifetime;
  p.startSize = 1.0f;
  p.endSize = 3.0f;
  return p;
}

TEST(ParticleEmitter, AFullPoolDropsNewParticlesAndOnesWithoutALifeAreNeverEmitted) {
  ParticleEmitter emitter(3);
  // Five of the seven lives are positive. Three fill the pool and the last two count as dropped,
  // while the lives of 0 and -1 are refused without being counted.
  for (const float life : {1.0f, 0.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f}) emitter.emit(puff(life));
  EXPECT_EQ(emitter.liveCount(), 3u);
  EXPECT_EQ(emitter.dropped(), 2u);
  EXPECT_EQ(ParticleEmitter(0).capacity(), 1u) << "an empty pool would never hold one";
}

TEST(ParticleEmitter, ParticlesExpireAtTheirLifetimeAndTheRestKeepMoving) {
  ParticleEmitter emitter(8);
  emitter.drag = 0.0f;
  emitter.rise = 0.0f;
  // The steps and lifetimes are sums of powers of two, so ages land exactly on a lifetime. After
  // 0.125 + 0.125 the age equals 0.25, and a particle goes when its age reaches its lifetime, not
  // only when it passes it.
  Particle fast = puff(0.25f);
  fast.velocity = {4, 0, 0};
  emitter.emit(puff(0.5f));
  emitter.emit(fast);
  emitter.emit(puff(1.0f));
  emitter.advance(0.0f);
  emitter.advance(-1.0f);
  EXPECT_EQ(emitter.liveCount(), 3u) << "no time, no ageing";
  emitter.advance(0.125f);
  ASSERT_EQ(emitter.liveCount(), 3u);
  // Live particles are still in the order they were emitted, so index 1 is the fast one: 4 units a
  // second for 0.125 s is 0.5.
  EXPECT_FLOAT_EQ(emitter.live()[1].position.x, 0.5f);
  emitter.advance(0.125f);
  EXPECT_EQ(emitter.liveCount(), 2u) << "the quarter-second one goes at its lifetime";
  emitter.advance(0.25f);
  ASSERT_EQ(emitter.liveCount(), 1u);
  EXPECT_FLOAT_EQ(emitter.live()[0].lifetime, 1.0f) << "the survivor is the one-second puff";
  emitter.emit(puff(1.0f));
  // The new puff lands behind the survivor and starts at age 0, whatever the emitter's earlier
  // particles had reached.
  EXPECT_EQ(emitter.live()[1].age, 0.0f);
}

TEST(ParticleEmitter, DragSlowsAndRiseLifts) {
  ParticleEmitter emitter(1);
  emitter.drag = 1.0f;
  emitter.rise = 2.0f;
  Particle p = puff(10.0f);
  p.velocity = {3, 0, 0};
  emitter.emit(p);
  for (int i = 0; i < 100; ++i) emitter.advance(0.01f);
  const Particle& moved = emitter.live()[0];
  // After one second of drag 1/s a third of the speed is left: e^-1.
  EXPECT_NEAR(moved.velocity.x, 3.0f * 0.3679f, 0.01f);
  // Rise accelerates and drag pulls back, so the upward speed approaches rise / drag = 2 and after
  // one second is 2 x (1 - e^-1), about 1.26. The height by then is about 0.74, hence the loose
  // bound of 0.5 below.
  EXPECT_NEAR(moved.velocity.y, 2.0f * (1.0f - 0.3679f), 0.05f);
  EXPECT_GT(moved.position.y, 0.5f);
}

TEST(ParticleEmitter, APuffSwellsInThenFadesToNothingAndGrowsFromItsStartToItsEndSize) {
  struct Case {
    float age;
    float opacity;
    float size;
  };
  // With t = age / lifetime, the size is start + (end - start) x (1 - (1 - t)^2). At t = 0.1 that
  // is 1 + 2 x 0.19 = 1.38, and at 0.5 it is 1 + 2 x 0.75 = 2.5.
  const Case cases[] = {
      {0.0f, 0.0f, 1.0f},     // born invisible, so it never pops in
      {0.1f, 0.405f, 1.38f},  // swelled: 0.5 x 0.9 x 0.9
      {0.5f, 0.125f, 2.5f},   // halfway: a quarter of the way to nothing left, three quarters grown
      {1.0f, 0.0f, 3.0f},     // gone at its end
      {2.0f, 0.0f, 3.0f},     // past it, never negative or larger
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    Particle p = puff(1.0f);
    p.age = c.age;
    EXPECT_NEAR(ParticleEmitter::opacity(p), c.opacity, 1e-4f);
    EXPECT_NEAR(ParticleEmitter::size(p), c.size, 1e-4f);
  }
}

TEST(ParticleEmitter, ItsGeneratorIsItsOwnAndLeavesTheSharedOneAlone) {
  // The first two shared values are noted and the state is rewound. If building an emitter or
  // drawing from it touched the shared generator, the values read after each batch of draws would
  // no longer match.
  Random::initState(7);
  const float first = Random::value();
  const float second = Random::value();
  Random::initState(7);
  ParticleEmitter a(4, 99);
  ParticleEmitter b(4, 99);
  std::vector<float> fromA;
  for (int i = 0; i < 50; ++i) fromA.push_back(a.random(-1.0f, 1.0f));
  EXPECT_EQ(Random::value(), first);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(b.random(-1.0f, 1.0f), fromA[static_cast<std::size_t>(i)]) << "the same seed, the same draws";
    EXPECT_GE(fromA[static_cast<std::size_t>(i)], -1.0f);
    EXPECT_LE(fromA[static_cast<std::size_t>(i)], 1.0f);
  }
  EXPECT_EQ(Random::value(), second);
}

TEST(ParticleEmitter, EmittingAndMovingAllocateNothing) {
  // The pool is built before the first count starts, so only the work done each frame is measured.
  // Three puffs a frame living 0.6 s on average would need about 108 places at 60 frames a second,
  // so 64 must overflow.
  ParticleEmitter emitter(64);
  long allocations = 0;
  for (int frame = 0; frame < 200; ++frame) {
    AllocationCount count;
    for (int i = 0; i < 3; ++i) emitter.emit(puff(emitter.random(0.2f, 1.0f)));
    emitter.advance(1.0f / 60.0f);
    allocations += count.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(emitter.dropped(), 0u) << "the pool filled and stayed full";
}

TEST(SoftRoundSprite, IsOpaqueAtTheCentreClearAtTheRimAndRoundAbout) {
  constexpr int side = 32;
  const std::vector<std::uint8_t> sprite = engine::softRoundSprite(side);
  ASSERT_EQ(sprite.size(), static_cast<std::size_t>(side * side));
  const auto at = [&](int x, int y) { return static_cast<int>(sprite[static_cast<std::size_t>(y * side + x)]); };
  EXPECT_GE(at(side / 2, side / 2), 250);
  for (const auto& [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}, {0, side / 2}}) {
    EXPECT_EQ(at(x, y), 0) << x << "," << y;
  }
  // As dense across as along, and either way from the centre.
  for (int i = 0; i < side; ++i) {
    // Swapping x and y must give the same value, and so must mirroring a row: with side 32, column
    // i pairs with 31 - i.
    EXPECT_EQ(at(i, side / 2), at(side / 2, i)) << i;
    EXPECT_EQ(at(i, 5), at(side - 1 - i, 5)) << i;
  }
  // Falling all the way out: no ring and no flat top.
  for (int x = side / 2; x + 1 < side; ++x) EXPECT_GE(at(x, side / 2), at(x + 1, side / 2));
  // The loop above accepts equal neighbours, so this strict comparison is what rules out a flat
  // sprite.
  EXPECT_GT(at(side / 2 + 4, side / 2), at(side / 2 + 8, side / 2));
  // A side of zero still yields one texel, not an empty image.
  EXPECT_EQ(engine::softRoundSprite(0).size(), 1u);
}

}  // namespace
}  // namespace cd::test
