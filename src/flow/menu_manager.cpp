/*
 * Button handlers funnel into openDialog and closeDialog, which share activeDialog so that the
 * back key in update knows what to close. Fades and the delayed congratulation run as routines
 * that resume on later frames and end in the same two calls. Handlers that leave the menu load a
 * scene; playPressed first names the target in Globals::sceneToLoad, because the loader scene
 * reads it from there. Settings changed in the options dialog go into Globals and are saved when
 * its back button is pressed.
 */
#include "flow/menu_manager.h"

#include "platform/input.h"
#include "services/game_services_manager.h"
#include "state/globals.h"
#include "state/save_manager.h"

namespace cd {

void MenuManager::start() {
  SaveManager::LoadMoney();
  Globals::screenManager().InitializeScreen();
  if (GameObject music = GameObject::find("MenuMusic")) {
    if (auto source = music.getComponent<AudioSource>()) {
      // The music object outlives scene changes, so on a return to the menu it may be playing
      // already; the test keeps the track from starting over. The volume is set either way.
      if (!source->isPlaying()) source->play();
      source->volume = 0.6f;
    }
  }
}

void MenuManager::update() {
  // The scene name is compared as well as the key, so a press while another scene is active does
  // nothing here.
  if (!Input::getKeyDown(Key::Escape) || SceneManager::activeSceneName() != "menu") return;
  if (activeDialog) {
    closeDialog(activeDialog);
  } else {
    openDialog(confirmExitDialog);
  }
}

void MenuManager::describe(FieldWriter& out) const {
  out.object("activeDialog", activeDialog);
  out.boolean("openedBuyCoinsFromNoCoins", openedBuyCoinsFromNoCoins);
  out.boolean("openedBuyCoinsFromNoCoinsToLevel", openedBuyCoinsFromNoCoinsToLevel);
}

void MenuManager::openDialog(GameObject dialog) {
  // The old dialog goes off before the new one comes on. With the same dialog passed twice the
  // order matters: it is deactivated, then activated again, and ends up open.
  if (activeDialog) activeDialog.setActive(false);
  dialog.setActive(true);
  activeDialog = dialog;
}

void MenuManager::closeDialog(GameObject dialog) {
  dialog.setActive(false);
  activeDialog = {};
}

void MenuManager::playPressed() {
  Globals::sceneToLoad = "garage";
  SceneManager::loadScene("loader");
}

void MenuManager::level1Pressed() { SceneManager::loadScene("Loader"); }
void MenuManager::levelSelectorBackPressed() { closeDialog(levelDialog); }
void MenuManager::exitPressed() { openDialog(confirmExitDialog); }
void MenuManager::exitNoPressed() { closeDialog(confirmExitDialog); }
void MenuManager::exitYesPressed() { Application::quit(); }
void MenuManager::optionsPressed() { openDialog(optionsDialog); }

void MenuManager::optionsBackPressed() {
  closeDialog(optionsDialog);
  SaveManager::SaveSettings();
}

void MenuManager::controlMethodPressed() {
  // Any mode other than TILT becomes TILT, and TILT becomes TOUCH, so repeated presses alternate
  // between these two. The mode changes even when no label is set.
  if (Globals::controlMode != ControlMode::TILT) {
    Globals::controlMode = ControlMode::TILT;
    if (controlModeLabel) controlModeLabel->text = "TILT";
  } else {
    Globals::controlMode = ControlMode::TOUCH;
    if (controlModeLabel) controlModeLabel->text = "TOUCH";
  }
}

void MenuManager::sensitivtySliderChanged() {
  if (sensitivitySlider) Globals::sensitivity = sensitivitySlider->value();
}

void MenuManager::shopPressed() { openDialog(shopDialog); }
void MenuManager::shopBackPressed() { closeDialog(shopDialog); }

void MenuManager::plusCoinPressed() {
  // Clearing both flags makes the back button return to the bare menu, since coins were asked for
  // directly and not from the shop or the level list.
  openedBuyCoinsFromNoCoins = false;
  openedBuyCoinsFromNoCoinsToLevel = false;
  openDialog(buyCoinsDialog);
}

void MenuManager::plusCoinBackPressed() {
  closeDialog(buyCoinsDialog);
  // Runs after the close, which has emptied activeDialog, so the dialog the player came from is
  // opened afresh. The shop is tested first and wins if both flags are set.
  if (openedBuyCoinsFromNoCoins) {
    openDialog(shopDialog);
  } else if (openedBuyCoinsFromNoCoinsToLevel) {
    openDialog(levelDialog);
  }
}

void MenuManager::notEnoughCoins() {
  openedBuyCoinsFromNoCoins = true;
  openDialog(buyCoinsDialog);
}

void MenuManager::notEnoughCoinsForLevel() {
  openedBuyCoinsFromNoCoinsToLevel = true;
  openDialog(buyCoinsDialog);
}

void MenuManager::freeCoinsPressed() { startRoutine(fadeInPanel(freeCoinsDialog)); }
void MenuManager::freeCoinsClosePressed() { startRoutine(fadeOutPanel(freeCoinsDialog)); }

// Alpha climbs by 2 per second from its present value, so a panel starting at 0 takes about half a
// second: at 60 frames per second, 30 steps of roughly 0.033. The panel is tested again on each
// pass because it may be destroyed while the routine waits.
Routine MenuManager::fadeInPanel(Ref<Panel> panel) {
  if (!panel) co_return;
  openDialog(panel.gameObject());
  while (panel && panel->alpha < 1.0f) {
    panel->alpha += 2.0f * Time::deltaTime();
    co_await WaitFrame{};
  }
}

// The panel stays active and recorded as activeDialog until its alpha reaches 0; only then is it
// closed.
Routine MenuManager::fadeOutPanel(Ref<Panel> panel) {
  while (panel && panel->alpha > 0.0f) {
    panel->alpha -= 2.0f * Time::deltaTime();
    co_await WaitFrame{};
  }
  if (panel) closeDialog(panel.gameObject());
}

void MenuManager::googleSignInPressed() { GameServicesManager::Instance().Authenticate(); }
void MenuManager::googleSignOutPressed() { GameServicesManager::Instance().SignOut(); }

// A signed-out player gets only the sign-in from this press; the leaderboard is requested when a
// press finds the player authenticated.
void MenuManager::scoresPressed() {
  GameServicesManager& services = GameServicesManager::Instance();
  if (services.Authenticated()) {
    services.ShowLeaderboardUI();
  } else {
    services.Authenticate();
  }
}

void MenuManager::rateMePressed() {
  if (rateMeButton) rateMeButton->enabled = false;
  SaveManager::AddMoney(500);
  // Set before SaveSettings so that the save sees the new value.
  Globals::appRated = true;
  SaveManager::SaveSettings();
  Globals::goToAppPage();
  startRoutine(waitAndGoToApp());
}

Routine MenuManager::waitAndGoToApp() {
  co_await WaitSeconds{0.8f};
  openDialog(congratsRewardDialog250);
}

void MenuManager::moreAppsPressed() { Globals::openMoreAppsPage(); }
void MenuManager::moreAppsCached() { moreAppsButton.setActive(true); }
void MenuManager::goToPromotedGame1() { Globals::goToPromotedGame1(); }
void MenuManager::goToPromotedGame2() { Globals::goToPromotedGame2(); }
void MenuManager::goToPromotedGame4() { Globals::goToPromotedGame4(); }
void MenuManager::videoFinished() { openDialog(congratsRewardDialog); }
void MenuManager::congratsRewardDialogOkPressed() { closeDialog(congratsRewardDialog); }
void MenuManager::congratsRewardDialog1GemOkPressed() { closeDialog(congratsRewardDialog1Gem); }
void MenuManager::congratsRewardDialog250OkPressed() { closeDialog(congratsRewardDialog250); }

}  // namespace cd
