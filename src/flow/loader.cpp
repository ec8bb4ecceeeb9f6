/*
 * Start reads the scene name once, so callers set it first.
 */
#include "flow/loader.h"

#include "state/globals.h"

namespace cd {

void Loader::start() { SceneManager::loadScene(Globals::sceneToLoad); }

}  // namespace cd
