/*
 * Awake keeps this object across scene loads, so it is still there after start has passed it to
 * the ad manager and the routine has opened the menu.
 */
#include "flow/initializer.h"

#include "services/my_ad_network_manager.h"
#include "services/my_video_ad_manager.h"
#include "state/save_manager.h"

namespace cd {

void Initializer::awake() {
  GameObject::dontDestroyOnLoad(gameObject());
  SaveManager::LoadSettings();
}

void Initializer::start() {
  MyAdNetworkManager::init(*this);
  MyVideoAdManager::Init();
  startRoutine(waitAndLoadMenu());
}

Routine Initializer::waitAndLoadMenu() {
  co_await WaitSeconds{2.5f};
  SceneManager::loadScene("menu");
}

}  // namespace cd
