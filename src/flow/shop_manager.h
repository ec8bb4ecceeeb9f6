#pragma once
// The garage shop's free-coins panel: a video watched to its reward pays 500 coins. The
// watch button is enabled only while a video can be shown; while none can, the panel asks
// every 2 s.

#include <cstdint>

#include "garage/garage_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {

class ShopManager : public Behaviour {
 public:
  static constexpr std::int32_t videoReward = 500;
  static constexpr float checkInterval = 2.0f;    ///< seconds of game time between checks
  static constexpr float checkAfterWatch = 0.5f;  ///< seconds from a press to its first check

  // Set by the scene.
  Ref<Button> watchVideoButton;
  GameObject freeButton;
  Ref<Label> totalMoneyText;

  // Found at start: the object named "GarageController".
  Ref<GarageController> garageController;

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void describe(FieldWriter& out) const override;

  void watchVideoPressed();
  void updateWatchButtons(bool isAvailable);

  void checkVideoAvailable();
  void didCompleteRewardedVideoEvent();

 private:
  void scheduleChecks(float delay);
};

}  // namespace cd
