#include "scenes/scenes.h"

#include "platform/engine.h"

namespace cd::scenes {

void registerAll() {
  SceneManager::registerScene(firstScene, [] {});
}

}  // namespace cd::scenes
