#include "race/game_manager.h"

#include "race/pickups.h"
#include "race/vehicle_hooks.h"

namespace cd {

void GameManager::awake() {}
void GameManager::start() {}
void GameManager::update() {}
void GameManager::onEnable() {}
void GameManager::onDisable() {}
void GameManager::describe(FieldWriter&) const {}
void GameManager::pausePressed() {}
void GameManager::resumePressed() {}
void GameManager::homePressed() {}
void GameManager::restartPressed() {}
void GameManager::resetCarPressed() {}
void GameManager::continueYesPressed() {}
void GameManager::continueNoPressed() {}
void GameManager::playCrowdSound(int) {}
void GameManager::updateScore(std::int32_t) {}
void GameManager::collided() {}
void GameManager::breaked(GameObject) {}
void GameManager::GotCoin() {}
void GameManager::GotTime() {}
void GameManager::animateAdded(GameObject, Ref<Label>, const std::string&) {}

}  // namespace cd
