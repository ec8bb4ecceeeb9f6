#pragma once
// A sound device for tests: keeps what the audio system tells it, frame by frame.

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/device.h"

namespace cd::test {

struct HeardAudio {
  struct Frame {
    engine::AudioListener listener;
    std::vector<engine::AudioSourceState> sources;
    std::vector<std::string> clips;  // the sources' clips: their views end with the frame
    std::vector<engine::AudioOneShot> oneShots;
  };
  std::vector<Frame> frames;
  std::vector<bool> pauses;

  /// The clips of every one-shot so far, in order.
  std::vector<std::string> oneShotClips() const {
    std::vector<std::string> clips;
    for (const Frame& f : frames) {
      for (const engine::AudioOneShot& s : f.oneShots) clips.push_back(s.clip);
    }
    return clips;
  }
};

class RecordingAudioDevice final : public engine::AudioDevice {
 public:
  explicit RecordingAudioDevice(HeardAudio& heard) : heard_(heard) {}
  void present(const engine::AudioListener& listener, std::span<const engine::AudioSourceState> sources,
               std::span<const engine::AudioOneShot> oneShots) override {
    HeardAudio::Frame f{listener, {sources.begin(), sources.end()}, {}, {oneShots.begin(), oneShots.end()}};
    for (const engine::AudioSourceState& s : sources) f.clips.emplace_back(s.clip);
    heard_.frames.push_back(std::move(f));
  }
  void setPaused(bool paused) override { heard_.pauses.push_back(paused); }

 private:
  HeardAudio& heard_;
};

}  // namespace cd::test
