#pragma once
// Keeps every audio source's playback clock on unscaled time. Without a sound device this
// is all there is; the device, when there is one, plays what the sources say.

#include "engine/runtime.h"

namespace cd::engine {

class AudioSystem final : public Subsystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  void present() override;
};

}  // namespace cd::engine
