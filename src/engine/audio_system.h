#pragma once
// Keeps the playback clock of every audio source on an active object on unscaled time; a
// source on an inactive object holds its place. Without a sound device this is all there
// is; the device, when there is one, plays what the sources say.

#include "engine/component_list.h"
#include "engine/runtime.h"
#include "platform/audio.h"

namespace cd::engine {

class AudioSystem final : public Subsystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// While paused (the window is out of focus) no source moves on and nothing is heard.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  void present() override;

 private:
  ComponentList<AudioSource> sources_;
  bool paused_ = false;
};

}  // namespace cd::engine
