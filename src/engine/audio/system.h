#pragma once
// Area audio/: sound. This system keeps every source's playback clock; a Device (device.h)
// is told each frame what to play: none, a recording one in tests, or OpenAL Soft
// (openal_device.h). The clips are synthesised at start-up (clips.h).
//
// Keeps the playback clock of every audio source on an active object on unscaled time; a
// source on an inactive object holds its place. Without a sound device this is all there
// is; the device, when there is one, plays what the sources say, heard from the main camera.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/device.h"
#include "engine/core/component_list.h"
#include "engine/core/runtime.h"
#include "platform/audio.h"

namespace cd::engine {

class AudioSystem final : public Subsystem {
 public:
  /// Registers as the current audio and as a subsystem of the current runtime; headless.
  AudioSystem();
  explicit AudioSystem(std::unique_ptr<AudioDevice> device);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  static AudioSystem* current();

  /// The sound card through OpenAL Soft, its clips synthesised; nullptr and one warning
  /// saying what is missing when there is none. The game then runs silent.
  static std::unique_ptr<AudioDevice> openDevice();

  AudioDevice* device() const { return device_.get(); }
  /// While paused (the window is out of focus) no source moves on and nothing is heard.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  /// What AudioSource::playOneShot asks for; heard from the source's place at this moment.
  void queueOneShot(const AudioSource& source);
  /// A one-shot of the interface, heard as if at the listener.
  void playInterfaceSound(std::string_view clip, float volume = 1.0f);

  void present() override;

 private:
  AudioListener listener() const;

  std::unique_ptr<AudioDevice> device_;
  ComponentList<AudioSource> sources_;
  bool paused_ = false;
  std::vector<AudioSourceState> states_;
  std::vector<AudioOneShot> oneShots_;
};

}  // namespace cd::engine
