/*
 * Builds scenes and template instances by running their registered builders between the world's
 * beginBatch() and endBatch(). Loads asked for during a frame wait in pending_ until the runtime
 * ends it.
 */
#include "engine/core/scene_registry.h"

#include "engine/core/runtime.h"
#include "engine/core/world.h"

namespace cd::engine {

void SceneRegistry::loadNow(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    runtime_.log(LogLevel::Error, "no scene named \"" + name + "\"");
    return;
  }
  World& world = runtime_.world();
  // The name is checked before this, so an unknown scene leaves the current one standing.
  world.destroyScene(world.currentScene());
  const std::uint32_t scene = nextScene_++;
  world.setCurrentScene(scene);
  activeName_ = name;
  runtime_.emit({{"event", "scene"}, {"scene", name}});
  // Copied: a builder may register scenes and so rehash the map.
  SceneBuilder builder = it->second;
  world.beginBatch(scene);
  builder();
  world.endBatch();
}

void SceneRegistry::processPendingLoad() {
  if (!pending_) return;
  std::string name = std::move(*pending_);
  // Cleared before the load, so a request made by the builder survives for the next frame's end.
  pending_.reset();
  loadNow(name);
}

GameObject SceneRegistry::instantiate(const std::string& path, Vector3 position, Quaternion rotation) {
  auto it = templates_.find(path);
  if (it == templates_.end()) {
    runtime_.log(LogLevel::Error, "no template at \"" + path + "\"");
    return {};
  }
  World& world = runtime_.world();
  TemplateBuilder builder = it->second;
  world.beginBatch(world.currentScene());
  GameObject root = builder();
  // A builder that returns no live object skips the placement.
  if (ObjectRecord* r = world.get(root.id())) {
    r->localPosition = position;
    r->localRotation = rotation;
    r->templatePath = path;
    world.renewPose(*r);
  }
  world.endBatch();
  return root;
}

}  // namespace cd::engine
