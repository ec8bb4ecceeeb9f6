/*
 * Builds the garage's four dialogs, closed, and stores them in the GarageInterface that the
 * controller is later given. It has to run after buildInterface, because the shop's video panel
 * reads the free-coins button and the purse label from that same structure. The close buttons get
 * their handlers from the LateController, so they can be wired before the garage controller
 * exists, while the watch button calls the ShopManager created here.
 */
#include "flow/shop_manager.h"
#include "scenes/garage/garage_parts.h"
#include "scenes/ui_builder.h"

namespace cd::scenes::garage {

namespace {

constexpr Vector2 dialogSize{720.0f, 480.0f};
constexpr Vector2 closePlace{0.0f, -170.0f};

// The labels take their names from the dialog's: "ShopDialog" gives "Label_ShopDialogTitle" and
// "Label_ShopDialogText", so renaming a dialog renames them too.
GameObject dialog(const std::string& name, const std::string& title, const std::string& text) {
  GameObject d = dialogPanel(name, dialogSize, false);
  label("Label_" + name + "Title", d, {0.0f, 180.0f}, title, 36.0f);
  label("Label_" + name + "Text", d, {0.0f, 60.0f}, text, 26.0f);
  return d;
}

/// The video panel: its watch button is enabled while a video can be shown.
void buildShopPanel(GameObject shop, const GarageInterface& ui) {
  GameObject panelObject = place("ShopPanel", shop, {0.0f, -40.0f});
  ShopManager& shopManager = panelObject.addComponent<ShopManager>();
  // The button's handler keeps this handle, not the reference, and checks it at each press, so it
  // does nothing once the manager is gone.
  Ref<ShopManager> ref = shopManager;
  shopManager.watchVideoButton = button("Button_WatchVideo", panelObject, {0.0f, 0.0f}, "WATCH A VIDEO", [ref] {
    if (ShopManager* m = ref.get()) m->watchVideoPressed();
  });
  shopManager.freeButton = ui.freeButton;
  shopManager.totalMoneyText = ui.totalMoney;
}

}  // namespace

void buildDialogs(const LateController& controller, GarageInterface& ui) {
  ui.freeDialog = dialog("FreeDialog", "FREE COINS", "WATCH A VIDEO IN THE SHOP: 500 COINS");
  button("Button_CloseFree", ui.freeDialog, closePlace, "CLOSE", controller(&GarageController::closeFreePressed));

  ui.shopDialog = dialog("ShopDialog", "SHOP", "500 COINS FOR A VIDEO");
  buildShopPanel(ui.shopDialog, ui);
  button("Button_CloseShop", ui.shopDialog, closePlace, "CLOSE", controller(&GarageController::closeShopPressed));

  ui.congratsRewardDialog = dialog("CongratsRewardDialog", "YOU GOT YOUR REWARD", "500 COINS");
  button("Button_CloseCongrats", ui.congratsRewardDialog, closePlace, "OK",
         controller(&GarageController::closeCongratsPressed));

  ui.congratsRewardDialog2500 = dialog("CongratsRewardDialog2500", "THANKS FOR RATING", "2500 COINS");
  button("Button_CloseCongrats2500", ui.congratsRewardDialog2500, closePlace, "OK",
         controller(&GarageController::closeCongrats2500Pressed));
}

}  // namespace cd::scenes::garage
