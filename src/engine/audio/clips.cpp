/*
 * Synthesises sounds in memory instead of loading them. Each maker layers sines, gliding tones or
 * seeded noise into a float wave of fixed length and hands it to finish, which fades one-shots,
 * scales to a chosen peak and converts to 16 bits. Because of that scaling, levels inside a maker
 * matter only relative to one another. Looping clips rely on partials that complete whole cycles,
 * or on notes written round the end of the wave.
 */
#include "engine/audio/clips.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace cd::engine {

namespace {

constexpr double rate = AudioClip::sampleRate;
constexpr double twoPi = 6.283185307179586;

using Wave = std::vector<float>;

// Our own generator: the standard distributions differ between library versions.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  /// Uniform in [-1, 1).
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    // Dropping the weak low 8 bits leaves 24, which a float holds exactly: 0 gives -1, 8388608
    // gives 0 and 16777215 gives just under 1.
    return static_cast<float>(state_ >> 8) * (1.0f / 8388608.0f) - 1.0f;
  }
  /// Uniform in [low, high).
  float between(float low, float high) { return low + (next() + 1.0f) * 0.5f * (high - low); }

 private:
  std::uint32_t state_;
};

Wave silence(double seconds) { return Wave(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0f); }

std::size_t at(double seconds) { return static_cast<std::size_t>(std::lround(seconds * rate)); }
double secondsOf(std::size_t sample) { return static_cast<double>(sample) / rate; }

// Adds a sine from sample `from` for `count` samples, gain(t) over seconds since its start.
// Written around the end of the wave, so a loop's tail carries on into its head; a rotation
// instead of a sine per sample keeps start-up quick.
template <class Gain>
void addSine(Wave& w, std::size_t from, std::size_t count, double freq, double phase, Gain gain) {
  const double step = twoPi * freq / rate;
  const double c = std::cos(step);
  const double s = std::sin(step);
  double re = std::cos(phase);
  double im = std::sin(phase);
  for (std::size_t i = 0; i < count; ++i) {
    // The gain's time counts from the note's own start, not the wave's. The wave must not be
    // empty. In a 4 second loop, a 0.6 second note begun at 3.75 fills the last 0.25 seconds and
    // the first 0.35.
    w[(from + i) % w.size()] += static_cast<float>(im * gain(secondsOf(i)));
    // (re, im) is a unit vector turned by one step a sample, im being the sine. The new im needs
    // the old re, so nextRe waits until im is done.
    const double nextRe = re * c - im * s;
    im = re * s + im * c;
    re = nextRe;
  }
}

// A sine whose frequency moves: freq(t) in Hz over seconds since its start. The frequency
// moves slowly, so one sine and cosine a block of samples is enough.
template <class Freq, class Gain>
void addGlide(Wave& w, std::size_t from, std::size_t count, Freq freq, Gain gain) {
  constexpr std::size_t block = 16;
  double re = 1.0;
  double im = 0.0;
  double c = 1.0;
  double s = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = secondsOf(i);
    if (i % block == 0) {
      // Taking the frequency at the middle of the 16-sample block (about 0.7 ms) evens out the
      // error of holding it still. re and im carry on, so the phase does not jump between blocks.
      const double step = twoPi * freq(t + secondsOf(block) / 2.0) / rate;
      c = std::cos(step);
      s = std::sin(step);
    }
    w[(from + i) % w.size()] += static_cast<float>(im * gain(t));
    const double nextRe = re * c - im * s;
    im = re * s + im * c;
    re = nextRe;
  }
}

// Rises in a straight line over `attack` seconds, which must be above zero, while falling
// exponentially: decay(0.8, 9.0) is 0 at the start and about 0.33 after 0.1 seconds.
auto decay(double amplitude, double perSecond, double attack = 0.003) {
  return [=](double t) { return amplitude * std::min(1.0, t / attack) * std::exp(-perSecond * t); };
}

// Starts and ends a one-shot at silence, so it never clicks on or off.
void fadeEnds(Wave& w) {
  // Capping at the wave's size keeps a very short or empty wave in range. Both ramps start at i =
  // 0, so the first and last samples become exactly zero.
  const std::size_t in = std::min(w.size(), at(0.001));
  const std::size_t out = std::min(w.size(), at(0.01));
  for (std::size_t i = 0; i < in; ++i) w[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) w[w.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

// A one-pole low-pass over the whole wave.
void lowPass(Wave& w, double cutoff) {
  // k is the share of the gap to the input closed per sample: a cutoff of 1800 Hz gives about
  // 0.40, and a lower cutoff gives a smaller k and a duller sound.
  const float k = static_cast<float>(1.0 - std::exp(-twoPi * cutoff / rate));
  float y = 0.0f;
  for (float& x : w) x = y += k * (x - y);
}

// The peak is measured after the fades, so the loudest surviving sample lands on `peak`, a
// fraction of full scale that must not exceed 1: 0.9 gives 29490, inside 16 bits.
AudioClip finish(std::string name, bool loops, Wave w, float peak) {
  if (!loops) fadeEnds(w);
  float loudest = 0.0f;
  for (float x : w) loudest = std::max(loudest, std::fabs(x));
  // An entirely silent wave stays silent instead of dividing by zero.
  const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
  AudioClip clip{std::move(name), loops, {}};
  clip.samples.reserve(w.size());
  for (float x : w) clip.samples.push_back(static_cast<std::int16_t>(std::lround(x * scale * 32767.0f)));
  return clip;
}

// One second of an engine note at 80 Hz with its harmonics, beating at the firing rate.
// Whole-hertz partials over a one-second loop wrap exactly.
Wave engineNote(double brightness, int harmonics, std::uint32_t seed) {
  // A higher `brightness` sounds duller, because partial k has amplitude 1 / k^brightness: at 0.7
  // the 14th keeps about 0.16, at 1.6 the 6th only about 0.06.
  Noise noise(seed);
  Wave w = silence(1.0);
  for (int k = 1; k <= harmonics; ++k) {
    addSine(w, 0, w.size(), 80.0 * k, noise.between(0.0f, 6.28f),
            [a = 1.0 / std::pow(k, brightness)](double) { return a; });
  }
  for (std::size_t i = 0; i < w.size(); ++i)
    w[i] *= static_cast<float>(1.0 + 0.35 * std::sin(twoPi * 40.0 * secondsOf(i)));
  for (int p = 0; p < 24; ++p) {
    addSine(w, 0, w.size(), std::round(noise.between(120.0f, 1400.0f)), noise.between(0.0f, 6.28f),
            [](double) { return 0.04; });
  }
  return w;
}

// The wobbles run at 6 and 3 Hz, whole cycles in the one-second loop, so frequency and gain meet
// at the seam and the glides average 950 and 1900 turns.
AudioClip skid() {
  Noise noise(7);
  Wave w = silence(1.0);
  // A tyre's squeal: a wavering tone over a band of hiss.
  addGlide(
      w, 0, w.size(), [](double t) { return 950.0 + 40.0 * std::cos(twoPi * 6.0 * t); },
      [](double t) { return 0.6 + 0.2 * std::sin(twoPi * 3.0 * t); });
  addGlide(
      w, 0, w.size(), [](double t) { return 1900.0 + 80.0 * std::cos(twoPi * 6.0 * t); }, [](double) { return 0.15; });
  // Random whole-hertz sines stand in for noise here: plain noise would not join up at the loop's
  // seam.
  for (int p = 0; p < 48; ++p) {
    addSine(w, 0, w.size(), std::round(noise.between(1000.0f, 4500.0f)), noise.between(0.0f, 6.28f),
            [](double) { return 0.05; });
  }
  return finish("skid", true, w, 0.7f);
}

AudioClip crash() {
  Noise noise(11);
  Wave w = silence(0.9);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = noise.next() * static_cast<float>(std::exp(-6.0 * secondsOf(i)));
  // Filtered before the low thump and the ringing partials go in, so it dulls the noise alone.
  lowPass(w, 2500.0);
  addGlide(
      w, 0, w.size(), [](double t) { return 40.0 + 50.0 * std::exp(-10.0 * t); }, decay(0.8, 9.0));
  for (int p = 0; p < 8; ++p) {
    addSine(w, 0, w.size(), noise.between(400.0f, 3200.0f), 0.0, decay(0.12, noise.between(6.0f, 14.0f)));
  }
  return finish("crash", false, w, 0.9f);
}

AudioClip coin() {
  Wave w = silence(0.45);
  const std::size_t jump = at(0.08);
  addSine(w, 0, jump, 987.77, 0.0, decay(0.6, 8.0));
  addSine(w, jump, w.size() - jump, 1318.51, 0.0, decay(0.7, 7.0));
  addSine(w, jump, w.size() - jump, 2637.02, 0.0, decay(0.15, 12.0));
  return finish("coin", false, w, 0.7f);
}

AudioClip clockTick() {
  Noise noise(13);
  Wave w = silence(0.6);
  // Two ticks, then the bell at 0.28. At 120 per second the 40 ms tone has fallen below 1% by its
  // end, hence also the shorter attack.
  for (double tick : {0.0, 0.14}) {
    const std::size_t from = at(tick);
    for (std::size_t i = 0; i < at(0.006); ++i) w[from + i] += noise.next() * 0.5f;
    addSine(w, from, at(0.04), tick == 0.0 ? 3200.0 : 2700.0, 0.0, decay(0.5, 120.0, 0.0005));
  }
  const std::size_t bell = at(0.28);
  addSine(w, bell, w.size() - bell, 1760.0, 0.0, decay(0.5, 9.0));
  addSine(w, bell, w.size() - bell, 2640.0, 0.0, decay(0.2, 14.0));
  addSine(w, bell, w.size() - bell, 4400.0, 0.0, decay(0.08, 20.0));
  return finish("clock_tick", false, w, 0.6f);
}

AudioClip uiClick() {
  Noise noise(17);
  Wave w = silence(0.06);
  for (std::size_t i = 0; i < at(0.002); ++i) w[i] += noise.next() * 0.3f;
  addSine(w, 0, w.size(), 1500.0, 0.0, decay(0.8, 90.0, 0.0005));
  return finish("ui_click", false, w, 0.5f);
}

AudioClip crowdCheer() {
  Noise noise(19);
  Wave w = silence(1.6);
  auto swell = [length = 1.6](double t) { return std::min(1.0, t / 0.25) * std::min(1.0, (length - t) / 0.5); };
  // The hiss has its own wave so that the low-pass runs before the swell and leaves the voices
  // untouched.
  Wave hiss = silence(1.6);
  for (std::size_t i = 0; i < hiss.size(); ++i) hiss[i] = noise.next();
  lowPass(hiss, 1800.0);
  for (std::size_t i = 0; i < w.size(); ++i) w[i] = hiss[i] * static_cast<float>(swell(secondsOf(i)));
  for (int v = 0; v < 10; ++v) {
    const double base = noise.between(280.0f, 620.0f);
    const double rise = noise.between(20.0f, 120.0f);
    const double wobble = noise.between(4.0f, 7.0f);
    addGlide(
        w, 0, w.size(), [=](double t) { return base + rise * std::min(1.0, t) + 6.0 * std::sin(twoPi * wobble * t); },
        [&swell](double t) { return 0.06 * swell(t); });
  }
  return finish("crowd_cheer", false, w, 0.7f);
}

AudioClip crowdApplause() {
  Noise noise(23);
  Wave w = silence(1.6);
  for (int c = 0; c < 420; ++c) {
    // Starts go no later than 1.5 seconds and a clap lasts 8 ms, so from + i stays inside the 1.6
    // second wave without wrapping.
    const std::size_t from = at(noise.between(0.0f, 1.5f));
    const float loud = noise.between(0.2f, 1.0f);
    const std::size_t n = at(0.008);
    for (std::size_t i = 0; i < n; ++i) {
      w[from + i] += noise.next() * loud * static_cast<float>(std::exp(-600.0 * secondsOf(i)));
    }
  }
  for (std::size_t i = 0; i < w.size(); ++i) w[i] *= static_cast<float>(std::min(1.0, (1.6 - secondsOf(i)) / 0.6));
  return finish("crowd_applause", false, w, 0.7f);
}

AudioClip crowdWhistle() {
  Wave w = silence(0.9);
  const auto shape = [](double length) {
    return [length](double t) { return 0.6 * std::min(1.0, t / 0.02) * std::min(1.0, (length - t) / 0.05); };
  };
  // Sweeps from 1200 to 2600 Hz. The second whistle arches from 1400 through about 2330 to 1265
  // and ends at 0.85, within the wave.
  addGlide(
      w, 0, at(0.28), [](double t) { return 1200.0 + 1400.0 * (t / 0.28); }, shape(0.28));
  const std::size_t second = at(0.4);
  addGlide(
      w, second, at(0.45), [](double t) { return 1400.0 + 1000.0 * std::sin(twoPi / 2.0 * t / 0.45) - 300.0 * t; },
      shape(0.45));
  return finish("crowd_whistle", false, w, 0.6f);
}

// Two bars at 120 beats a minute: a bass note on each beat, a plucked arpeggio on the
// eighths, a soft kick on one and three. Notes ring on past the end into the start.
AudioClip menuMusic() {
  constexpr double beat = 0.5;
  Wave w = silence(8 * beat);
  const double chords[4][3] = {
      {220.00, 261.63, 329.63},  // A minor
      {174.61, 220.00, 261.63},  // F
      {261.63, 329.63, 392.00},  // C
      {196.00, 246.94, 293.66},  // G
  };
  const std::size_t ring = at(0.6);
  for (int b = 0; b < 8; ++b) {
    const double* chord = chords[b / 2];
    const std::size_t from = at(b * beat);
    addSine(w, from, ring, chord[0] / 2.0, 0.0, decay(0.5, 5.0, 0.01));
    addSine(w, from, ring, chord[0] * 1.5, 0.0, decay(0.08, 7.0, 0.01));
    if (b % 2 == 0) {
      addGlide(
          w, from, at(0.2), [](double t) { return 50.0 + 70.0 * std::exp(-30.0 * t); }, decay(0.6, 18.0));
    }
    for (int e = 0; e < 2; ++e) {
      // The index runs on across chord changes instead of restarting: beats 0 and 1 play 0, 1, 2,
      // 0, then beat 2 opens on F's index 1, 220 Hz doubled to 440.
      const double note = chord[(b * 2 + e) % 3] * 2.0;
      const std::size_t pluck = at(b * beat + e * beat / 2.0);
      addSine(w, pluck, ring, note, 0.0, decay(0.22, 9.0));
      addSine(w, pluck, ring, note * 2.0, 0.0, decay(0.06, 16.0));
    }
  }
  return finish("menu_music", true, w, 0.6f);
}

// Banked drift points: a bright rising major arpeggio that rings out.
AudioClip driftBanked() {
  Wave w = silence(0.8);
  const double notes[] = {1046.50, 1318.51, 1567.98, 2093.00};
  for (int n = 0; n < 4; ++n) {
    const std::size_t from = at(0.06 * n);
    addSine(w, from, w.size() - from, notes[n], 0.0, decay(0.5, 6.0, 0.003));
    addSine(w, from, w.size() - from, notes[n] * 3.0, 0.0, decay(0.08, 14.0, 0.003));
  }
  return finish("drift_banked", false, w, 0.6f);
}

// Pending points taken: a dull falling buzz, two notes down.
AudioClip comboLost() {
  Wave w = silence(0.55);
  // Odd harmonics at 1/k give a square wave's buzz. The base falls from 330 to 180 Hz in 0.4
  // seconds, then holds.
  for (int k = 1; k <= 7; k += 2) {
    addGlide(
        w, 0, w.size(), [k](double t) { return k * (330.0 - 150.0 * std::min(1.0, t / 0.4)); },
        [k](double t) { return 0.5 / k * std::min(1.0, t / 0.01) * std::exp(-3.0 * t); });
  }
  lowPass(w, 1800.0);
  return finish("combo_lost", false, w, 0.7f);
}

}  // namespace

// Names must stay unique, since the device's lookup takes the first match, and must equal what
// sources ask for; the order here carries no meaning.
std::vector<AudioClip> synthesiseClips() {
  std::vector<AudioClip> clips;
  clips.push_back(finish("engine_on_throttle", true, engineNote(0.7, 14, 3), 0.8f));
  clips.push_back(finish("engine_off_throttle", true, engineNote(1.6, 6, 5), 0.6f));
  clips.push_back(skid());
  clips.push_back(crash());
  clips.push_back(coin());
  clips.push_back(clockTick());
  clips.push_back(uiClick());
  clips.push_back(crowdCheer());
  clips.push_back(crowdApplause());
  clips.push_back(crowdWhistle());
  clips.push_back(menuMusic());
  clips.push_back(driftBanked());
  clips.push_back(comboLost());
  return clips;
}

}  // namespace cd::engine
