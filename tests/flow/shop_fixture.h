#pragma once
// A small garage for the shop panel: a controller that keeps one dialog open, the shop
// dialog (open) holding the panel with its watch and free-coins buttons, the purse label
// and the video-reward congratulation (closed).

#include "flow/shop_manager.h"
#include "garage/garage_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd::test {

struct ShopScene {
  Ref<GarageController> garage;
  GameObject shopDialog;
  GameObject congratsRewardDialog;
  GameObject freeButton;
  Ref<ShopManager> panel;
  Ref<Button> watchButton;
  Ref<Label> money;

  /// Registers the scene as "shop"; the handles are filled when it loads.
  void registerScene() {
    SceneManager::registerScene("shop", [this] { build(); });
  }

  bool watchEnabled() const { return watchButton && watchButton->enabled; }
  bool checking() const { return panel && panel->isInvoking("checkVideoAvailable"); }

 private:
  void build() {
    // Without cars or a shop dialog of its own: only its dialog handling is in play.
    GarageController& g = GameObject::create("GarageController").addComponent<GarageController>();
    garage = g;
    congratsRewardDialog = GameObject::create("CongratsRewardDialog");
    congratsRewardDialog.setActive(false);
    g.congratsRewardDialog = congratsRewardDialog;
    money = GameObject::create("Label_Total_Money").addComponent<Label>();

    shopDialog = GameObject::create("ShopDialog");
    GameObject panelObject = GameObject::create("ShopPanel");
    panelObject.setParent(shopDialog);
    ShopManager& p = panelObject.addComponent<ShopManager>();
    panel = p;
    GameObject watch = GameObject::create("Button_WatchVideo");
    watch.setParent(panelObject);
    Button& b = watch.addComponent<Button>();
    watchButton = b;
    b.onClick = [ref = panel] {
      if (ShopManager* m = ref.get()) m->watchVideoPressed();
    };
    freeButton = GameObject::create("Button_Free");
    freeButton.setParent(panelObject);
    freeButton.setActive(false);
    p.watchVideoButton = b;
    p.freeButton = freeButton;
    p.totalMoneyText = *money;
    g.activeDialog = shopDialog;
  }
};

}  // namespace cd::test
