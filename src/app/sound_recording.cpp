#include "app/sound_recording.h"

#include <cmath>

#include "engine/core/clock.h"

namespace cd::app {

SoundRecording::SoundRecording(engine::Runtime& runtime, engine::OpenAlDevice& device, SoundFile& file)
    : runtime_(runtime), device_(device), file_(file) {
  runtime_.addSubsystem(this);
}

SoundRecording::~SoundRecording() { runtime_.removeSubsystem(this); }

void SoundRecording::endFrame() {
  // From the clock's total rather than each frame's step: rounding never drifts the timeline.
  const std::int64_t due = std::llround(runtime_.clock().unscaledTime() * file_.sampleRate());
  if (due <= framesWritten_) return;
  buffer_.assign(static_cast<std::size_t>(due - framesWritten_) * SoundFile::channels, 0);
  device_.render(buffer_);
  file_.write(buffer_);
  framesWritten_ = due;
}

}  // namespace cd::app
