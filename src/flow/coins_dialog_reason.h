#pragma once
// The coins dialog says why it opened: what the locked city costs, that the shop's buy fell
// short, or only what the purse holds; the menu's ways to earn coins sit under it, its rating
// among them, which pays no more often than the menu's own button does.

#include <cstdint>
#include <string>

#include "flow/menu_manager.h"
#include "platform/behaviour.h"
#include "platform/ui.h"

namespace cd {

class CoinsDialogReason : public Behaviour {
 public:
  // Set by the scene.
  Ref<MenuManager> menu;
  Ref<Label> label;
  std::string cityName;
  std::int32_t cityPrice = 0;
  /// The dialog's rating button: enabled only while the menu's is.
  Ref<Button> rateButton;

  /// The words for the menu's return flags and the purse; the shop wins when both are set, as
  /// it does on the way back. The city is never sold: a purse that would pay hears it is not open.
  static std::string reasonFor(bool fromShop, bool fromLevel, const std::string& cityName, std::int32_t cityPrice,
                               std::int32_t purse);

  /// Says it at once as the dialog opens, not a frame later.
  void onEnable() override { show(); }
  void update() override { show(); }

 private:
  struct Shown {
    bool fromShop = false, fromLevel = false;
    std::int32_t purse = -1;
    bool operator==(const Shown&) const = default;
  };
  void show();
  Shown shown_;
};

}  // namespace cd
