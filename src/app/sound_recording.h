#pragma once
// --sound-out: at the end of every frame the mix is rendered for the unscaled time that frame
// took and appended to the file, so the file's timeline is the run's clock, sample for sample,
// however fast the run steps.

#include <cstdint>
#include <vector>

#include "app/sound_file.h"
#include "engine/audio/openal_device.h"
#include "engine/core/runtime.h"

namespace cd::app {

class SoundRecording final : public engine::Subsystem {
 public:
  /// Added after the audio system, so each frame is mixed once the device has heard it.
  SoundRecording(engine::Runtime& runtime, engine::OpenAlDevice& device, SoundFile& file);
  ~SoundRecording() override;
  SoundRecording(const SoundRecording&) = delete;
  SoundRecording& operator=(const SoundRecording&) = delete;

  void endFrame() override;

 private:
  engine::Runtime& runtime_;
  engine::OpenAlDevice& device_;
  SoundFile& file_;
  std::int64_t framesWritten_ = 0;
  std::vector<std::int16_t> buffer_;
};

}  // namespace cd::app
