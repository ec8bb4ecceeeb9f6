#pragma once
// The sounds the game plays, synthesised by us at start-up: mono 16-bit, deterministic,
// a few seconds at most. Looping clips wrap without a click.

#include <cstdint>
#include <string>
#include <vector>

namespace cd::engine {

struct AudioClip {
  static constexpr int sampleRate = 22050;

  std::string name;
  bool loops = false;
  std::vector<std::int16_t> samples;

  float length() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

/// Every clip by the name sources give it: engine notes, skid, crash, coin, clock, UI click,
/// crowd and the menu music.
std::vector<AudioClip> synthesiseClips();

}  // namespace cd::engine
