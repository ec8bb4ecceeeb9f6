// Tyre smoke in a race: the race's result and the shared generator's draws are the same with it
// as without it, and a steady slide puffs without allocating.

#include <gtest/gtest.h>

#include "platform/particles.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/tyre_smoke.h"
#include "race_fixture.h"
#include "support/allocation_count.h"

namespace cd::test {
namespace {

// What one run leaves behind for comparison. nextDraw is taken from the shared generator after the
// run, so one extra draw during it would change the value.
struct Outcome {
  Vector3 position;
  Vector3 velocity;
  std::int32_t pendingScore;
  std::int32_t score;
  float nextDraw;
  std::size_t particles;
};

class TyreSmokeRaceTest : public RaceTest {
 protected:
  // The hook reads withSmoke when it runs, so a test sets the flag before it starts or restarts
  // the race.
  TyreSmokeRaceTest() {
    alsoInCity = [this] {
      if (withSmoke) smoke = &GameObject::create("TyreSmoke").addComponent<TyreSmoke>();
    };
  }

  /// Full throttle, full lock and the handbrake kick the rear out; the slide is held on
  /// throttle and lock past the first banking of its points.
  Outcome drift(bool smoked) {
    withSmoke = smoked;
    // A pointer from an earlier run would refer to that run's object. Without smoke it stays null
    // and the particle count is 0.
    smoke = nullptr;
    // Seeded before the race starts, so that draws made while the scene is built are compared too.
    Random::initState(11);
    if (manager) {
      restartRace();
    } else {
      startRace();
    }
    run(40);
    input.setAxis("Vertical", 1.0f);
    run(40);
    input.setAxis("Horizontal", 1.0f);
    input.keyDown(Key::Space);
    run(10);
    input.keyUp(Key::Space);
    run(60);
    input.setAxis("Vertical", 0.0f);
    input.setAxis("Horizontal", 0.0f);
    const Rigidbody& body = *controller().rigidbody();
    ParticleEmitter* emitter = smoke ? smoke->emitter() : nullptr;
    // Random::value() takes a draw itself. Braces evaluate from left to right, after the whole
    // run.
    return {car().position(),    body.velocity(), manager->lastScore,
            manager->totalScore, Random::value(), emitter ? emitter->liveCount() : 0};
  }

  bool withSmoke = false;
  TyreSmoke* smoke = nullptr;
};

// The second plain run shows that a restart repeats the race exactly, so a difference in the
// smoked run can be put down to the smoke.
TEST_F(TyreSmokeRaceTest, ARaceEndsTheSameWithSmokeAsWithoutAndTheSharedDrawsAreUntouched) {
  const Outcome plain = drift(false);
  const Outcome again = drift(false);
  const Outcome smoked = drift(true);
  ASSERT_EQ(plain.particles, 0u);
  // Had the car not slid, the equalities below would hold without proving anything.
  EXPECT_GT(smoked.particles, 5u) << "the slide smoked";
  EXPECT_GT(plain.pendingScore + plain.score, 0) << "the slide scored";
  for (const Outcome* o : {&again, &smoked}) {
    EXPECT_EQ(o->position, plain.position);
    EXPECT_EQ(o->velocity, plain.velocity);
    EXPECT_EQ(o->pendingScore, plain.pendingScore);
    EXPECT_EQ(o->score, plain.score);
    EXPECT_EQ(o->nextDraw, plain.nextDraw);
  }
}

TEST_F(TyreSmokeRaceTest, ASteadySlidePuffsWithoutAllocating) {
  withSmoke = true;
  startRace();
  run(76);
  ASSERT_NE(smoke, nullptr);
  const auto slide = [] {
    car().setRotation(Quaternion::identity());
    controller().rigidbody()->setAngularVelocity({});
    controller().rigidbody()->setVelocity({10.0f, 0.0f, 0.0f});
  };
  // Starts the slide before counting, which leaves out what its first steps set up.
  slide();
  steps(3);
  long allocations = 0;
  for (int i = 0; i < 100; ++i) {
    slide();
    AllocationCount count;
    run(1);
    allocations += count.count();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(smoke->emitter()->liveCount(), 50u);
}

TEST_F(TyreSmokeRaceTest, TheGraphicsQualityThinsTheSmokeByItsDensity) {
  withSmoke = true;
  const auto puffsOfASlide = [this](GraphicsQuality quality) {
    Graphics::setQuality(quality);
    if (manager) {
      restartRace();
    } else {
      startRace();
    }
    run(76);
    for (int i = 0; i < 40; ++i) {
      car().setRotation(Quaternion::identity());
      controller().rigidbody()->setAngularVelocity({});
      controller().rigidbody()->setVelocity({10.0f, 0.0f, 0.0f});
      run(1);
    }
    return static_cast<float>(smoke->emitter()->liveCount());
  };
  const float high = puffsOfASlide(GraphicsQuality::High);
  const float low = puffsOfASlide(GraphicsQuality::Low);
  // Quality is a global setting. It is put back before the ASSERT, which would leave the test
  // early.
  Graphics::setQuality(GraphicsQuality::High);
  // Keeps the ratio meaningful: at 20 puffs, one puff more or less shifts it by 0.05, half the
  // tolerance.
  ASSERT_GT(high, 20.0f);
  const float lowShare = Graphics::settingsFor(GraphicsQuality::Low).smokeDensity;
  EXPECT_NEAR(low / high, lowShare, 0.1f);
}

}  // namespace
}  // namespace cd::test
