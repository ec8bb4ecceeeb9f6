// Runs mixed into a WAV with --sound-out and heard back from the samples: what the car and the
// race say they play at each moment is what the file holds then. The file's clock is the run's,
// so a dump after frame N speaks for the samples up to N / 60 s, and an event's time for its frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "scripted_dumps.h"
#include "sound_samples.h"

namespace cd::test {
namespace {

constexpr int framesPerSecond = 60;
constexpr double frameSeconds = 1.0 / framesPerSecond;

/// A scripted run with its mix in a WAV and its event stream.
struct HeardRun {
  DumpedRun run;
  SoundSamples sound;
  std::vector<nlohmann::json> events;

  /// When script line `line` was done (an `until-` line: the frame its condition held).
  double lineTime(int line) const {
    for (const auto& e : events) {
      if (e["event"] == "script" && e["line"] == line) return e["time"];
    }
    ADD_FAILURE() << "script line " << line << " never ran";
    return 0.0;
  }
};

HeardRun hear(const std::filesystem::path& dir, const std::string& script, const std::string& arguments) {
  const auto wav = dir / "run.wav";
  const auto events = dir / "events.jsonl";
  HeardRun h;
  h.run = runScripted(dir / "script.txt", script,
                      arguments + " --sound-out " + wav.string() + " --events " + events.string() + " --data-dir " +
                          (dir / "data").string());
  h.sound = readWav(wav);
  std::ifstream lines(events);
  for (std::string l; std::getline(lines, l);) h.events.push_back(nlohmann::json::parse(l));
  return h;
}

// The proving ground: idle, full throttle from rest (the wheels spin, then grip as the revs
// climb to the limiter), a handbrake slide at full lock, then coasting straight until all grip.
struct DrivenMoment {
  double time;
  double pitch;  // of the engine's sources
  double skid;   // the squeal's volume
};

class ProvingGroundSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto dir = std::filesystem::path(CITYDRIFT_TEST_TMP) / "sound_out_proving_ground";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string script;
    int frame = 0;
    std::vector<double> times;
    const auto input = [&](const char* line) {
      script += line;
      ++frame;
    };
    const auto dumps = [&](int count) {
      for (int i = 0; i < count; ++i) {
        script += "frames 6\ndump\n";
        frame += 6;
        times.push_back(frame * frameSeconds);
      }
    };
    dumps(5);
    input("axis Vertical 1\n");
    dumps(30);
    input("key down Space\n");
    input("axis Horizontal 1\n");
    dumps(10);
    input("key up Space\n");
    input("axis Horizontal 0\n");
    input("axis Vertical 0\n");
    dumps(20);
    run_ = new HeardRun(hear(dir, script, "--scene proving_ground --seed 1"));
    ASSERT_EQ(run_->run.exitCode, 0) << run_->run.err;
    ASSERT_EQ(run_->sound.problem, "");
    ASSERT_EQ(run_->run.dumps.size(), times.size());
    moments_ = new std::vector<DrivenMoment>;
    for (std::size_t i = 0; i < times.size(); ++i) {
      moments_->push_back({times[i], run_->run.object(i, "EngineOnThrottle")["audio"]["pitch"],
                           run_->run.object(i, "SkidSound")["audio"]["volume"]});
    }
  }
  static void TearDownTestSuite() {
    delete run_;
    delete moments_;
  }

  static HeardRun* run_;
  static std::vector<DrivenMoment>* moments_;
};

HeardRun* ProvingGroundSoundTest::run_ = nullptr;
std::vector<DrivenMoment>* ProvingGroundSoundTest::moments_ = nullptr;

TEST_F(ProvingGroundSoundTest, TheFileLastsAsLongAsTheRunInStereo) {
  ASSERT_NE(run_, nullptr);
  EXPECT_EQ(run_->sound.sampleRate, 44100);
  EXPECT_EQ(run_->sound.channels, 2);
  // 5 + 30 + 10 + 20 dumps of 6 frames, and 6 input lines of one frame each.
  EXPECT_EQ(run_->sound.mono.size(), 396u * 44100u / framesPerSecond);
}

// Only the squeal has partials from 3 to 4.5 kHz; the engine's highest lie below 2.9 kHz.
double squealBand(const SoundSamples& s, double endingAt) {
  return bandPower(window(s, endingAt - 0.05, 0.05), 3000.0, 4500.0, 20.0);
}

TEST_F(ProvingGroundSoundTest, TheSquealSoundsWhileTheWheelsSlideAndStopsOnceTheyGrip) {
  ASSERT_NE(moments_, nullptr);
  std::vector<double> sliding;
  std::vector<double> gripping;
  double lastGrip = 0.0;
  // A moment counts when the dump before it said the same: its whole window is one or the other.
  for (std::size_t i = 1; i < moments_->size(); ++i) {
    const DrivenMoment& before = (*moments_)[i - 1];
    const DrivenMoment& now = (*moments_)[i];
    const double band = squealBand(run_->sound, now.time);
    if (before.skid >= 0.9 && now.skid >= 0.9) sliding.push_back(band);
    if (before.skid == 0.0 && now.skid == 0.0) {
      gripping.push_back(band);
      lastGrip = now.time;
    }
  }
  // The run has both, and grips last: the squeal must stop, not only start.
  ASSERT_GE(sliding.size(), 20u);
  ASSERT_GE(gripping.size(), 8u);
  EXPECT_EQ(lastGrip, moments_->back().time);
  const double quietestSlide = *std::min_element(sliding.begin(), sliding.end());
  const double loudestGrip = *std::max_element(gripping.begin(), gripping.end());
  EXPECT_GT(quietestSlide, 1e-3);
  EXPECT_LT(loudestGrip * 100.0, quietestSlide);
}

TEST_F(ProvingGroundSoundTest, TheEngineNoteIsPitchedByTheRevs) {
  ASSERT_NE(moments_, nullptr);
  // The note is 80 Hz at pitch 1. Each window is the 93 ms before a dump, heard against the
  // pitch halfway through it; a jump (the handbrake stalls the revs) leaves no pitch to hear.
  constexpr double windowSeconds = 4096.0 / 44100.0;
  double lowest = 1e9;
  double highest = 0.0;
  int heardMoments = 0;
  for (std::size_t i = 1; i < moments_->size(); ++i) {
    const DrivenMoment& before = (*moments_)[i - 1];
    const DrivenMoment& now = (*moments_)[i];
    if (std::abs(now.pitch - before.pitch) > 0.1 * now.pitch) continue;
    const double expected = 80.0 * (before.pitch + now.pitch) / 2.0;
    const double heard = fundamental(window(run_->sound, now.time - windowSeconds, windowSeconds), 40.0, 200.0);
    EXPECT_NEAR(heard, expected, 0.05 * expected) << "at " << now.time << " s";
    lowest = std::min(lowest, heard);
    highest = std::max(highest, heard);
    ++heardMoments;
  }
  EXPECT_GE(heardMoments, 55);
  // From idle to the limiter: the note more than triples.
  EXPECT_LT(lowest, 52.0);
  EXPECT_GT(highest, 155.0);
}

// A one-shot asked for in a frame starts at that frame's first sample.
double onsetOf(const HeardRun& h, int line) { return h.lineTime(line) - frameSeconds; }

// The bank chime's four notes, 60 ms apart.
constexpr double chimeNotes[] = {1046.50, 1318.51, 1567.98, 2093.00};
constexpr double chimeStep = 0.06;

/// Each note's level in the 50 ms from its entry, of a chime that starts at onset.
std::vector<double> chimeLevels(const SoundSamples& s, double onset) {
  std::vector<double> levels;
  for (int n = 0; n < 4; ++n) levels.push_back(toneLevel(window(s, onset + chimeStep * n, 0.05), chimeNotes[n]));
  return levels;
}

constexpr const char* bankScript = "until-active Label_Banked true 30\nwait 0.5\n";
constexpr const char* bankArguments = "--scene city --seed 1 --autopilot --ads nofill";

TEST(SoundOutRunTest, ABankRingsItsRisingArpeggio) {
  const HeardRun h = hear(freshTestFolder("sound_out_run"), bankScript, bankArguments);
  ASSERT_EQ(h.run.exitCode, 0) << h.run.err;
  ASSERT_EQ(h.sound.problem, "");
  const double onset = onsetOf(h, 1);
  const std::vector<double> levels = chimeLevels(h.sound, onset);
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(chimeNotes[n]);
    const double before = toneLevel(window(h.sound, onset - 0.05, 0.05), chimeNotes[n]);
    EXPECT_GT(levels[n], 0.05);
    EXPECT_GT(levels[n], 5.0 * before);
    if (n > 0) {
      const double early = toneLevel(window(h.sound, onset + chimeStep * (n - 1) - 0.02, 0.05), chimeNotes[n]);
      EXPECT_GT(levels[n], 3.0 * early) << "a note sounds before its turn";
    }
  }

  // Mixed at the run's pace, not the wall clock's: the same run gives the same file and stream.
  const HeardRun again = hear(freshTestFolder("sound_out_again"), bankScript, bankArguments);
  EXPECT_TRUE(again.sound.mono == h.sound.mono);
  EXPECT_EQ(again.events, h.events);
}

TEST(SoundOutRunTest, TheEffectsVolumeScalesWhatTheCarAndTheRaceSound) {
  // The same race as at full volume, after the options set the effects to a half.
  const auto dir = freshTestFolder("sound_out_half_effects");
  const DumpedRun set = runScripted(dir / "options.txt",
                                    "until-scene menu\nclick Button_Options\nslider Slider_EffectsVolume 0.5\n"
                                    "click Button_OptionsBack\nframes 2\n",
                                    "--data-dir " + (dir / "data").string());
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const HeardRun half = hear(dir, bankScript, bankArguments);
  const HeardRun full = hear(freshTestFolder("sound_out_full_effects"), bankScript, bankArguments);
  ASSERT_EQ(half.sound.problem, "");
  ASSERT_EQ(full.sound.problem, "");
  // The volume is presentation: the race and its stream of events are the same.
  ASSERT_EQ(onsetOf(half, 1), onsetOf(full, 1));
  const std::vector<double> halfChime = chimeLevels(half.sound, onsetOf(half, 1));
  const std::vector<double> fullChime = chimeLevels(full.sound, onsetOf(full, 1));
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(chimeNotes[n]);
    EXPECT_NEAR(halfChime[n] / fullChime[n], 0.5, 0.05);
  }
  // The engine's note over the second before the bank, whatever it was doing.
  const double at = onsetOf(full, 1) - 1.0;
  const double halfEngine = std::sqrt(bandPower(window(half.sound, at, 0.5), 40.0, 400.0, 5.0));
  const double fullEngine = std::sqrt(bandPower(window(full.sound, at, 0.5), 40.0, 400.0, 5.0));
  ASSERT_GT(fullEngine, 0.0);
  EXPECT_NEAR(halfEngine / fullEngine, 0.5, 0.05);
}

TEST(SoundOutRunTest, ALostComboBuzzesDownward) {
  const auto dir = freshTestFolder("sound_out_run");
  // From the start plaza north at full throttle, a handbrake flick into a slide, then on into
  // the building ahead while the points are still pending.
  const HeardRun h = hear(dir,
                          "axis Vertical 1\nwait 5\nkey down Space\naxis Horizontal 1\nwait 0.4\nkey up Space\n"
                          "axis Horizontal 0\nuntil-active Label_ComboLost true 4\nwait 0.5\n",
                          "--scene city --seed 1 --ads nofill");
  ASSERT_EQ(h.run.exitCode, 0) << h.run.err;
  ASSERT_EQ(h.sound.problem, "");
  const double onset = onsetOf(h, 8);
  // Its note falls from 330 Hz to 180 Hz over 0.4 s.
  const auto noteAt = [](double t) { return 330.0 - 150.0 * std::min(1.0, t / 0.4); };
  const double before = toneLevel(window(h.sound, onset - 0.05, 0.05), noteAt(0.025));
  const double start = toneLevel(window(h.sound, onset, 0.05), noteAt(0.025));
  EXPECT_GT(start, 0.1);
  EXPECT_GT(start, 4.0 * before);
  for (double t = 0.0; t < 0.35; t += 0.05) {
    const double expected = noteAt(t + 0.025);
    EXPECT_NEAR(fundamental(window(h.sound, onset + t, 0.05), 150.0, 400.0), expected, 0.06 * expected) << t << " s in";
  }
}

}  // namespace
}  // namespace cd::test
