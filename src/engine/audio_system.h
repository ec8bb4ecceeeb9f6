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

  void present() override;

 private:
  ComponentList<AudioSource> sources_;
};

}  // namespace cd::engine
