/*
 * Passes the wrapper's completion event on to its own subscribers through OnVideoCompleted, which
 * is reached only after Init has subscribed it. Availability and display go straight to the
 * wrapper and do not depend on Init.
 */
#include "services/my_video_ad_manager.h"

#include "services/my_ad_network_manager.h"

namespace cd {

void MyVideoAdManager::Init() { MyAdNetworkManager::videoCompleted.subscribe(&MyVideoAdManager::OnVideoCompleted); }

bool MyVideoAdManager::IsVideoAvailable() { return MyAdNetworkManager::isVideoAvailable(); }

void MyVideoAdManager::DisplayVideo() { MyAdNetworkManager::displayVideo(); }

void MyVideoAdManager::OnVideoCompleted() { videoCompleted.raise(); }

bool MyVideoAdManager::HasWatchedCompletely() { return true; }

void MyVideoAdManager::ClearAllEvents() {}

}  // namespace cd
