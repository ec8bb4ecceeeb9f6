/*
 * Forwards the static scene and template calls to the current runtime's registry, which is looked
 * up anew on each call. With no runtime, registrations and loads do nothing, queries answer false
 * or an empty name, and instantiate() returns a default GameObject.
 */
#include "engine/core/control_escape.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_registry.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace cd {

namespace {
engine::SceneRegistry* registry() {
  auto* runtime = engine::Runtime::current();
  return runtime ? &runtime->scenes() : nullptr;
}
}  // namespace

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
  if (auto* r = registry()) r->addScene(std::move(name), std::move(builder));
}

bool SceneManager::hasScene(const std::string& name) {
  auto* r = registry();
  return r && r->hasScene(name);
}

void SceneManager::loadScene(const std::string& name) {
  auto* r = registry();
  if (!r) return;
  if (!r->hasScene(name)) {
    // Said at once, so the line names the frame of the request; the scene runs on.
    Log::error("no scene named " + engine::inQuotes(name));
    return;
  }
  // Only noted here: the load runs at the end of the frame, so the calling scene isn't destroyed
  // under its own code.
  r->requestLoad(name);
}

const std::string& SceneManager::activeSceneName() {
  // Static, because the caller gets a reference that must outlive this call.
  static const std::string none;
  auto* r = registry();
  return r ? r->activeName() : none;
}

void Templates::registerTemplate(std::string path, TemplateBuilder builder) {
  if (auto* r = registry()) r->addTemplate(std::move(path), std::move(builder));
}

bool Templates::hasTemplate(const std::string& path) {
  auto* r = registry();
  return r && r->hasTemplate(path);
}

GameObject Templates::instantiate(const std::string& path, Vector3 position, Quaternion rotation) {
  auto* r = registry();
  return r ? r->instantiate(path, position, rotation) : GameObject();
}

}  // namespace cd
