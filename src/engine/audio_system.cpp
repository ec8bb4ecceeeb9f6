#include "engine/audio_system.h"

#include "engine/world.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace cd::engine {

AudioSystem::AudioSystem() {
  if (auto* runtime = Runtime::current()) runtime->addSubsystem(this);
}

AudioSystem::~AudioSystem() {
  if (auto* runtime = Runtime::current()) runtime->removeSubsystem(this);
}

void AudioSystem::present() {
  auto* runtime = Runtime::current();
  if (!runtime) return;
  const float dt = Time::unscaledDeltaTime();
  for (Id id : runtime->world().objects()) {
    for (AudioSource* source : GameObject(id).getComponents<AudioSource>()) source->advance(dt);
  }
}

}  // namespace cd::engine
