/*
 * Plays through the main menu by its buttons and the back key, checking which dialog is active,
 * what reaches the save store and which engine events come out. Most tests click controls by name;
 * the coins dialog test also calls the manager directly to set up its return flags. Timed
 * behaviour is checked by counting frames of 1/60 s on both sides of the expected moment.
 */
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "state/save_constants.h"
#include "state/save_helper.h"

namespace cd {
namespace {

using test::MenuTest;

// The steps form one session: each starts from the dialog the step before left, so they cannot be
// reordered or run alone. An empty activeDialog means that none is open.
TEST_F(MenuTest, DialogsFollowOpenAndCloseByControlsAndTheBackKey) {
  struct Step {
    const char* action;  // a button name, or "back" for the back key
    const char* activeDialog;
    std::vector<const char*> visible;
    std::vector<const char*> hidden;
  };
  const std::vector<Step> steps = {
      {"Button_Options", "OptionsDialog", {"OptionsDialog"}, {"ShopDialog", "ConfirmExitDialog"}},
      {"Button_Shop", "ShopDialog", {"ShopDialog"}, {"OptionsDialog"}},  // the shop hides the options
      {"Button_ShopBack", "", {}, {"ShopDialog", "OptionsDialog"}},
      {"back", "ConfirmExitDialog", {"ConfirmExitDialog"}, {}},  // nothing open: the exit question
      {"back", "", {}, {"ConfirmExitDialog"}},                   // again: it closes
      {"Button_Exit", "ConfirmExitDialog", {"ConfirmExitDialog"}, {}},
      {"Button_ExitNo", "", {}, {"ConfirmExitDialog"}},
  };
  for (const Step& s : steps) {
    if (std::string(s.action) == "back") {
      tap(Key::Escape);
    } else {
      click(s.action);
    }
    EXPECT_EQ(activeDialog(), s.activeDialog) << s.action;
    for (const char* v : s.visible) EXPECT_TRUE(active(v)) << s.action << ": " << v;
    for (const char* h : s.hidden) EXPECT_FALSE(active(h)) << s.action << ": " << h;
  }
}

// The toggle to TILT is never undone: Escape closes the dialog without writing it, yet it stays in
// force. The second visit touches just the slider, and the back control then stores both settings.
TEST_F(MenuTest, BackKeyClosesOptionsWithoutSavingButTheBackControlSaves) {
  click("Button_Options");
  click("Button_ControlMethod");
  tap(Key::Escape);
  EXPECT_FALSE(active("OptionsDialog"));
  EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::controlMode));

  click("Button_Options");
  ui.queueSliderValue(GameObject::find("Slider_Sensitivity"), 0.8f);
  frame();
  click("Button_OptionsBack");
  // 0 is TILT as stored; the fallback of -1 would show that the key is still missing.
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::controlMode, -1), 0);
  EXPECT_FLOAT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, -1.0f), 0.8f);
}

TEST_F(MenuTest, ControlMethodTogglesAndTheLabelNamesTheMethodInForce) {
  click("Button_Options");
  Label* label = GameObject::find("Label_ControlMode").getComponent<Label>().get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "TOUCH");  // the scene shows the loaded setting
  click("Button_ControlMethod");
  EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
  EXPECT_EQ(label->text, "TILT");
  click("Button_ControlMethod");
  EXPECT_EQ(Globals::controlMode, ControlMode::TOUCH);
  EXPECT_EQ(label->text, "TOUCH");
}

// The back button picks its target from two flags. With both set, as in the third case, it goes to
// the shop; after plusCoinPressed neither is set and no dialog follows.
TEST_F(MenuTest, CoinsDialogReturnsWhereItWasOpenedFrom) {
  struct Case {
    std::vector<const char*> before;  // operations that set the return flags
    const char* returnsTo;            // "" for nothing
  };
  const Case cases[] = {
      {{"notEnoughCoins"}, "ShopDialog"},
      {{"notEnoughCoinsForLevel"}, "LevelDialog"},
      {{"notEnoughCoinsForLevel", "notEnoughCoins"}, "ShopDialog"},  // both set: the shop wins
      {{"notEnoughCoins", "plusCoin"}, ""},                          // the plus button clears both
  };
  for (const Case& c : cases) {
    // The flags stay on the manager between cases, so each case starts with both cleared.
    menu->openedBuyCoinsFromNoCoins = false;
    menu->openedBuyCoinsFromNoCoinsToLevel = false;
    for (const std::string op : c.before) {
      if (op == "notEnoughCoins") menu->notEnoughCoins();
      if (op == "notEnoughCoinsForLevel") menu->notEnoughCoinsForLevel();
      if (op == "plusCoin") menu->plusCoinPressed();
    }
    EXPECT_EQ(activeDialog(), "BuyCoinsDialog");
    click("Button_PlusCoinBack");
    EXPECT_EQ(activeDialog(), c.returnsTo) << c.before.size();
    // Closes the shop or level dialog that the back button led to, so the next case starts with
    // none open.
    if (menu->activeDialog) menu->closeDialog(menu->activeDialog);
  }
}

// At 1/60 s a frame the fade needs 30 steps. The click's frame and 28 more make 29, just short of
// full alpha; two more make 31, one to spare for rounding.
TEST_F(MenuTest, FreeCoinsPanelFadesInAndOutInHalfASecond) {
  Panel* panel = menu->freeCoinsDialog.get();
  ASSERT_NE(panel, nullptr);
  click("Button_FreeCoins");  // the fade's first step runs in this frame
  EXPECT_EQ(activeDialog(), "FreeCoinsDialog");
  frames(28);
  EXPECT_LT(panel->alpha, 1.0f);
  frames(2);  // 30 frames of 1/60 s
  EXPECT_GE(panel->alpha, 1.0f);

  // The dialog stays active while it fades out: it is still there 30 frames after the press,
  // counting the click's own, and gone by the 32nd.
  click("Button_FreeCoinsClose");
  frames(29);
  EXPECT_TRUE(active("FreeCoinsDialog"));
  frames(2);
  EXPECT_FALSE(active("FreeCoinsDialog"));
  EXPECT_EQ(activeDialog(), "");
}

TEST_F(MenuTest, RateMePaysFiveHundredOpensTheStoreAndCongratulatesLater) {
  // The purse in memory is still 0, so a result of 600 shows that the 500 is added to the stored
  // 100.
  SaveHelper::SaveInt(SaveConstants::totalMoney, 100);
  click("Button_RateMe");
  EXPECT_EQ(Globals::totalMoney, 600);
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, 0), 600);
  EXPECT_TRUE(SaveHelper::LoadBool(SaveConstants::hasRatedApp, false));
  EXPECT_FALSE(GameObject::find("Button_RateMe").getComponent<Button>()->enabled);
  bool opened = false;
  for (const auto& e : events) opened = opened || e["event"] == "url";
  EXPECT_TRUE(opened);

  frames(46);  // 0.8 s is 48 frames after the click's frame
  EXPECT_FALSE(active("CongratsRewardDialog250"));
  frames(2);
  EXPECT_TRUE(active("CongratsRewardDialog250"));
}

// `screens` counts the leaderboard events since the start, so the first click must leave it at 0
// and the second bring it to 1.
TEST_F(MenuTest, LeaderboardWhileSignedOutSignsInFirstAndShowsNothing) {
  auto screens = [this] {
    int n = 0;
    for (const auto& e : events) n += e["event"] == "screen" && e["screen"] == "leaderboard" ? 1 : 0;
    return n;
  };
  click("Button_Scores");
  EXPECT_EQ(screens(), 0);
  // 40 frames are about 0.67 s, enough for the answer to arrive before the second click.
  frames(40);  // sign-in answers after half a second
  click("Button_Scores");
  EXPECT_EQ(screens(), 1);
}

// The purse in memory is 0 before the reload, so 42 can only have come from the store.
TEST_F(MenuTest, MenuStartReloadsThePurseAndStartsTheMusic) {
  EXPECT_EQ(Globals::totalMoney, 0);
  SaveHelper::SaveInt(SaveConstants::totalMoney, 42);
  // The fixture starts directly in the menu, so the test supplies the music object itself. It has
  // to be marked persistent before loadScene, or it would go with the old scene.
  GameObject music = GameObject::create("MenuMusic");
  AudioSource& source = music.addComponent<AudioSource>();
  GameObject::dontDestroyOnLoad(music);
  SceneManager::loadScene("menu");
  frames(2);
  EXPECT_EQ(Globals::totalMoney, 42);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.volume, 0.6f);
}

}  // namespace
}  // namespace cd
