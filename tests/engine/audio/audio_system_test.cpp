/*
 * Checks how the audio system keeps the time of its sources and what it tells its device each
 * frame. The first fixture has no device and reads time from the sources themselves. The second
 * hands the system a recording device, which notes one entry per frame with the listener, the
 * sources and the one-shots, as well as each pause. Tests set up sources, step frames and then
 * read those notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/system.h"
#include "engine/core/engine_fixture.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "support/recording_audio_device.h"

namespace cd {
namespace {

class AudioSystemTest : public test::EngineTest {
 protected:
  // Starts the source without a clip, which is enough for its time to run.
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
  // Three frames of 0.1 s reach 0.3 although the time scale is 0, so the sources run on unscaled
  // time.
  frames(3, 0.1f);
  EXPECT_NEAR(own.time(), 0.3f, 1e-5f);

  // The child is inactive only through its parent, and its source has to hold still all the same.
  parent.setActive(false);
  frames(3, 0.1f);
  EXPECT_NEAR(own.time(), 0.3f, 1e-5f);
  EXPECT_NEAR(childs.time(), 0.3f, 1e-5f);
  // Still counts as playing, which is why the time goes on from 0.3 to 0.4 without another play().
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
  // Frames go on during the pause but must add nothing: 0.2 stays 0.2, then one more frame gives
  // 0.3.
  frames(3, 0.1f);
  EXPECT_NEAR(s.time(), 0.2f, 1e-5f);
  EXPECT_TRUE(s.isPlaying());
  audio.setPaused(false);
  frames(1, 0.1f);
  EXPECT_NEAR(s.time(), 0.3f, 1e-5f);
}

class AudioDeviceFeedTest : public test::EngineTest {
 protected:
  // Declared before the audio system and so destroyed after it, which keeps the record alive as
  // long as the device that writes to it.
  test::HeardAudio heard;
  std::vector<test::HeardAudio::Frame>& told = heard.frames;
  engine::AudioSystem audio{std::make_unique<test::RecordingAudioDevice>(heard)};
};

TEST_F(AudioDeviceFeedTest, TheDeviceHearsPlayingSourcesOnActiveObjectsFromTheMainCamera) {
  GameObject eye = GameObject::create("Eye");
  eye.setTag(Camera::mainTag);
  eye.addComponent<Camera>();
  eye.setPosition({1.0f, 2.0f, 3.0f});
  GameObject car = GameObject::create("Car");
  car.setPosition({10.0f, 0.0f, 5.0f});
  AudioSource& engine = car.addComponent<AudioSource>();
  engine.clip = "engine_on_throttle";
  engine.spatial = true;
  engine.loop = true;
  engine.pitch = 1.5f;
  engine.play();
  GameObject music = GameObject::create("Music");
  music.setPosition({99.0f, 0.0f, 0.0f});
  // Never started, yet it is still reported to the device, with playing false.
  AudioSource& tune = music.addComponent<AudioSource>();
  tune.clip = "menu_music";
  GameObject off = GameObject::create("Off");
  off.addComponent<AudioSource>().clip = "skid";
  off.setActive(false);

  frames(1);
  ASSERT_EQ(told.size(), 1u);
  const test::HeardAudio::Frame& f = told.back();
  EXPECT_NEAR(f.listener.position.y, 2.0f, 1e-6f);
  ASSERT_EQ(f.sources.size(), 2u);  // the inactive object's source is left out
  EXPECT_EQ(f.clips[0], "engine_on_throttle");
  EXPECT_TRUE(f.sources[0].playing);
  EXPECT_TRUE(f.sources[0].loop);
  EXPECT_EQ(f.sources[0].plays, 1u);
  EXPECT_FLOAT_EQ(f.sources[0].pitch, 1.5f);
  EXPECT_FLOAT_EQ(f.sources[0].position.x, 10.0f);
  EXPECT_FALSE(f.sources[1].playing);
  // The value is 0 although the camera stands at x = 1 and the music at 99, so it is an offset
  // from the listener and not a place in the world.
  EXPECT_FLOAT_EQ(f.sources[1].position.x, 0.0f);  // not spatial: heard at the listener

  // Playing again restarts the source. The count of plays goes to 2, which tells the device of the
  // restart, and the time is one frame, 1/60 s, instead of two.
  engine.play();
  frames(1);
  EXPECT_EQ(told.back().sources[0].plays, 2u);
  EXPECT_FLOAT_EQ(told.back().sources[0].time, 1.0f / 60.0f);
}

TEST_F(AudioDeviceFeedTest, OneShotsAreToldOnceAndOutliveTheirSource) {
  GameObject coin = GameObject::create("Coin");
  coin.setPosition({4.0f, 0.0f, 0.0f});
  AudioSource& chime = coin.addComponent<AudioSource>();
  chime.clip = "coin";
  chime.spatial = true;
  chime.volume = 0.5f;
  chime.playOneShot();
  // The coin is destroyed before any frame has run, so its sound must already hold the clip, place
  // and volume it needs.
  GameObject::destroy(coin);
  audio.playInterfaceSound("ui_click");

  frames(2);
  ASSERT_EQ(told.size(), 2u);
  ASSERT_EQ(told[0].oneShots.size(), 2u);
  EXPECT_EQ(told[0].oneShots[0].clip, "coin");
  EXPECT_TRUE(told[0].oneShots[0].spatial);
  EXPECT_FLOAT_EQ(told[0].oneShots[0].position.x, 4.0f);
  EXPECT_FLOAT_EQ(told[0].oneShots[0].volume, 0.5f);
  EXPECT_EQ(told[0].oneShots[1].clip, "ui_click");
  EXPECT_FALSE(told[0].oneShots[1].spatial);
  // The second frame has neither the destroyed source nor the one-shots, which were told in the
  // first.
  EXPECT_TRUE(told[1].sources.empty());
  EXPECT_TRUE(told[1].oneShots.empty());
}

TEST_F(AudioDeviceFeedTest, OneShotsAndTheInterfaceFollowTheirGroupsVolume) {
  // The volumes are set through a free function and outlast the test. The destructor resets them
  // even when an ASSERT returns early.
  struct Restore {
    ~Restore() { setAudioVolumes({}); }
  } restore;
  setAudioVolumes({0.8f, 0.25f, 0.5f});
  AudioSource& sting = GameObject::create("Sting").addComponent<AudioSource>();
  sting.clip = "menu_music";
  sting.group = AudioGroup::Music;
  sting.playOneShot();
  AudioSource& chime = GameObject::create("Chime").addComponent<AudioSource>();
  chime.clip = "coin";
  chime.volume = 0.5f;
  chime.playOneShot();
  audio.playInterfaceSound("ui_click", 0.6f);
  frames(1);
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(told[0].oneShots.size(), 3u);
  // Each volume is the sound's own times its group's: 1 x 0.25 for the music, 0.5 x 0.5 for the
  // coin and 0.6 x 0.5 for the interface.
  EXPECT_FLOAT_EQ(told[0].oneShots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(told[0].oneShots[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(told[0].oneShots[2].volume, 0.3f);
  // The master volume is the listener's, over all of them.
  EXPECT_FLOAT_EQ(told[0].listener.gain, 0.8f);
}

TEST_F(AudioDeviceFeedTest, PausingReachesTheDevice) {
  // Both calls are noted without a frame in between, so a pause does not wait for the next update.
  audio.setPaused(true);
  audio.setPaused(false);
  EXPECT_EQ(heard.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace cd
