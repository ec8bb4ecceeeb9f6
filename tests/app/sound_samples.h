#pragma once
// A WAV file read back as samples, and what a test hears in them: the level of a tone, the
// power in a band, the fundamental of a note with harmonics.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace cd::test {

struct SoundSamples {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> mono;  ///< the channels' mean, full scale at 1
  std::string problem;      ///< why the file could not be read; empty when it was

  double seconds() const { return sampleRate ? static_cast<double>(mono.size()) / sampleRate : 0.0; }
};

namespace detail {
inline std::uint32_t little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}
}  // namespace detail

/// A 16-bit PCM WAV with its header as the sound file writes it.
inline SoundSamples readWav(const std::filesystem::path& path) {
  SoundSamples s;
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0) {
    s.problem = "not a WAV with a plain header";
    return s;
  }
  using detail::little;
  if (little(b, 20, 2) != 1 || little(b, 34, 2) != 16) {
    s.problem = "not 16-bit PCM";
    return s;
  }
  s.channels = static_cast<int>(little(b, 22, 2));
  s.sampleRate = static_cast<int>(little(b, 24, 4));
  const std::uint32_t data = little(b, 40, 4);
  if (little(b, 4, 4) != b.size() - 8 || data != b.size() - 44 || s.channels < 1 ||
      data % (2u * static_cast<unsigned>(s.channels)) != 0) {
    s.problem = "header sizes do not match the file";
    return s;
  }
  const std::size_t frames = data / (2u * static_cast<unsigned>(s.channels));
  s.mono.resize(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    float sum = 0.0f;
    for (int c = 0; c < s.channels; ++c) {
      const auto v = static_cast<std::int16_t>(
          little(b, 44 + 2 * (f * static_cast<std::size_t>(s.channels) + static_cast<std::size_t>(c)), 2));
      sum += static_cast<float>(v) / 32768.0f;
    }
    s.mono[f] = sum / static_cast<float>(s.channels);
  }
  return s;
}

/// Samples [from, from + seconds) of the recording, clipped to it and Hann-weighted, so that
/// a tone's level leaks little into its neighbours'.
struct Window {
  std::vector<double> weighted;
  int rate = 0;
};

inline Window window(const SoundSamples& s, double from, double seconds) {
  const auto clip = [&s](double t) {
    return static_cast<std::size_t>(std::clamp(std::lround(t * s.sampleRate), 0l, static_cast<long>(s.mono.size())));
  };
  const std::size_t a = clip(from);
  const std::size_t n = clip(from + seconds) - a;
  Window w{std::vector<double>(n), s.sampleRate};
  for (std::size_t i = 0; i < n; ++i) {
    const double hann =
        0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
    w.weighted[i] = s.mono[a + i] * hann;
  }
  return w;
}

/// The amplitude of a tone at hz in the window (Goertzel): a sine of amplitude A there reads about A.
inline double toneLevel(const Window& w, double hz) {
  const std::size_t n = w.weighted.size();
  if (n < 2) return 0.0;
  const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / w.rate);
  double s1 = 0.0;
  double s2 = 0.0;
  for (const double x : w.weighted) {
    const double s0 = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // The Hann window's mean is one half: a full sine of amplitude A sums to A n / 4.
  return std::sqrt(std::max(power, 0.0)) / (static_cast<double>(n) / 4.0);
}

/// The summed squared tone levels across [low, high] at `step` apart: a band's loudness.
inline double bandPower(const Window& w, double low, double high, double step) {
  double sum = 0.0;
  for (double hz = low; hz <= high; hz += step) {
    const double level = toneLevel(w, hz);
    sum += level * level;
  }
  return sum;
}

/// The fundamental in [low, high] of a note with harmonics: the frequency whose first four
/// harmonics are loudest together, each weighed down by its number, so that neither a strong
/// second harmonic nor the octave below, which shares the even ones, is taken for the note.
inline double fundamental(const Window& w, double low, double high) {
  const auto score = [&w](double f) {
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) sum += toneLevel(w, k * f) / k;
    return sum;
  };
  double best = low;
  double bestScore = -1.0;
  for (double f = low; f <= high; f += 2.0) {
    if (const double sc = score(f); sc > bestScore) {
      bestScore = sc;
      best = f;
    }
  }
  const double coarse = best;
  for (double f = coarse - 2.0; f <= coarse + 2.0; f += 0.25) {
    if (const double sc = score(f); sc > bestScore) {
      bestScore = sc;
      best = f;
    }
  }
  return best;
}

}  // namespace cd::test
