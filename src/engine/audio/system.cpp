/*
 * Carries the playing state of audio sources to the sound device once a frame. present advances
 * each source's clock, records how it stands, hands the states and queued one-shots to the device
 * and empties the queue. Music and effects volumes are multiplied in here, while the master goes
 * along as the listener's gain, so it is applied once. Without a device the clocks still run.
 */
#include "engine/audio/system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/openal_device.h"
#include "engine/core/world.h"
#include "platform/render.h"
#include "platform/time.h"

namespace cd::engine {

namespace {
AudioSystem* currentAudio = nullptr;
// Enough for a frame's sources and one-shots without growing in the steady state.
constexpr std::size_t expectedSources = 64;
constexpr std::size_t expectedOneShots = 16;
AudioVolumes volumes;

// clamp would let NaN through; it and the infinities become full volume.
float volumeIn(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

float groupVolume(AudioGroup group) { return group == AudioGroup::Music ? volumes.music : volumes.effects; }
}  // namespace

AudioSystem::AudioSystem() : AudioSystem(nullptr) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
  currentAudio = this;
  if (device_) {
    states_.reserve(expectedSources);
    oneShots_.reserve(expectedOneShots);
  }
  if (auto* runtime = Runtime::current()) {
    runtime->addSubsystem(this);
    sources_.serve(runtime->world());
  }
}

AudioSystem::~AudioSystem() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
  // A newer system may have taken the place since; it must not be cleared.
  if (currentAudio == this) currentAudio = nullptr;
}

AudioSystem* AudioSystem::current() { return currentAudio; }

std::unique_ptr<AudioDevice> AudioSystem::openDevice() { return OpenAlDevice::open(); }

void AudioSystem::setPaused(bool paused) {
  paused_ = paused;
  if (device_) device_->setPaused(paused);
}

void AudioSystem::queueOneShot(const AudioSource& source) {
  // present returns before clearing the queue when there is no device, so it would grow without
  // end.
  if (!device_) return;
  // Volume, pitch and position are fixed now, so later changes to the source do not reach this
  // shot.
  oneShots_.push_back({source.clip, source.volume * groupVolume(source.group), source.pitch, source.spatial,
                       source.spatial ? source.gameObject().position() : Vector3{}});
}

void AudioSystem::playInterfaceSound(std::string_view clip, float volume) {
  if (!device_) return;
  oneShots_.push_back({std::string(clip), volume * volumes.effects, 1.0f, false, {}});
}

AudioListener AudioSystem::listener() const {
  Ref<Camera> camera = Camera::main();
  if (!camera) {
    AudioListener still;
    still.gain = volumes.master;
    return still;
  }
  GameObject eye = camera->gameObject();
  return {eye.position(), eye.forward(), eye.up(), volumes.master};
}

void AudioSystem::present() {
  // Holds the sources' clocks too, so they resume in step with the paused voices.
  if (paused_) return;
  const float dt = Time::unscaledDeltaTime();
  states_.clear();
  sources_.forEach([this, dt](AudioSource& source) {
    // Advanced before it is recorded, so a clip that ends this frame is reported as not playing.
    source.advance(dt);
    if (!device_) return;
    states_.push_back({source.id(), source.clip, source.volume * groupVolume(source.group), source.pitch, source.loop,
                       source.spatial, source.isPlaying(), source.plays(), source.time(),
                       source.spatial ? source.gameObject().position() : Vector3{}});
  });
  if (!device_) return;
  device_->present(listener(), states_, oneShots_);
  oneShots_.clear();
}

}  // namespace cd::engine

namespace cd {

void setAudioVolumes(AudioVolumes v) {
  engine::volumes = {engine::volumeIn(v.master), engine::volumeIn(v.music), engine::volumeIn(v.effects)};
}

AudioVolumes audioVolumes() { return engine::volumes; }

}  // namespace cd
