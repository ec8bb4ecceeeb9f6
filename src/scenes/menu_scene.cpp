#include <memory>

#include "controls/rotate.h"
#include "flow/control_level_select.h"
#include "flow/menu_manager.h"
#include "platform/render.h"
#include "scenes/menu_showcase.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builder.h"
#include "state/globals.h"

namespace cd::scenes {

namespace {

constexpr Vector2 dialogSize{720.0f, 480.0f};

/// Binds a control to an operation of the menu's controller, held by handle so a click
/// after the menu is gone does nothing.
std::function<void()> bind(MenuManager& menu, void (MenuManager::*operation)()) {
  Ref<MenuManager> ref = menu;
  return [ref, operation] {
    if (MenuManager* m = ref.get()) (m->*operation)();
  };
}

GameObject dialog(const std::string& name, const std::string& title) {
  GameObject d = dialogPanel(name, dialogSize, false);
  label("Label_" + name + "Title", d, {0.0f, 180.0f}, title, 36.0f);
  return d;
}

/// Four pages dragged sideways, snapping one to the centre, with a dot per page below
/// them; the dots follow the centred page by the number in its name.
void buildLevelList(MenuManager& menu, GameObject levels) {
  constexpr int pageCount = 4;
  constexpr Vector2 pageSize{560.0f, 200.0f};
  GameObject list = place("LevelList", levels, {0.0f, 40.0f});
  list.addComponent<Widget>().size = pageSize;
  // Further apart than half a wide screen and half a page: only the centred page shows.
  list.addComponent<ScrollSnap>().spacing = 1024.0f;
  list.addComponent<ControlLevelSelect>();
  for (int i = 1; i <= pageCount; ++i) {
    const std::string number = std::to_string(i);
    GameObject page = panel("LevelPage" + number, list, {}, pageSize, true);
    if (i == 1) {
      button("Button_Level1", page, {0.0f, 0.0f}, "CITY", bind(menu, &MenuManager::level1Pressed));
    } else {
      label("Label_LevelPage" + number, page, {0.0f, 0.0f}, "CITY " + number + " (LOCKED)", 28.0f);
    }
  }
  for (int i = 1; i <= pageCount; ++i) {
    const std::string number = std::to_string(i);
    GameObject dot = place("Dots" + number, levels, {(static_cast<float>(i) - 2.5f) * 40.0f, -90.0f});
    Sprite& off = dot.addComponent<Sprite>();
    off.size = {24.0f, 24.0f};
    off.image = "dot_off";
    Sprite& on = place("DotOn", dot, {}).addComponent<Sprite>();
    on.size = off.size;
    on.image = "dot_on";
    on.enabled = i == 1;  // the list opens on its first page
  }
}

/// A gold coin turning above the showcase, as the race's coins do.
void buildSpinningCoin() {
  GameObject coin = GameObject::create("MenuCoin");
  coin.setPosition({0.0f, 2.4f, 0.0f});
  // The cylinder stood on its rim, thin as a coin.
  coin.setRotation(Quaternion::euler(90.0f, 0.0f, 0.0f));
  coin.setLocalScale({0.9f, 0.04f, 0.9f});
  const auto gold = std::make_shared<Material>(Material{{1.0f, 0.8f, 0.15f, 1.0f}, {}});
  coin.addComponent<MeshRenderer>(Mesh::cylinder(32), gold);
  coin.addComponent<Rotate>().speed = 1.0f;
}

}  // namespace

void buildMenu() {
  buildMenuShowcase();

  GameObject controller = GameObject::create("MenuManager");
  MenuManager& menu = controller.addComponent<MenuManager>();

  label("Label_Title", {}, {0.0f, 300.0f}, "CITY DRIFT", 72.0f);
  button("Button_Play", {}, {0.0f, 120.0f}, "PLAY", bind(menu, &MenuManager::playPressed), {320.0f, 96.0f});
  // A second city the purse cannot pay for yet: the way to the coins dialog and from it,
  // on the way back, to the level dialog.
  button("Button_NotEnoughCoinsForLevel", {}, {340.0f, 120.0f}, "CITY 2 (LOCKED)",
         bind(menu, &MenuManager::notEnoughCoinsForLevel), {200.0f, 96.0f});
  button("Button_Options", {}, {-300.0f, -20.0f}, "OPTIONS", bind(menu, &MenuManager::optionsPressed));
  button("Button_Shop", {}, {0.0f, -20.0f}, "SHOP", bind(menu, &MenuManager::shopPressed));
  button("Button_PlusCoin", {}, {300.0f, -20.0f}, "+ COINS", bind(menu, &MenuManager::plusCoinPressed));
  button("Button_FreeCoins", {}, {-300.0f, -110.0f}, "FREE COINS", bind(menu, &MenuManager::freeCoinsPressed));
  menu.rateMeButton = button("Button_RateMe", {}, {0.0f, -110.0f}, "RATE US", bind(menu, &MenuManager::rateMePressed));
  button("Button_Scores", {}, {300.0f, -110.0f}, "LEADERBOARD", bind(menu, &MenuManager::scoresPressed));
  button("Button_GoogleSignIn", {}, {-300.0f, -200.0f}, "SIGN IN", bind(menu, &MenuManager::googleSignInPressed));
  button("Button_GoogleSignOut", {}, {0.0f, -200.0f}, "SIGN OUT", bind(menu, &MenuManager::googleSignOutPressed));
  button("Button_Exit", {}, {300.0f, -200.0f}, "EXIT", bind(menu, &MenuManager::exitPressed));
  menu.moreAppsButton =
      button("Button_MoreApps", {}, {-450.0f, -300.0f}, "MORE GAMES", bind(menu, &MenuManager::moreAppsPressed))
          .gameObject();
  button("Button_GoToPromotedGame1", {}, {-150.0f, -300.0f}, "GAME 1", bind(menu, &MenuManager::goToPromotedGame1));
  button("Button_GoToPromotedGame2", {}, {150.0f, -300.0f}, "GAME 2", bind(menu, &MenuManager::goToPromotedGame2));
  button("Button_GoToPromotedGame4", {}, {450.0f, -300.0f}, "GAME 3", bind(menu, &MenuManager::goToPromotedGame4));

  // The options show what is in force: the settings were loaded at start-up.
  GameObject options = dialog("OptionsDialog", "OPTIONS");
  menu.optionsDialog = options;
  label("Label_ControlMethodCaption", options, {-160.0f, 80.0f}, "STEERING", 28.0f);
  Button& method =
      button("Button_ControlMethod", options, {140.0f, 80.0f}, "", bind(menu, &MenuManager::controlMethodPressed));
  Label& modeLabel = label("Label_ControlMode", method.gameObject(), {0.0f, 0.0f},
                           Globals::controlMode == ControlMode::TILT ? "TILT" : "TOUCH", 28.0f);
  menu.controlModeLabel = modeLabel;
  label("Label_SensitivityCaption", options, {-160.0f, -20.0f}, "SENSITIVITY", 28.0f);
  Ref<MenuManager> menuRef = menu;
  menu.sensitivitySlider =
      slider("Slider_Sensitivity", options, {140.0f, -20.0f}, Globals::sensitivity, [menuRef](float) {
        if (MenuManager* m = menuRef.get()) m->sensitivtySliderChanged();
      });
  button("Button_OptionsBack", options, {0.0f, -170.0f}, "BACK", bind(menu, &MenuManager::optionsBackPressed));

  GameObject exit = dialog("ConfirmExitDialog", "QUIT THE GAME?");
  menu.confirmExitDialog = exit;
  button("Button_ExitYes", exit, {-150.0f, -120.0f}, "YES", bind(menu, &MenuManager::exitYesPressed));
  button("Button_ExitNo", exit, {150.0f, -120.0f}, "NO", bind(menu, &MenuManager::exitNoPressed));

  GameObject shop = dialog("ShopDialog", "SHOP");
  menu.shopDialog = shop;
  button("Button_NotEnoughCoins", shop, {0.0f, 0.0f}, "BUY", bind(menu, &MenuManager::notEnoughCoins));
  button("Button_ShopBack", shop, {0.0f, -170.0f}, "BACK", bind(menu, &MenuManager::shopBackPressed));

  GameObject coins = dialog("BuyCoinsDialog", "GET COINS");
  menu.buyCoinsDialog = coins;
  button("Button_PlusCoinBack", coins, {0.0f, -170.0f}, "BACK", bind(menu, &MenuManager::plusCoinBackPressed));

  GameObject levels = dialog("LevelDialog", "LEVELS");
  menu.levelDialog = levels;
  buildLevelList(menu, levels);
  button("Button_LevelSelectorBack", levels, {0.0f, -170.0f}, "BACK",
         bind(menu, &MenuManager::levelSelectorBackPressed));

  GameObject freeCoins = dialogPanel("FreeCoinsDialog", dialogSize, false);
  Panel& freeCoinsPanel = *freeCoins.getComponent<Panel>();
  freeCoinsPanel.alpha = 0.0f;
  menu.freeCoinsDialog = freeCoinsPanel;
  label("Label_FreeCoinsDialogTitle", freeCoins, {0.0f, 180.0f}, "FREE COINS", 36.0f);
  button("Button_FreeCoinsClose", freeCoins, {0.0f, -170.0f}, "CLOSE", bind(menu, &MenuManager::freeCoinsClosePressed));

  GameObject congrats = dialog("CongratsRewardDialog", "YOU GOT YOUR REWARD");
  menu.congratsRewardDialog = congrats;
  button("Button_CongratsRewardDialogOk", congrats, {0.0f, -170.0f}, "OK",
         bind(menu, &MenuManager::congratsRewardDialogOkPressed));
  GameObject congratsGem = dialog("CongratsRewardDialog1Gem", "YOU GOT A GEM");
  menu.congratsRewardDialog1Gem = congratsGem;
  button("Button_CongratsRewardDialog1GemOk", congratsGem, {0.0f, -170.0f}, "OK",
         bind(menu, &MenuManager::congratsRewardDialog1GemOkPressed));
  GameObject congrats250 = dialog("CongratsRewardDialog250", "THANKS! 500 COINS FOR YOU");
  menu.congratsRewardDialog250 = congrats250;
  button("Button_CongratsRewardDialog250Ok", congrats250, {0.0f, -170.0f}, "OK",
         bind(menu, &MenuManager::congratsRewardDialog250OkPressed));

  buildSpinningCoin();
}

}  // namespace cd::scenes
