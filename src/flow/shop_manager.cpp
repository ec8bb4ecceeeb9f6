#include "flow/shop_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "services/my_video_ad_manager.h"
#include "state/globals.h"
#include "state/save_manager.h"

namespace cd {

void ShopManager::start() {
  garageController = GameObject::find("GarageController").getComponent<GarageController>();
  if (MyVideoAdManager::IsVideoAvailable()) freeButton.setActive(true);
  // Asked again: the ad network's thread may have changed the answer in between.
  if (MyVideoAdManager::IsVideoAvailable()) {
    updateWatchButtons(true);
    return;
  }
  updateWatchButtons(false);
  scheduleChecks(checkInterval);
}

void ShopManager::onEnable() {
  MyVideoAdManager::videoCompleted.subscribe(this, &ShopManager::didCompleteRewardedVideoEvent);
}

void ShopManager::onDisable() {
  MyVideoAdManager::videoCompleted.unsubscribe(this, &ShopManager::didCompleteRewardedVideoEvent);
}

void ShopManager::describe(FieldWriter& out) const {
  out.object("garageController", garageController.gameObject());
  out.boolean("checking", isInvoking("checkVideoAvailable"));
}

void ShopManager::watchVideoPressed() {
  MyVideoAdManager::DisplayVideo();
  updateWatchButtons(false);
  // The next video loads a while after this one closes; the first check that finds it
  // gives the button back.
  scheduleChecks(checkAfterWatch);
}

void ShopManager::updateWatchButtons(bool isAvailable) {
  if (watchVideoButton) watchVideoButton->enabled = isAvailable;
}

void ShopManager::checkVideoAvailable() {
  if (!MyVideoAdManager::IsVideoAvailable()) return;
  updateWatchButtons(true);
  cancelInvoke();
}

void ShopManager::didCompleteRewardedVideoEvent() {
  // A purse at the top of the range stays there rather than wrapping to a debt.
  const std::int64_t sum = std::int64_t{Globals::totalMoney} + videoReward;
  Globals::totalMoney =
      static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
  SaveManager::SaveMoney();
  if (totalMoneyText) totalMoneyText->text = std::to_string(Globals::totalMoney);
  if (garageController) garageController->openDialog(garageController->congratsRewardDialog);
}

void ShopManager::scheduleChecks(float delay) {
  invokeRepeating("checkVideoAvailable", delay, checkInterval, [this] { checkVideoAvailable(); });
}

}  // namespace cd
