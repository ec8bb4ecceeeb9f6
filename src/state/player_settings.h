#pragma once
// The player's settings beside the control method and the sensitivity: the three volumes, the
// graphics quality, the driving keys and whether races show ghosts. Each is an entry of the save store under a key of
// its own, so a damaged one loads as its default and spoils none of the others.

#include <array>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"

namespace cd {

struct PlayerSettings {
  static constexpr std::array<Key, drivingActionCount> defaultKeys{Key::W,     Key::S, Key::A, Key::D,
                                                                   Key::Space, Key::C, Key::P};

  AudioVolumes volumes;
  GraphicsQuality quality = GraphicsQuality::Auto;
  std::array<Key, drivingActionCount> keys = defaultKeys;
  bool ghosts = true;  ///< a race shows the ghost of its car's best race

  /// What the store holds; a missing or damaged entry loads as its default, a volume outside
  /// 0..1 as the nearer end.
  static PlayerSettings load();
  /// What the audio, the picture and the input use now.
  static PlayerSettings inEffect();
  /// Stores every entry.
  void save() const;
  /// Puts them in effect at once; a key the input refuses keeps the one bound before.
  void apply() const;

  /// Every entry's name, for the support commands that list what is stored.
  static std::vector<std::string> entryNames();
  /// The entry of an action's key ("keyThrottle").
  static const char* keyEntry(DrivingAction action);
  /// The level's word on the options ("AUTO").
  static const char* qualityName(GraphicsQuality quality);
};

}  // namespace cd
