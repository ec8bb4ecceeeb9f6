/*
 * Keeps a source's playing flag, clock and play count by arithmetic alone, so clips end or wrap on
 * time even with no sound device.
 */
#include <cmath>

#include "engine/audio/system.h"
#include "platform/audio.h"

namespace cd {

void AudioSource::play() {
  playing_ = true;
  time_ = 0.0f;
  ++plays_;
}

void AudioSource::playOneShot() {
  if (engine::AudioSystem* audio = engine::AudioSystem::current()) audio->queueOneShot(*this);
}

void AudioSource::stop() {
  playing_ = false;
  time_ = 0.0f;
}

void AudioSource::advance(float seconds) {
  if (!playing_ || seconds <= 0.0f) return;
  time_ += seconds;
  // Without a positive clipLength the clock runs on and never ends the clip.
  if (clipLength <= 0.0f || time_ < clipLength) return;
  if (loop) {
    time_ = std::fmod(time_, clipLength);
  } else {
    stop();
  }
}

}  // namespace cd
