#include "platform/settings_store.h"

#include "engine/core/runtime.h"
#include "engine/store/memory_ghost_store.h"
#include "engine/store/memory_settings_store.h"

namespace cd {

SettingsStore& settingsStore() {
  if (auto* runtime = engine::Runtime::current()) return runtime->store();
  // Without an engine (tools, early start-up) changes stay in memory.
  static engine::MemorySettingsStore fallback;
  return fallback;
}

GhostStore& ghostStore() {
  if (auto* runtime = engine::Runtime::current()) return runtime->ghostStore();
  static engine::MemoryGhostStore fallback;
  return fallback;
}

}  // namespace cd
