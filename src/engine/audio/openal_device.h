#pragma once
// The sound device through OpenAL Soft: every clip synthesised and uploaded once as it
// opens, a fixed pool of voices shared by the sources and the one-shots, the listener on
// the main camera.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/device.h"

namespace cd::engine {

/// What the device does with one source right now, read back from OpenAL.
struct VoiceReport {
  std::string clip;
  bool playing = false;
  bool paused = false;
  float volume = 0.0f;
  float pitch = 0.0f;
};

class OpenAlDevice : public AudioDevice {
 public:
  /// Voices for sources and one-shots together; past that, new sounds wait for a free one.
  static constexpr int voiceCount = 32;

  /// The named output, or the system's default for an empty name; nullptr and one warning
  /// when none opens. A device with no real output opens with a warning saying so.
  static std::unique_ptr<OpenAlDevice> open(std::string_view deviceName = {});
  /// A device that mixes into memory, in stereo at sampleRate, only as render() asks: a run
  /// is heard at its own pace, however fast it steps. nullptr and one warning when the
  /// library cannot.
  static std::unique_ptr<OpenAlDevice> openLoopback(int sampleRate);

  /// Mixes the next stereo frames, left and right interleaved, into `frames` (of even size);
  /// false, leaving them as they were, on a device with an output of its own.
  virtual bool render(std::span<std::int16_t> frames) = 0;

  /// The voice playing a source, if it has one (for tests and tools).
  virtual std::optional<VoiceReport> voiceOf(Id source) const = 0;
  /// The listener's gain: the player's master volume as OpenAL holds it.
  virtual float listenerGain() const = 0;
  /// One-shots still sounding.
  virtual int oneShotsSounding() const = 0;
};

}  // namespace cd::engine
