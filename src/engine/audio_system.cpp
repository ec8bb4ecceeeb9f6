/*
 * Registers with the runtime that is current at construction and serves its world; with none, the
 * list joins no world and present() finds no source to advance.
 */
#include "engine/audio_system.h"

#include "engine/world.h"
#include "platform/time.h"

namespace cd::engine {

AudioSystem::AudioSystem() {
  if (auto* runtime = Runtime::current()) {
    runtime->addSubsystem(this);
    sources_.serve(runtime->world());
  }
}

AudioSystem::~AudioSystem() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
}

void AudioSystem::present() {
  if (paused_) return;
  const float dt = Time::unscaledDeltaTime();
  sources_.forEach([dt](AudioSource& source) { source.advance(dt); });
}

}  // namespace cd::engine
