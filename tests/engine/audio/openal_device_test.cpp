/*
 * Runs the audio system on real OpenAL devices that make no sound. One fixture uses the null
 * driver, which mixes in real time, and asks the device about the voices it holds. Another mixes
 * into memory on request, so the test can look at the samples themselves. A third case has no
 * device at all and checks that sources still keep time. Changes to a source reach the device when
 * a frame runs, so the tests step one before looking.
 */
#include "engine/audio/openal_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/system.h"
#include "engine/core/engine_fixture.h"
#include "platform/audio.h"

namespace cd {
namespace {

// rfind with position 0 matches only at the start of the line, and each match adds 1.
int warnings(const std::vector<std::string>& logs) {
  int n = 0;
  for (const std::string& line : logs) n += line.rfind("warning: ", 0) == 0;
  return n;
}

// OpenAL Soft's null driver: a real device that mixes into nothing, so tests never make a sound.
class OpenAlDeviceTest : public test::EngineTest {
 protected:
  // The set-up is here and not in a constructor because GTEST_SKIP can leave out the test body
  // from SetUp.
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::unique_ptr<engine::OpenAlDevice> opened = engine::OpenAlDevice::open();
    if (!opened) GTEST_SKIP() << "OpenAL Soft's null driver did not open: " << (logs.empty() ? "" : logs.back());
    // The raw pointer is taken before the move: the audio system owns the device from then on, and
    // the pointer is good only while that system lives.
    device = opened.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(opened));
  }

  AudioSource& source(const char* clip) {
    AudioSource& s = GameObject::create(clip).addComponent<AudioSource>();
    s.clip = clip;
    return s;
  }

  engine::OpenAlDevice* device = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
};

// The warning comes from opening the device, before any source exists. Tests that count warnings
// have to allow for it.
TEST_F(OpenAlDeviceTest, OpensWithOneWarningThatNothingIsHeard) {
  EXPECT_EQ(warnings(logs), 1);
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.front().find("no sound output"), std::string::npos) << logs.front();
}

TEST_F(OpenAlDeviceTest, PlaysPitchesPausesAndStopsASource) {
  AudioSource& engine = source("engine_on_throttle");
  engine.loop = true;
  engine.play();
  engine.pitch = 1.7f;
  engine.volume = 0.25f;
  frames(1);
  // Voices are looked up by the source's id, and the result is empty when the source has none.
  auto voice = device->voiceOf(engine.id());
  ASSERT_TRUE(voice);
  EXPECT_EQ(voice->clip, "engine_on_throttle");
  EXPECT_TRUE(voice->playing);
  EXPECT_FLOAT_EQ(voice->pitch, 1.7f);
  EXPECT_FLOAT_EQ(voice->volume, 0.25f);

  engine.pitch = 0.0f;  // OpenAL refuses 0: held at the lowest pitch instead
  frames(1);
  EXPECT_FLOAT_EQ(device->voiceOf(engine.id())->pitch, 0.05f);

  audio->setPaused(true);
  // Pausing shows at once, without a frame, unlike the changes of pitch and volume above.
  EXPECT_TRUE(device->voiceOf(engine.id())->paused);
  audio->setPaused(false);
  EXPECT_TRUE(device->voiceOf(engine.id())->playing);

  engine.stop();
  // The stopped source loses its voice in this frame; it is not kept as a silent one.
  frames(1);
  EXPECT_FALSE(device->voiceOf(engine.id()));
}

TEST_F(OpenAlDeviceTest, ThePlayersVolumesAreTheListenersAndTheVoicesGains) {
  // Puts the default volumes back on every way out of the test, including a failed ASSERT.
  struct Restore {
    ~Restore() { setAudioVolumes({}); }
  } restore;
  AudioSource& music = source("menu_music");
  music.group = AudioGroup::Music;
  music.loop = true;
  music.volume = 0.6f;
  music.play();
  AudioSource& engine = source("engine_on_throttle");
  engine.loop = true;
  engine.volume = 0.5f;
  engine.play();
  struct Case {
    AudioVolumes set;
    float listener, musicGain, engineGain;
  };
  // The listener takes the master volume, each voice its own volume times its group's. In the
  // second row 0.6 x 0.5 gives 0.3 for the music and 0.5 x 0.2 gives 0.1 for the engine. The
  // master is not multiplied into the voices.
  const Case cases[] = {
      {{1.0f, 1.0f, 1.0f}, 1.0f, 0.6f, 0.5f},
      {{0.5f, 0.5f, 0.2f}, 0.5f, 0.3f, 0.1f},
      {{1.0f, 0.0f, 1.0f}, 1.0f, 0.0f, 0.5f},
      {{2.0f, -1.0f, NAN}, 1.0f, 0.0f, 0.5f},  // held to 0..1; not a number counts as full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.master);
    setAudioVolumes(c.set);
    frames(1);
    EXPECT_FLOAT_EQ(device->listenerGain(), c.listener);
    ASSERT_TRUE(device->voiceOf(music.id()));
    EXPECT_FLOAT_EQ(device->voiceOf(music.id())->volume, c.musicGain);
    EXPECT_FLOAT_EQ(device->voiceOf(engine.id())->volume, c.engineGain);
  }
}

TEST_F(OpenAlDeviceTest, SourcesOnInactiveObjectsFallSilentAndOneShotsPlayOut) {
  AudioSource& music = source("menu_music");
  music.loop = true;
  music.play();
  frames(1);
  ASSERT_TRUE(device->voiceOf(music.id()));
  // Inactivity takes the voice away although the source was not stopped, and activity brings it
  // back without another play().
  music.gameObject().setActive(false);
  frames(1);
  EXPECT_FALSE(device->voiceOf(music.id()));
  music.gameObject().setActive(true);
  frames(1);
  EXPECT_TRUE(device->voiceOf(music.id())->playing);

  GameObject button = GameObject::create("Button");
  AudioSource& click = button.addComponent<AudioSource>();
  click.clip = "ui_click";
  click.playOneShot();
  // The button goes before the frame in which its click reaches the device, as when a click closes
  // its own menu.
  GameObject::destroy(button);
  frames(1);
  EXPECT_EQ(device->oneShotsSounding(), 1);
  // The click is 60 ms long; the null driver mixes in real time.
  for (int i = 0; i < 100 && device->oneShotsSounding() > 0; ++i) {
    // Waits up to half a second in steps of 5 ms and stops as soon as the click has ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(device->oneShotsSounding(), 0);
}

TEST_F(OpenAlDeviceTest, AnUnknownClipIsSilentWithOneWarning) {
  // Opening the device has already logged a warning, so only the increase is compared.
  const int before = warnings(logs);
  AudioSource& s = source("no_such_clip");
  s.play();
  s.playOneShot();
  // Two requests and three frames with the same unknown name must add a single warning.
  frames(3);
  EXPECT_FALSE(device->voiceOf(s.id()));
  EXPECT_EQ(warnings(logs), before + 1);
}

using NoAudioDeviceTest = test::EngineTest;

TEST_F(NoAudioDeviceTest, OneWarningAndTheGameRunsSilent) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  // No device has this name, so open() gives a null pointer and the system runs without one.
  engine::AudioSystem audio(engine::OpenAlDevice::open("no such device"));
  EXPECT_EQ(audio.device(), nullptr);
  AudioSource& s = GameObject::create("Music").addComponent<AudioSource>();
  s.play();
  s.playOneShot();
  frames(2, 0.1f);
  // Time still advances by two frames of 0.1 s, so game code that waits for a sound is not held
  // up.
  EXPECT_FLOAT_EQ(s.time(), 0.2f);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "warning: audio: sound device \"no such device\" could not be opened; the game plays silent");
}

}  // namespace
}  // namespace cd

namespace cd {
namespace {

// Mixing into memory: nothing sounds until render() asks, and then exactly that many frames.
class LoopbackDeviceTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // The same rate is used to turn seconds into frame counts in the test, where rate / 10 is a
    // tenth of a second.
    std::unique_ptr<engine::OpenAlDevice> opened = engine::OpenAlDevice::openLoopback(rate);
    if (!opened) GTEST_SKIP() << "OpenAL Soft cannot mix into memory here";
    device = opened.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(opened));
  }

  /// The peak of the next `count` stereo frames.
  int peakOfNext(std::size_t count) {
    // Stereo frames hold two samples each. Inside this function the name hides the fixture's
    // frames(), which steps the game.
    std::vector<std::int16_t> frames(2 * count, 0);
    EXPECT_TRUE(device->render(frames));
    int peak = 0;
    for (std::int16_t v : frames) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
  }

  static constexpr int rate = 44100;
  engine::OpenAlDevice* device = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
};

TEST_F(LoopbackDeviceTest, ASoundIsInTheFramesRenderedAfterItIsAskedFor) {
  // Unlike the null driver, opening this device must log no warning.
  EXPECT_TRUE(std::none_of(logs.begin(), logs.end(), [](const std::string& l) { return l.rfind("warning", 0) == 0; }));
  // Silence, but for the library's dither in the lowest bit.
  EXPECT_LE(peakOfNext(rate / 10), 1);
  AudioSource& chime = GameObject::create("Chime").addComponent<AudioSource>();
  chime.clip = "drift_banked";
  chime.playOneShot();
  // Hands the one-shot to the device. Without this frame the next render would still be silent.
  frames(1);
  EXPECT_GT(peakOfNext(rate / 10), 1000);
  // The clip lasts 0.8 s: rendered past its end, it has played out.
  peakOfNext(rate);
  EXPECT_EQ(device->oneShotsSounding(), 0);
}

TEST_F(OpenAlDeviceTest, ADeviceWithAnOutputOfItsOwnRendersNothingOnRequest) {
  // The sevens are marks: they must come back unchanged, so a refused request leaves the buffer
  // alone.
  std::vector<std::int16_t> frames{7, 7};
  EXPECT_FALSE(device->render(frames));
  EXPECT_EQ(frames, (std::vector<std::int16_t>{7, 7}));
}

}  // namespace
}  // namespace cd
