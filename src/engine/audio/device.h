#pragma once
// What a sound device is told each frame: where the listener is, what every audible source
// should sound like, and the one-shots asked for since. Headless there is no device at all.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/math.h"
#include "platform/object.h"

namespace cd::engine {

struct AudioListener {
  Vector3 position;
  Vector3 forward = Vector3::forward();
  Vector3 up = Vector3::up();
  /// The player's master volume, over every voice.
  float gain = 1.0f;
};

/// A source on an active object, as it stands this frame; its volume already carries its
/// group's (music or effects).
struct AudioSourceState {
  Id source;
  std::string_view clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool spatial = false;
  bool playing = false;
  /// The source's play() count: a change means start over.
  std::uint32_t plays = 0;
  /// Seconds into the clip by the source's own clock, to pick up from after a silence.
  float time = 0.0f;
  Vector3 position;
};

struct AudioOneShot {
  std::string clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool spatial = false;
  Vector3 position;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// A source left out is silent: gone, or on an inactive object.
  virtual void present(const AudioListener& listener, std::span<const AudioSourceState> sources,
                       std::span<const AudioOneShot> oneShots) = 0;
  /// Holds every voice where it is (the window lost focus) and lets them go on.
  virtual void setPaused(bool paused) = 0;
};

}  // namespace cd::engine
