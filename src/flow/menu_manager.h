/*
 * The scene supplies the references and binds its controls to the public handlers, while the
 * private routines carry work that spans several frames. Handlers show and hide dialogs through
 * openDialog and closeDialog, which keep activeDialog in step with what is on screen. The two coin
 * flags carry the origin of a coin request from the handler that opens the dialog to the one that
 * closes it.
 */
#pragma once
// The main menu's controller: purse, screen metrics and music at start, one dialog open
// at a time, the back key, and the operations the menu's controls are bound to.

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {

class MenuManager : public Behaviour {
 public:
  // Set by the scene.
  Ref<Button> rateMeButton;
  Ref<Panel> freeCoinsDialog;
  GameObject moreAppsButton;
  Ref<Label> controlModeLabel;
  Ref<Slider> sensitivitySlider;
  GameObject congratsRewardDialog;
  GameObject congratsRewardDialog1Gem;
  GameObject congratsRewardDialog250;
  GameObject confirmExitDialog;
  GameObject optionsDialog;
  GameObject shopDialog;
  GameObject buyCoinsDialog;
  GameObject levelDialog;

  // Bookkeeping.
  GameObject activeDialog;
  // Set by notEnoughCoins, so that backing out of the coin dialog reopens the shop.
  bool openedBuyCoinsFromNoCoins = false;
  // Set by notEnoughCoinsForLevel, so that backing out reopens the level list.
  bool openedBuyCoinsFromNoCoinsToLevel = false;

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

  void playPressed();
  void level1Pressed();
  void levelSelectorBackPressed();
  void exitPressed();
  void exitNoPressed();
  void exitYesPressed();
  void optionsPressed();
  void optionsBackPressed();
  void controlMethodPressed();
  void sensitivtySliderChanged();
  void shopPressed();
  void shopBackPressed();
  void plusCoinPressed();
  void plusCoinBackPressed();
  void notEnoughCoins();
  void notEnoughCoinsForLevel();
  void freeCoinsPressed();
  void freeCoinsClosePressed();
  void googleSignInPressed();
  void googleSignOutPressed();
  void scoresPressed();
  void rateMePressed();
  void moreAppsPressed();
  void moreAppsCached();
  void goToPromotedGame1();
  void goToPromotedGame2();
  void goToPromotedGame4();
  void videoFinished();
  void congratsRewardDialogOkPressed();
  void congratsRewardDialog1GemOkPressed();
  void congratsRewardDialog250OkPressed();

  void openDialog(GameObject dialog);
  void closeDialog(GameObject dialog);

 private:
  // Started with startRoutine; takes the panel by Ref so its survival can be checked after each
  // wait.
  Routine fadeInPanel(Ref<Panel> panel);
  Routine fadeOutPanel(Ref<Panel> panel);
  Routine waitAndGoToApp();
};

}  // namespace cd
