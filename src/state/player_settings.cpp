/*
 * Moves settings between the save store, a PlayerSettings value and the live audio, graphics and
 * input state. load and save translate between store and value, inEffect and apply between live
 * state and value. Neither pair calls the other, so a loaded value has no effect until apply, and
 * an applied one is not stored until save. The quality is stored as an integer and the keys by
 * name.
 */
#include "state/player_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "state/globals.h"
#include "state/save_helper.h"

namespace cd {

namespace {

constexpr const char* masterVolumeEntry = "masterVolume";
constexpr const char* musicVolumeEntry = "musicVolume";
constexpr const char* effectsVolumeEntry = "effectsVolume";
constexpr const char* qualityEntry = "graphicsQuality";
constexpr const char* ghostsEntry = "ghosts";

float loadVolume(const char* entry) {
  const float v = SaveHelper::LoadFloat(entry, 1.0f);
  // A stored 1.7 gives 1 and -0.2 gives 0. The finite test comes first because clamp's comparisons
  // are all false for NaN and would let it through to the audio.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

std::vector<std::string> PlayerSettings::entryNames() {
  std::vector<std::string> names{masterVolumeEntry, musicVolumeEntry, effectsVolumeEntry, qualityEntry, ghostsEntry};
  for (int i = 0; i < drivingActionCount; ++i) names.emplace_back(keyEntry(static_cast<DrivingAction>(i)));
  return names;
}

const char* PlayerSettings::keyEntry(DrivingAction action) {
  switch (action) {
    case DrivingAction::Throttle: return "keyThrottle";
    case DrivingAction::Brake: return "keyBrake";
    case DrivingAction::Left: return "keyLeft";
    case DrivingAction::Right: return "keyRight";
    case DrivingAction::Handbrake: return "keyHandbrake";
    case DrivingAction::Camera: return "keyCamera";
    // Leaves the switch for the return below, so an out-of-range value also gets a name. With no
    // default label, the compiler can warn when a new action lacks a case.
    case DrivingAction::Pause: break;
  }
  return "keyPause";
}

const char* PlayerSettings::qualityName(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::Low: return "LOW";
    case GraphicsQuality::Medium: return "MEDIUM";
    case GraphicsQuality::High: return "HIGH";
    case GraphicsQuality::Auto: break;
  }
  return "AUTO";
}

PlayerSettings PlayerSettings::load() {
  PlayerSettings s;
  s.volumes = {loadVolume(masterVolumeEntry), loadVolume(musicVolumeEntry), loadVolume(effectsVolumeEntry)};
  const std::int32_t quality = SaveHelper::LoadInt(qualityEntry, static_cast<std::int32_t>(GraphicsQuality::Auto));
  // Checked before the cast, since a stored integer may match no level. This relies on Low being
  // the lowest enumerator and Auto the highest.
  if (quality >= static_cast<std::int32_t>(GraphicsQuality::Low) &&
      quality <= static_cast<std::int32_t>(GraphicsQuality::Auto)) {
    s.quality = static_cast<GraphicsQuality>(quality);
  }
  s.ghosts = SaveHelper::LoadInt(ghostsEntry, 1) != 0;
  for (int i = 0; i < drivingActionCount; ++i) {
    const auto action = static_cast<DrivingAction>(i);
    const std::string name = SaveHelper::LoadString(keyEntry(action), "");
    // A name keyFromName does not recognise leaves that action's default key in place.
    if (const auto key = keyFromName(name)) s.keys[static_cast<std::size_t>(i)] = *key;
  }
  return s;
}

PlayerSettings PlayerSettings::inEffect() {
  PlayerSettings s;
  s.volumes = audioVolumes();
  s.quality = Graphics::quality();
  s.ghosts = Globals::ghosts;
  for (int i = 0; i < drivingActionCount; ++i) {
    s.keys[static_cast<std::size_t>(i)] = Input::boundKey(static_cast<DrivingAction>(i));
  }
  return s;
}

// Changes the store only; writing to disk at once takes SaveHelper::WriteToDisc, which is left to
// the caller.
void PlayerSettings::save() const {
  SaveHelper::SaveFloat(masterVolumeEntry, volumes.master);
  SaveHelper::SaveFloat(musicVolumeEntry, volumes.music);
  SaveHelper::SaveFloat(effectsVolumeEntry, volumes.effects);
  SaveHelper::SaveInt(qualityEntry, static_cast<std::int32_t>(quality));
  SaveHelper::SaveInt(ghostsEntry, ghosts ? 1 : 0);
  for (int i = 0; i < drivingActionCount; ++i) {
    const auto action = static_cast<DrivingAction>(i);
    SaveHelper::SaveString(keyEntry(action), std::string(nameOfKey(keys[static_cast<std::size_t>(i)])));
  }
}

void PlayerSettings::apply() const {
  setAudioVolumes(volumes);
  Graphics::setQuality(quality);
  Globals::ghosts = ghosts;
  for (int i = 0; i < drivingActionCount; ++i) {
    // After a refused key the live bindings differ from this value; inEffect reads back what is
    // really bound.
    Input::bindKey(static_cast<DrivingAction>(i), keys[static_cast<std::size_t>(i)]);
  }
}

}  // namespace cd
