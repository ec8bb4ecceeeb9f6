/*
 * Drives the player options in the open options dialog: key bindings, graphics quality, volumes
 * and the player's name. Each change is checked in the button's caption or the value in force, and
 * again in what the settings load back. The last two tests cover the coins dialog, first its
 * reason text as a plain function and then the same text in the running menu.
 */
#include "flow/player_options.h"

#include <gtest/gtest.h>

#include "flow/coins_dialog_reason.h"
#include "menu_fixture.h"
#include "state/player_name.h"
#include "state/player_settings.h"

namespace cd::test {
namespace {

class PlayerOptionsTest : public MenuTest {
 protected:
  // The option buttons can be found only while their dialog is active, so it is opened before each
  // test.
  PlayerOptionsTest() { click("Button_Options"); }
  // Volumes and quality are set through free and static functions, not through the fixture's
  // members, so they are put back for the next test.
  ~PlayerOptionsTest() override {
    setAudioVolumes({});
    Graphics::setQuality(GraphicsQuality::Auto);
  }

  // A button's text sits in a separate label named after it with "_Caption" added. If that is not
  // active, the result says so, and a failed comparison shows which one was absent.
  static std::string caption(const std::string& button) {
    const GameObject o = GameObject::find(button + "_Caption");
    return o ? o.getComponent<Label>()->text : "(" + button + " not shown)";
  }
};

// Throttle starts on W and Right on D. Giving D to Throttle hands W to Right, so no key serves
// both actions.
TEST_F(PlayerOptionsTest, AKeyButtonWaitsForTheNextKeyAndBindsAndStoresIt) {
  EXPECT_EQ(caption("Button_KeyThrottle"), "W");
  click("Button_KeyThrottle");
  EXPECT_EQ(caption("Button_KeyThrottle"), "PRESS A KEY");
  tap(Key::F9);  // the screenshot's: refused, and the wait goes on
  EXPECT_EQ(caption("Button_KeyThrottle"), "NOT F9: TRY ANOTHER");
  tap(Key::D);  // right's key: the two swap
  EXPECT_EQ(caption("Button_KeyThrottle"), "D");
  EXPECT_EQ(caption("Button_KeyRight"), "W");
  EXPECT_EQ(Input::boundKey(DrivingAction::Throttle), Key::D);
  // The stored keys are indexed by the action's number; this checks the other half of the swap.
  EXPECT_EQ(PlayerSettings::load().keys[static_cast<std::size_t>(DrivingAction::Right)], Key::W);
  tap(Key::J);  // no longer waiting
  EXPECT_EQ(Input::boundKey(DrivingAction::Throttle), Key::D);
}

// Both ways out of the dialog must end the wait. The V tapped afterwards would become the camera
// key if the wait were still on; the binding stays C.
TEST_F(PlayerOptionsTest, EscapeOrLeavingTheDialogGivesUpTheWaitAndBindsNothing) {
  click("Button_KeyCamera");
  tap(Key::Escape);
  EXPECT_FALSE(active("OptionsDialog")) << "the back key closes the dialog as ever";
  tap(Key::V);
  EXPECT_EQ(Input::boundKey(DrivingAction::Camera), Key::C);

  click("Button_Options");
  EXPECT_EQ(caption("Button_KeyCamera"), "C");
  click("Button_KeyCamera");
  click("Button_OptionsBack");
  tap(Key::V);
  EXPECT_EQ(Input::boundKey(DrivingAction::Camera), Key::C);
  click("Button_Options");
  EXPECT_EQ(caption("Button_KeyCamera"), "C");
}

TEST_F(PlayerOptionsTest, QualityGoesRoundAndVolumesFollowTheirSlidersBothStoredAtOnce) {
  // Quality starts at AUTO, so four clicks make a full round. The fifth leaves LOW, which cannot
  // be mistaken for the starting value in the checks below.
  for (const char* next : {"LOW", "MEDIUM", "HIGH", "AUTO", "LOW"}) {
    click("Button_Quality");
    EXPECT_EQ(caption("Button_Quality"), next);
  }
  EXPECT_EQ(Graphics::quality(), GraphicsQuality::Low);
  EXPECT_EQ(PlayerSettings::load().quality, GraphicsQuality::Low);

  // No frame is stepped after setValue: the volumes in force and the stored ones have to follow
  // within the call.
  GameObject::find("Slider_MusicVolume").getComponent<Slider>()->setValue(0.25f);
  GameObject::find("Slider_MasterVolume").getComponent<Slider>()->setValue(0.5f);
  EXPECT_FLOAT_EQ(audioVolumes().music, 0.25f);
  EXPECT_FLOAT_EQ(audioVolumes().master, 0.5f);
  // Untouched by the other two sliders.
  EXPECT_FLOAT_EQ(audioVolumes().effects, 1.0f);
  EXPECT_FLOAT_EQ(PlayerSettings::load().volumes.music, 0.25f);
  EXPECT_FLOAT_EQ(PlayerSettings::load().volumes.master, 0.5f);
}

// The first click starts the typing and a second one ends it; the underscore marks the place of
// the next letter. The leading space is dropped, while both spaces inside "ACE  D" are kept.
TEST_F(PlayerOptionsTest, ANameIsTypedAfreshAndKeptOnlyWhenItIsOne) {
  EXPECT_EQ(caption("Button_PlayerName"), "NONE");
  click("Button_PlayerName");
  EXPECT_EQ(caption("Button_PlayerName"), "_");
  tap(Key::Space);  // no name starts with a space
  for (Key k : {Key::A, Key::C, Key::E, Key::Space, Key::Space, Key::D}) tap(k);
  EXPECT_EQ(caption("Button_PlayerName"), "ACE  D_");
  click("Button_PlayerName");
  EXPECT_EQ(caption("Button_PlayerName"), "ACE  D");
  EXPECT_EQ(PlayerName::load(), "ACE  D");
  tap(Key::X);  // typing is over
  EXPECT_EQ(PlayerName::load(), "ACE  D");

  // Nothing typed keeps the name there was; the trailing space goes; sixteen letters at most.
  click("Button_PlayerName");
  click("Button_PlayerName");
  EXPECT_EQ(PlayerName::load(), "ACE  D");
  click("Button_PlayerName");
  // Twenty taps: three Z, a space, then sixteen Z. The space counts towards the limit, so 3 + 1 +
  // 12 characters remain and the last four taps are ignored.
  for (int i = 0; i < 20; ++i) tap(i == 3 ? Key::Space : Key::Z);
  // Unlike a wait for a key, a name being typed is kept when Escape closes the dialog.
  tap(Key::Escape);
  EXPECT_FALSE(active("OptionsDialog"));
  EXPECT_EQ(PlayerName::load(), "ZZZ ZZZZZZZZZZZZ");
  click("Button_Options");
  click("Button_PlayerName");
  tap(Key::Q);
  tap(Key::Space);
  click("Button_KeyCamera");  // another option ends the name
  EXPECT_EQ(PlayerName::load(), "Q");
  EXPECT_EQ(caption("Button_PlayerName"), "Q");
}

// The shop flag is decisive when both are set. For the level alone the purse is compared with the
// price: 120 against 5000 names the cost, while exactly 5000 already gets the other sentence.
TEST(CoinsDialogReason, SaysWhyTheDialogOpened) {
  struct Case {
    bool fromShop, fromLevel;
    std::int32_t purse;
    const char* says;
  };
  const Case cases[] = {
      {false, false, 120, "YOU HAVE 120 COINS"},
      {false, true, 120, "CITY 2 COSTS 5000 COINS. YOU HAVE 120 COINS"},
      {true, false, 120, "NOT ENOUGH COINS FOR THAT. YOU HAVE 120 COINS"},
      {true, true, 120, "NOT ENOUGH COINS FOR THAT. YOU HAVE 120 COINS"},  // the way back leads to the shop
      // A purse that would pay is not told to earn more: the city cannot be bought yet.
      {false, true, 5000, "CITY 2 IS NOT OPEN YET. YOU HAVE 5000 COINS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoinsDialogReason::reasonFor(c.fromShop, c.fromLevel, "CITY 2", 5000, c.purse), c.says);
  }
}

TEST_F(MenuTest, TheLockedCitysCoinsDialogNamesItsPriceAndThePurseShowsOnTheMenu) {
  // Set in memory only. The label shows it after the next frame, but the store holds no purse, so
  // the rating below ends at 0 + 500 and not at 840.
  Globals::totalMoney = 340;
  frame();
  EXPECT_EQ(GameObject::find("Label_Purse").getComponent<Label>()->text, "COINS: 340");
  click("Button_NotEnoughCoinsForLevel");
  EXPECT_EQ(GameObject::find("Label_CoinsReason").getComponent<Label>()->text,
            "CITY 2 COSTS 5000 COINS. YOU HAVE 340 COINS");
  // The dialog's rating pays as the menu's does, and no more often.
  click("Button_RateMe2");
  EXPECT_EQ(Globals::totalMoney, 500) << "the reward goes to the stored purse, which held none";
  frame();
  EXPECT_FALSE(GameObject::find("Button_RateMe2").getComponent<Button>()->enabled);
  // One rating disables both buttons, the dialog's and the menu's.
  EXPECT_FALSE(menu->rateMeButton->enabled);
  click("Button_FreeCoins2");
  frames(40);
  EXPECT_EQ(activeDialog(), "FreeCoinsDialog");
}

}  // namespace
}  // namespace cd::test
