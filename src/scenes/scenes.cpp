#include "scenes/scenes.h"

#include "platform/engine.h"
#include "scenes/scene_builders.h"

namespace cd::scenes {

void registerAll() {
  SceneManager::registerScene(firstScene, buildBoot);
  SceneManager::registerScene("loader", buildLoader);
  SceneManager::registerScene("menu", buildMenu);
}

}  // namespace cd::scenes
