/*
 * Checks the time that playing sources keep in an audio system without a device. The fixture
 * starts sources and the tests step frames of 0.1 s, then compare each source's time while the
 * game is frozen, an object is inactive or the system is paused.
 */
#include <gtest/gtest.h>

#include "engine/audio_system.h"
#include "engine_fixture.h"
#include "platform/audio.h"

namespace cd {
namespace {

class AudioSystemTest : public test::EngineTest {
 protected:
  AudioSource& playing(GameObject o) {
    AudioSource& s = o.addComponent<AudioSource>();
    s.play();
    return s;
  }
  engine::AudioSystem audio;
};

TEST_F(AudioSystemTest, SourcesKeepUnscaledTimeAndHoldTheirPlaceWhileTheirObjectIsInactive) {
  GameObject parent = GameObject::create("parent");
  GameObject child = GameObject::create("child");
  child.setParent(parent);
  AudioSource& own = playing(parent);
  AudioSource& childs = playing(child);
  Time::setTimeScale(0.0f);  // a paused game still plays its music
  // Sources ignore the time scale, so three frames still add 0.3 s.
  frames(3, 0.1f);
  EXPECT_NEAR(own.time(), 0.3f, 1e-5f);

  parent.setActive(false);
  // These frames add nothing to either source; the child's is held through its parent.
  frames(3, 0.1f);
  EXPECT_NEAR(own.time(), 0.3f, 1e-5f);
  EXPECT_NEAR(childs.time(), 0.3f, 1e-5f);
  EXPECT_TRUE(own.isPlaying());

  parent.setActive(true);
  frames(1, 0.1f);
  EXPECT_NEAR(own.time(), 0.4f, 1e-5f);
  EXPECT_NEAR(childs.time(), 0.4f, 1e-5f);
}

TEST_F(AudioSystemTest, PausedSourcesHoldTheirPlaceAndCarryOnWhereTheyWere) {
  AudioSource& s = playing(GameObject::create("music"));
  frames(2, 0.1f);
  audio.setPaused(true);
  frames(3, 0.1f);
  EXPECT_NEAR(s.time(), 0.2f, 1e-5f);
  EXPECT_TRUE(s.isPlaying());
  audio.setPaused(false);
  // Resumes from 0.2, so the three paused frames are not caught up.
  frames(1, 0.1f);
  EXPECT_NEAR(s.time(), 0.3f, 1e-5f);
}

}  // namespace
}  // namespace cd
