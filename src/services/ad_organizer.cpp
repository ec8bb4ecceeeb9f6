/*
 * Keeps its object across scene loads, so ad events are handled in whichever scene is open.
 */
#include "services/ad_organizer.h"

#include "services/my_ad_network_manager.h"

namespace cd {

void AdOrganizer::start() { GameObject::dontDestroyOnLoad(gameObject()); }

void AdOrganizer::update() { MyAdNetworkManager::Update(); }

}  // namespace cd
