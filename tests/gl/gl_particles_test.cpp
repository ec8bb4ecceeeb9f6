// Particles drawn offscreen: soft round sprites, nearer ones over farther ones, and the tyre
// smoke of the city's car, dust on the plaza's sand and smoke on the road.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gl/gl_scene_fixture.h"
#include "platform/particles.h"
#include "platform/time.h"
#include "platform/tyre_smoke.h"
#include "platform/vehicle.h"
#include "scenes/scenes.h"

namespace cd::test {
namespace {

using GlParticlesTest = GlSceneTest;

/// A puff that holds its size and place, at full opacity after `emitted` has aged it in.
Particle still(Vector3 at, Color colour) {
  Particle p;
  p.position = at;
  p.colour = colour;
  p.startSize = 2.0f;
  p.endSize = 2.0f;
  p.lifetime = 1000.0f;
  return p;
}

ParticleEmitter& stillEmitter(const std::string& name) {
  ParticleEmitter& e = GameObject::create(name).addComponent<ParticleEmitter>();
  e.drag = 0.0f;
  e.rise = 0.0f;
  return e;
}

TEST_F(GlParticlesTest, APuffIsSoftAndRoundOverWhatIsBehindIt) {
  cameraAt({0, 0, -6}, {0, 0, 0});
  shape("Wall", Mesh::box(), {0, 0, 3}, {20, 20, 0.2f}, {0.1f, 0.1f, 0.1f, 1});
  ParticleEmitter& emitter = stillEmitter("Smoke");
  emitter.emit(still({0, 0, 0}, {1, 1, 1, 1}));
  emitter.advance(100.0f);
  const engine::Image image = frame();
  EXPECT_EQ(display->renderer().lastFrame().particles, 1);
  const int wall = at(image, {6, 0, 0}).sum();
  const int centre = at(image, {0, 0, 0}).sum();
  const int halfway = at(image, {0.5f, 0, 0}).sum();
  EXPECT_GT(centre, wall + 400);
  EXPECT_GT(halfway, wall + 60) << "the puff fills out from its centre";
  EXPECT_LT(halfway, centre - 60) << "and thins towards its rim";
  // Inside its square, outside its circle: nothing of the sprite.
  EXPECT_NEAR(at(image, {1.1f, 1.1f, 0}).sum(), wall, 3);
  EXPECT_NEAR(at(image, {-1.1f, -1.1f, 0}).sum(), wall, 3);
}

TEST_F(GlParticlesTest, TheNearerPuffShowsOverTheFartherWhateverTheOrderTheyCameIn) {
  struct Case {
    const char* name;
    bool nearFirst;
    bool ownEmitters;
  };
  const Case cases[] = {
      {"near first", true, false},
      {"far first", false, false},
      {"near first, each its own emitter", true, true},
      {"far first, each its own emitter", false, true},
  };
  cameraAt({0, 0, -6}, {0, 0, 0});
  shape("Wall", Mesh::box(), {0, 0, 4}, {20, 20, 0.2f}, {0.1f, 0.1f, 0.1f, 1});
  ParticleEmitter& first = stillEmitter("First");
  ParticleEmitter& second = stillEmitter("Second");
  const Particle nearBlue = still({0, 0, -1}, {0, 0, 1, 0.95f});
  const Particle farRed = still({0, 0, 1}, {1, 0, 0, 0.95f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first.clear();
    second.clear();
    first.emit(c.nearFirst ? nearBlue : farRed);
    (c.ownEmitters ? second : first).emit(c.nearFirst ? farRed : nearBlue);
    first.advance(100.0f);
    second.advance(100.0f);
    const Rgb seen = at(frame(), {0, 0, 0});
    EXPECT_GT(seen.b, 2 * seen.r + 40) << seen.r << " " << seen.g << " " << seen.b;
  }
}

TEST_F(GlParticlesTest, PuffsAndTranslucentPanesBlendTogetherFarthestFirst) {
  struct Case {
    const char* name;
    float paneZ;
    bool paneOverPuff;
  };
  const Case cases[] = {
      {"pane in front", -2.5f, true},
      {"pane behind", 2.0f, false},
  };
  cameraAt({0, 0, -6}, {0, 0, 0});
  shape("Wall", Mesh::box(), {0, 0, 4}, {20, 20, 0.2f}, {0.1f, 0.1f, 0.1f, 1});
  GameObject pane = shape("Pane", Mesh::box(), {0, 0, 0}, {3, 3, 0.05f}, {1, 0, 0, 0.6f});
  ParticleEmitter& emitter = stillEmitter("Smoke");
  emitter.emit(still({0, 0, 0}, {1, 1, 1, 1}));
  emitter.advance(100.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pane.setPosition({0, 0, c.paneZ});
    const Rgb seen = at(frame(), {0, 0, 0});
    if (c.paneOverPuff) {
      EXPECT_GT(seen.r, seen.g + 50) << "the red pane tints the puff behind it";
    } else {
      EXPECT_LT(seen.r, seen.g + 30) << "the white puff covers the pane behind it";
    }
  }
}

/// The city with its car, drawn: a slide on sand and on the road, then the frame with the
/// particles and without them, time all but stopped between them.
class GlTyreSmokeTest : public GlGameSceneTest {
 protected:
  struct Change {
    int pixels = 0;             ///< that the particles changed by more than a trace
    float r = 0, g = 0, b = 0;  ///< mean change of those, with particles less without
  };

  Change slideAt(Vector3 where) {
    GameObject car = follow->target()->gameObject();
    Rigidbody& body = *follow->target()->rigidbody();
    car.setPosition(where);
    emitter->clear();
    for (int i = 0; i < 50; ++i) {
      car.setRotation(Quaternion::identity());
      body.setAngularVelocity({});
      body.setVelocity({10.0f, body.velocity().y, 0.0f});
      if (i == 0) follow->setTarget(*follow->target());
      runtime.step(1.0f / 60.0f);
    }
    Time::setTimeScale(1e-6f);
    const engine::Image with = frame();
    emitter->setEnabled(false);
    const engine::Image without = frame();
    emitter->setEnabled(true);
    Time::setTimeScale(1.0f);
    Change change;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgb a = rgbOf(with.pixel(x, y));
        const Rgb b = rgbOf(without.pixel(x, y));
        if (std::abs(a.sum() - b.sum()) + std::abs((a.r - a.b) - (b.r - b.b)) <= 12) continue;
        ++change.pixels;
        change.r += static_cast<float>(a.r - b.r);
        change.g += static_cast<float>(a.g - b.g);
        change.b += static_cast<float>(a.b - b.b);
      }
    }
    if (change.pixels > 0) {
      change.r /= static_cast<float>(change.pixels);
      change.g /= static_cast<float>(change.pixels);
      change.b /= static_cast<float>(change.pixels);
    }
    return change;
  }

  void SetUp() override {
    GlGameSceneTest::SetUp();
    if (IsSkipped()) return;
    scenes::registerAll();
    runtime.start("city");
    for (int i = 0; i < 30; ++i) runtime.step(1.0f / 60.0f);
    follow = Camera::main()->gameObject().getComponent<VehicleCamera>().get();
    ASSERT_TRUE(follow && follow->target());
    GameObject smoke = GameObject::find("TyreSmoke");
    ASSERT_TRUE(smoke);
    emitter = smoke.getComponent<ParticleEmitter>().get();
    ASSERT_NE(emitter, nullptr);
  }

  VehicleCamera* follow = nullptr;
  ParticleEmitter* emitter = nullptr;
};

TEST_F(GlTyreSmokeTest, ASlideOnThePlazaRaisesSandDustAndOneOnTheRoadWhiteSmoke) {
  // Where the car starts, on the plaza; then a street east of it, sliding along it.
  const Change dust = slideAt({-100, 0, -105});
  const Change smoke = slideAt({-30, 0, -95});
  SCOPED_TRACE("dust " + std::to_string(dust.pixels) + ": " + std::to_string(dust.r) + " " + std::to_string(dust.g) +
               " " + std::to_string(dust.b));
  SCOPED_TRACE("smoke " + std::to_string(smoke.pixels) + ": " + std::to_string(smoke.r) + " " +
               std::to_string(smoke.g) + " " + std::to_string(smoke.b));
  // Both cover a fair part of the small frame behind the car.
  EXPECT_GT(dust.pixels, width * height / 40);
  EXPECT_GT(smoke.pixels, width * height / 40);
  // Dust browns the pale paving: blue goes most, red least.
  EXPECT_LT(dust.b, dust.r - 8);
  EXPECT_LT(dust.b, 0.0f);
  // Smoke lightens the dark road, alike in every channel: grey, not tinted.
  EXPECT_GT(smoke.r + smoke.g + smoke.b, 45.0f);
  EXPECT_NEAR(smoke.r, smoke.b, 10.0f);
  EXPECT_NEAR(smoke.g, smoke.b, 10.0f);
}

}  // namespace
}  // namespace cd::test
