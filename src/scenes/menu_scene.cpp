/*
 * Builds the main menu: the showcase behind it, the front screen's buttons, then the dialogs they
 * lead to, which start closed. One MenuManager is created before the first button, since binding a
 * button needs it, and the dialogs and controls it works with are stored in its fields as they are
 * made. The options and coins dialogs carry a component of their own, PlayerOptions and
 * CoinsDialogReason, filled in the same way. Handlers reach these objects through handles that are
 * checked at each press.
 */
#include <cstdint>
#include <memory>
#include <string>

#include "controls/rotate.h"
#include "flow/coins_dialog_reason.h"
#include "flow/control_level_select.h"
#include "flow/menu_manager.h"
#include "flow/player_options.h"
#include "flow/purse_label.h"
#include "platform/input.h"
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

constexpr Color purseColour{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color dim{0.75f, 0.78f, 0.85f, 1.0f};
// Shared by the unlock button on the front screen and the coins dialog. The level list does not
// use it: its captions come from the page number, so a new name here has to be matched there.
const std::string lockedCity = "CITY 2";
constexpr std::int32_t lockedCityPrice = 5000;

// Relies on a button's first child being its caption label; neither the child nor the label is
// checked. It also works for buttons built with an empty caption, which is how labels to be filled
// in later are obtained below.
Label& captionOf(Button& b) { return *b.gameObject().child(0).getComponent<Label>(); }

constexpr Vector2 groupButton{280.0f, 60.0f};

// The centre of a button in the front screen's grid. Columns 0, 1 and 2 lie at x -330, 0 and 330,
// and rows 0, 1 and 2 at y 10, -65 and -140. With 280 by 60 buttons that leaves gaps of 50 across
// and 15 down, so a larger groupButton needs wider steps here.
Vector2 groupSlot(int column, int row) {
  return {-330.0f + 330.0f * static_cast<float>(column), 10.0f - 75.0f * static_cast<float>(row)};
}

/// A column's name above its buttons, dimmer than they are.
void group(const std::string& name, int column) {
  // Only x comes from the slot. The first row is centred at 10 and its buttons reach up to 40, so
  // 62 puts the name just above them; moving the rows means moving this too.
  Label& l = label("Label_Group" + name, {}, {groupSlot(column, 0).x, 62.0f}, name, 22.0f);
  l.color = dim;
}

// A closed dialog with only its title; the caller adds the rest, including the button that closes
// it, and hands the object to the menu manager.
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
  // Numbered from 1, because the number becomes part of the page's name, which the dots depend on.
  // Only page 1 gets a button; the others carry a plain label, so there is nothing on them to
  // press.
  for (int i = 1; i <= pageCount; ++i) {
    const std::string number = std::to_string(i);
    // Pages get no offset of their own here: the distance between them is the ScrollSnap's
    // spacing.
    GameObject page = panel("LevelPage" + number, list, {}, pageSize, true);
    if (i == 1) {
      button("Button_Level1", page, {0.0f, 0.0f}, "CITY", bind(menu, &MenuManager::level1Pressed));
    } else {
      label("Label_LevelPage" + number, page, {0.0f, 0.0f}, "CITY " + number + " (LOCKED)", 28.0f);
    }
  }
  for (int i = 1; i <= pageCount; ++i) {
    const std::string number = std::to_string(i);
    // 2.5 is the middle of the numbers 1 to 4, so the dots sit at x -60, -20, 20 and 60, centred
    // under the list. Another page count needs (pageCount + 1) / 2 in its place.
    GameObject dot = place("Dots" + number, levels, {(static_cast<float>(i) - 2.5f) * 40.0f, -90.0f});
    Sprite& off = dot.addComponent<Sprite>();
    off.size = {24.0f, 24.0f};
    off.image = "dot_off";
    // The lit dot is a child of the unlit one, at the same place and size. Its sprite's enabled
    // flag alone tells the centred page's dot from the rest.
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
  // The cylinder mesh is 2 m high and 1 m across, so this gives a coin 0.9 m across and 0.08 m
  // thick.
  coin.setLocalScale({0.9f, 0.04f, 0.9f});
  const auto gold = std::make_shared<Material>(Material{{1.0f, 0.8f, 0.15f, 1.0f}, {}});
  coin.addComponent<MeshRenderer>(Mesh::cylinder(32), gold);
  coin.addComponent<Rotate>().speed = 1.0f;
}

/// Two columns: how the car steers, the sound and the picture at the left; the driving keys at
/// the right. The options show what is in force: the settings were loaded at start-up.
void buildOptions(MenuManager& menu) {
  constexpr Vector2 optionsSize{1140.0f, 560.0f};
  GameObject options = dialogPanel("OptionsDialog", optionsSize, false);
  menu.optionsDialog = options;
  label("Label_OptionsDialogTitle", options, {0.0f, 240.0f}, "OPTIONS", 36.0f);
  // Captions and controls of the left column share these two x positions, and row(n) gives their
  // height: 170 for row 0, then 56 lower each time, down to -110 for row 5.
  constexpr float captionX = -420.0f, controlX = -120.0f;
  const auto row = [](int n) { return 170.0f - 56.0f * static_cast<float>(n); };

  label("Label_ControlMethodCaption", options, {captionX, row(0)}, "STEERING", 26.0f);
  Button& method =
      button("Button_ControlMethod", options, {controlX, row(0)}, "", bind(menu, &MenuManager::controlMethodPressed));
  // A label of its own on top of the button's empty caption, so captionOf(method) would return the
  // wrong one of the two. Any mode other than TILT reads TOUCH.
  Label& modeLabel = label("Label_ControlMode", method.gameObject(), {0.0f, 0.0f},
                           Globals::controlMode == ControlMode::TILT ? "TILT" : "TOUCH", 28.0f);
  menu.controlModeLabel = modeLabel;
  label("Label_SensitivityCaption", options, {captionX, row(1)}, "SENSITIVITY", 26.0f);
  Ref<MenuManager> menuRef = menu;
  // The handler drops the value it is given; the manager holds the slider itself and is only told
  // that it moved.
  menu.sensitivitySlider =
      slider("Slider_Sensitivity", options, {controlX, row(1)}, Globals::sensitivity, [menuRef](float) {
        if (MenuManager* m = menuRef.get()) m->sensitivtySliderChanged();
      });

  PlayerOptions& more = options.addComponent<PlayerOptions>();
  Ref<PlayerOptions> moreRef = more;
  // Builds one caption and slider on row n. The outer lambda may capture by reference because it
  // is used only inside this function, but the slider's handler outlives it and so copies the
  // handle. The three sliders share one operation, which is not told which of them moved.
  const auto volume = [&](const std::string& name, const std::string& caption, int n) -> Slider& {
    label("Label_" + name + "Caption", options, {captionX, row(n)}, caption, 26.0f);
    return slider("Slider_" + name, options, {controlX, row(n)}, 1.0f, [moreRef](float) {
      if (PlayerOptions* o = moreRef.get()) o->volumeSliderChanged();
    });
  };
  more.masterVolumeSlider = volume("MasterVolume", "VOLUME", 2);
  more.musicVolumeSlider = volume("MusicVolume", "MUSIC", 3);
  more.effectsVolumeSlider = volume("EffectsVolume", "EFFECTS", 4);
  label("Label_QualityCaption", options, {captionX, row(5)}, "GRAPHICS", 26.0f);
  Button& quality = button("Button_Quality", options, {controlX, row(5)}, "", [moreRef] {
    if (PlayerOptions* o = moreRef.get()) o->qualityPressed();
  });
  // The button is built without text; PlayerOptions is given its label instead, as with the
  // ghosts, name and key buttons below.
  more.qualityLabel = captionOf(quality);
  // A lower button a little lower, clear of GRAPHICS above and BACK below.
  const Vector2 ghostsAt{controlX, row(6) - 6.0f};
  // Row 6 would be at -166, so these controls lie at -172. The button is 44 high and spans -150 to
  // -194, between GRAPHICS at -110 and BACK at -232.
  label("Label_GhostsCaption", options, {captionX, ghostsAt.y}, "GHOSTS", 26.0f);
  Button& ghosts = button("Button_Ghosts", options, ghostsAt, "",
                          [moreRef] {
                            if (PlayerOptions* o = moreRef.get()) o->ghostsPressed();
                          },
                          {260.0f, 44.0f});
  more.ghostsLabel = captionOf(ghosts);

  // The name on the online board, beside the title: press, type, press again.
  label("Label_PlayerNameCaption", options, {210.0f, 240.0f}, "NAME", 24.0f);
  Button& name = button("Button_PlayerName", options, {420.0f, 240.0f}, "",
                        [moreRef] {
                          if (PlayerOptions* o = moreRef.get()) o->namePressed();
                        },
                        {220.0f, 44.0f});
  more.nameLabel = captionOf(name);
  captionOf(name).fontSize = 22.0f;
  label("Label_KeysCaption", options, {350.0f, 195.0f}, "DRIVING KEYS", 24.0f).color = dim;
  // The order here is the order on screen, from the top. It can be changed freely, since each
  // label is stored under its action's value and not its row.
  const struct {
    DrivingAction action;
    const char* name;
    const char* caption;
  } keys[] = {{DrivingAction::Throttle, "Throttle", "THROTTLE"},
              {DrivingAction::Brake, "Brake", "BRAKE"},
              {DrivingAction::Left, "Left", "LEFT"},
              {DrivingAction::Right, "Right", "RIGHT"},
              {DrivingAction::Handbrake, "Handbrake", "HANDBRAKE"},
              {DrivingAction::Camera, "Camera", "CAMERA"},
              {DrivingAction::Pause, "Pause", "PAUSE"}};
  // Seven rows 60 apart run from 145 down to -215, where the last button's lower edge is at -241.
  // The panel ends at -280, so an eighth row, centred at -275, would stick out of it.
  float y = 145.0f;
  for (const auto& k : keys) {
    label("Label_Key" + std::string(k.name) + "Caption", options, {210.0f, y}, k.caption, 24.0f);
    // A copy for the handler to keep: the table is local and gone by the time a key button is
    // pressed.
    const DrivingAction action = k.action;
    Button& b = button("Button_Key" + std::string(k.name), options, {420.0f, y}, "",
                       [moreRef, action] {
                         if (PlayerOptions* o = moreRef.get()) o->keyPressed(action);
                       },
                       {220.0f, 52.0f});
    // The action's value is the index, so keyLabels needs a place for every action listed in the
    // table.
    more.keyLabels[static_cast<std::size_t>(action)] = captionOf(b);
    y -= 60.0f;
  }
  button("Button_OptionsBack", options, {0.0f, -232.0f}, "BACK", bind(menu, &MenuManager::optionsBackPressed));
}

}  // namespace

void buildMenu() {
  buildMenuShowcase();

  GameObject controller = GameObject::create("MenuManager");
  MenuManager& menu = controller.addComponent<MenuManager>();

  label("Label_Title", {}, {0.0f, 300.0f}, "CITY DRIFT", 72.0f);
  Label& purse = label("Label_Purse", {}, {500.0f, 320.0f}, "", 32.0f);
  purse.color = purseColour;
  // Sits on the manager's object, not on the label, and is handed the label, which is built with
  // no text.
  controller.addComponent<PurseLabel>().label = purse;

  // Play first and largest; the locked city beside it, smaller.
  Button& play =
      button("Button_Play", {}, {0.0f, 160.0f}, "PLAY", bind(menu, &MenuManager::playPressed), {400.0f, 120.0f});
  captionOf(play).fontSize = 48.0f;
  // A second city the purse cannot pay for yet: the way to the coins dialog and from it,
  // on the way back, to the level dialog.
  button("Button_NotEnoughCoinsForLevel", {}, {380.0f, 160.0f}, "UNLOCK " + lockedCity,
         bind(menu, &MenuManager::notEnoughCoinsForLevel), {240.0f, 80.0f});

  // The rest in columns by what they do, each named above its buttons.
  group("GAME", 0);
  button("Button_Options", {}, groupSlot(0, 0), "OPTIONS", bind(menu, &MenuManager::optionsPressed), groupButton);
  menu.rateMeButton = button("Button_RateMe", {}, groupSlot(0, 1), "RATE US: 500 COINS",
                             bind(menu, &MenuManager::rateMePressed), groupButton);
  button("Button_Exit", {}, groupSlot(0, 2), "QUIT", bind(menu, &MenuManager::exitPressed), groupButton);
  group("COINS", 1);
  button("Button_Shop", {}, groupSlot(1, 0), "SHOP", bind(menu, &MenuManager::shopPressed), groupButton);
  button("Button_PlusCoin", {}, groupSlot(1, 1), "GET COINS", bind(menu, &MenuManager::plusCoinPressed), groupButton);
  button("Button_FreeCoins", {}, groupSlot(1, 2), "FREE COINS: VIDEO", bind(menu, &MenuManager::freeCoinsPressed),
         groupButton);
  group("SCORES", 2);
  button("Button_Scores", {}, groupSlot(2, 0), "LEADERBOARD", bind(menu, &MenuManager::scoresPressed), groupButton);
  button("Button_GoogleSignIn", {}, groupSlot(2, 1), "SIGN IN", bind(menu, &MenuManager::googleSignInPressed),
         groupButton);
  button("Button_GoogleSignOut", {}, groupSlot(2, 2), "SIGN OUT", bind(menu, &MenuManager::googleSignOutPressed),
         groupButton);

  // Set apart at the foot of the screen and smaller: they leave the game.
  label("Label_PromotionCaption", {}, {0.0f, -262.0f}, "OUR OTHER GAMES, IN THE STORE", 20.0f).color = dim;
  constexpr Vector2 promotionSize{200.0f, 44.0f};
  // Places a small button on the bottom row. The four are 230 apart and 200 wide, from x -345 to
  // 345, which leaves 30 between neighbours. The manager keeps only the first of them, as an
  // object.
  const auto promotion = [&](const std::string& name, float x, const std::string& caption,
                             void (MenuManager::*operation)()) -> Button& {
    Button& b = button(name, {}, {x, -310.0f}, caption, bind(menu, operation), promotionSize);
    captionOf(b).fontSize = 18.0f;
    return b;
  };
  menu.moreAppsButton = promotion("Button_MoreApps", -345.0f, "MORE GAMES", &MenuManager::moreAppsPressed).gameObject();
  promotion("Button_GoToPromotedGame1", -115.0f, "GAME 1", &MenuManager::goToPromotedGame1);
  promotion("Button_GoToPromotedGame2", 115.0f, "GAME 2", &MenuManager::goToPromotedGame2);
  // The caption counts places in the row, so it says 3, while the button's name and operation
  // carry the number 4.
  promotion("Button_GoToPromotedGame4", 345.0f, "GAME 3", &MenuManager::goToPromotedGame4);

  buildOptions(menu);

  GameObject exit = dialog("ConfirmExitDialog", "QUIT THE GAME?");
  menu.confirmExitDialog = exit;
  button("Button_ExitYes", exit, {-150.0f, -120.0f}, "YES", bind(menu, &MenuManager::exitYesPressed));
  button("Button_ExitNo", exit, {150.0f, -120.0f}, "NO", bind(menu, &MenuManager::exitNoPressed));

  GameObject shop = dialog("ShopDialog", "SHOP");
  menu.shopDialog = shop;
  // Runs notEnoughCoins, a separate operation from the notEnoughCoinsForLevel behind the unlock
  // button, though both names speak of missing coins.
  button("Button_NotEnoughCoins", shop, {0.0f, 0.0f}, "BUY", bind(menu, &MenuManager::notEnoughCoins));
  button("Button_ShopBack", shop, {0.0f, -170.0f}, "BACK", bind(menu, &MenuManager::shopBackPressed));

  GameObject coins = dialog("BuyCoinsDialog", "GET COINS");
  menu.buyCoinsDialog = coins;
  // Given what it needs to word the reason: the menu, the city's name and price, and a label that
  // is built empty. The price shown to the player should be changed in lockedCityPrice, not in a
  // caption.
  CoinsDialogReason& reason = coins.addComponent<CoinsDialogReason>();
  reason.menu = menu;
  reason.label = label("Label_CoinsReason", coins, {0.0f, 120.0f}, "", 26.0f);
  reason.cityName = lockedCity;
  reason.cityPrice = lockedCityPrice;
  label("Label_CoinsWays", coins, {0.0f, 62.0f}, "EARN THEM:", 24.0f).color = dim;
  // The menu's own ways to coins.
  button("Button_FreeCoins2", coins, {-150.0f, 0.0f}, "FREE COINS: VIDEO", bind(menu, &MenuManager::freeCoinsPressed));
  // A second rate button with the same operation as the one on the front screen. This one is held
  // by the reason component and the other by the manager, so hiding either leaves the other as it
  // was.
  reason.rateButton =
      button("Button_RateMe2", coins, {150.0f, 0.0f}, "RATE US: 500 COINS", bind(menu, &MenuManager::rateMePressed));
  button("Button_Play2", coins, {0.0f, -72.0f}, "DRIFT FOR COINS", bind(menu, &MenuManager::playPressed));
  button("Button_PlusCoinBack", coins, {0.0f, -170.0f}, "BACK", bind(menu, &MenuManager::plusCoinBackPressed));

  GameObject levels = dialog("LevelDialog", "LEVELS");
  menu.levelDialog = levels;
  buildLevelList(menu, levels);
  button("Button_LevelSelectorBack", levels, {0.0f, -170.0f}, "BACK",
         bind(menu, &MenuManager::levelSelectorBackPressed));

  // Built without the dialog helper because the manager keeps this one as a Panel, not as an
  // object. It starts both closed and with alpha 0, so making it active is not enough to show it:
  // the alpha has to be raised as well.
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
  // The 250 is only part of the names; the text promises 500 coins, the amount on both rate
  // buttons. A change of that amount touches all three captions.
  GameObject congrats250 = dialog("CongratsRewardDialog250", "THANKS! 500 COINS FOR YOU");
  menu.congratsRewardDialog250 = congrats250;
  button("Button_CongratsRewardDialog250Ok", congrats250, {0.0f, -170.0f}, "OK",
         bind(menu, &MenuManager::congratsRewardDialog250OkPressed));

  buildSpinningCoin();
}

}  // namespace cd::scenes
