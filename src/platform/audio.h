#pragma once
// Audio sources: components that play a clip. Without a sound device they keep time all
// the same, so scripts and tests see what a player would hear. A source on an inactive
// object is silent and holds its place: it goes on from there when the object is active again.

#include <cstdint>
#include <string>

#include "platform/object.h"

namespace cd {

/// Which of the player's volumes a source follows.
enum class AudioGroup { Effects, Music };

/// The player's volumes, each 0..1: master over everything, music and effects over their sources.
struct AudioVolumes {
  float master = 1.0f;
  float music = 1.0f;
  float effects = 1.0f;
};

/// In effect from the next frame; each is held to 0..1, and one that is not a number counts as 1.
void setAudioVolumes(AudioVolumes volumes);
AudioVolumes audioVolumes();

class AudioSource : public Component {
 public:
  std::string clip;
  AudioGroup group = AudioGroup::Effects;
  /// Length of the clip in seconds; 0 plays until stopped.
  float clipLength = 0.0f;
  bool loop = false;
  /// 0..1.
  float volume = 1.0f;
  /// Playback speed and pitch together; 1 as recorded.
  float pitch = 1.0f;
  /// Heard from its object's place in the world; otherwise as if at the listener (music, crowds).
  bool spatial = false;

  /// Starts from the beginning (a playing source restarts).
  void play();
  /// Plays the clip once over whatever is playing, without changing isPlaying. It plays to
  /// its end even when the source goes in the meantime (a coin picked up, a button gone).
  void playOneShot();
  void stop();
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip.
  float time() const { return time_; }
  /// How often play() was called: a sound device starts its voice over when this changes.
  std::uint32_t plays() const { return plays_; }
  /// Advances playback by unscaled seconds (the audio device's clock).
  void advance(float seconds);

 private:
  bool playing_ = false;
  float time_ = 0.0f;
  std::uint32_t plays_ = 0;
};

}  // namespace cd
