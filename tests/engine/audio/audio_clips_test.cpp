/*
 * Checks the generated sound clips as data, with no audio system or device. The clips are
 * synthesised once and shared by the tests, which compare names, lengths and looping with a table,
 * bound the loudness, and look for jumps where a clip starts, ends or wraps. The last test
 * synthesises them a second time and expects identical samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/audio/clips.h"

namespace cd::engine {
namespace {

// The static list lives until the program ends, so the pointers that clip() hands out stay valid.
const std::vector<AudioClip>& clips() {
  static const std::vector<AudioClip> all = synthesiseClips();
  return all;
}

const AudioClip* clip(const std::string& name) {
  for (const AudioClip& c : clips()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Samples are widened to int first, as the magnitude of -32768 does not fit in 16 bits.
int peak(const AudioClip& c) {
  int loudest = 0;
  for (std::int16_t s : c.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
  return loudest;
}

// The largest jump between neighbouring samples, used as the measure of what the clip itself
// already contains.
int steepestStep(const AudioClip& c) {
  int steepest = 0;
  for (std::size_t i = 1; i < c.samples.size(); ++i) {
    steepest = std::max(steepest, std::abs(c.samples[i] - c.samples[i - 1]));
  }
  return steepest;
}

TEST(AudioClipsTest, EveryClipTheScenesNameIsThereWithItsLengthAndLooping) {
  struct Case {
    const char* name;
    bool loops;
    float seconds;
  };
  const Case cases[] = {
      {"engine_on_throttle", true, 1.0f},
      {"engine_off_throttle", true, 1.0f},
      {"skid", true, 1.0f},
      {"menu_music", true, 4.0f},
      {"crash", false, 0.9f},
      {"coin", false, 0.45f},
      {"clock_tick", false, 0.6f},
      {"ui_click", false, 0.06f},
      {"crowd_cheer", false, 1.6f},
      {"crowd_applause", false, 1.6f},
      {"crowd_whistle", false, 0.9f},
      {"drift_banked", false, 0.8f},
      {"combo_lost", false, 0.55f},
  };
  // Together with the lookups below, this also catches a clip that the table does not list.
  EXPECT_EQ(clips().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip* found = clip(c.name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->loops, c.loops);
    // The length may be off by about one sample, from rounding seconds to whole samples.
    EXPECT_NEAR(found->length(), c.seconds, 1.0f / AudioClip::sampleRate);
  }
}

TEST(AudioClipsTest, ClipsAreLoudWithoutClippingAndLoopsWrapWithoutAClick) {
  for (const AudioClip& c : clips()) {
    SCOPED_TRACE(c.name);
    const int loudest = peak(c);
    // The peak has to lie above 10922 and below 31128 of the 32767 a sample can hold.
    EXPECT_GT(loudest, 32767 / 3);
    EXPECT_LT(loudest, 32767 * 95 / 100);
    // A loop plays its first sample straight after its last, so this step must be no steeper than
    // one inside the clip.
    const int wrap = std::abs(c.samples.front() - c.samples.back());
    if (c.loops) {
      EXPECT_LE(wrap, steepestStep(c));
    } else {
      // One-shots start and end at silence.
      EXPECT_LT(std::abs(c.samples.back()), 330);
      EXPECT_LT(std::abs(c.samples.front()), 330);
    }
  }
}

TEST(AudioClipsTest, SynthesisIsDeterministic) {
  const std::vector<AudioClip> again = synthesiseClips();
  ASSERT_EQ(again.size(), clips().size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(again[i].name);
    EXPECT_EQ(again[i].samples, clips()[i].samples);
  }
}

}  // namespace
}  // namespace cd::engine
