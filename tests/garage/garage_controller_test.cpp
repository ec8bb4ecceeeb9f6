/*
 * Operates the garage scene through its buttons, sliders and back key: browsing, buying, painting,
 * dialogs, rewards, suspension and the way out to the race. Tests prepare the globals or the store
 * first, then open the garage, which picks its state up from them, and act on it. Results are
 * checked both on screen and in the store, so that a refused action is shown to have saved
 * nothing. Loops over cases open the garage afresh for each, which clears away the scene of the
 * case before but not the globals or the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/my_color_picker.h"
#include "garage_fixture.h"
#include "scenes/colour_field.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "state/save_manager.h"

namespace cd {
namespace {

using test::GarageTest;

// The colour the picker should give for a thumb position, worked out independently of the picker.
// The field is 256 by 128 units with the thumb's zero at its centre, so (40, -20) samples at 168 /
// 256 = 0.65625 and 44 / 128 = 0.34375.
Color fieldColourAt(Vector3 thumb) {
  return scenes::makeColourField()->sampleBilinear((thumb.x + 128.0f) / 256.0f, (thumb.y + 64.0f) / 128.0f);
}

// Changes the store alone, so it has to come before the garage is opened.
void unlockInStore(int car) { SaveHelper::SaveBool(SaveConstants::carAvailName(car), true); }

TEST_F(GarageTest, BrowsingMovesOneCarAtATimeAndStopsAtBothEndsWithoutTouchingAnything) {
  struct Case {
    const char* what;
    int from;
    const char* control;
    int to;
  };
  const Case cases[] = {
      {"next", 0, "Button_Next", 1},
      {"previous", 3, "Button_Prev", 2},
      {"previous at the first car", 0, "Button_Prev", 0},
      {"next at the last car", 5, "Button_Next", 5},
  };
  for (const Case& c : cases) {
    // The garage opens on the selected car, which puts each case at its starting point without any
    // browsing.
    Globals::selectedCar = c.from;
    openGarage();
    const bool atAnEnd = c.from == c.to;
    // Labels an update would overwrite, and a thumb moved off the car's paint.
    GameObject::find("Label_Car_Money").getComponent<Label>()->text = "unchanged";
    GameObject::find("Label_Total_Money").getComponent<Label>()->text = "unchanged";
    GameObject::find("ColorPicker_Thumb").setLocalPosition({1, 2, 0});
    // Taken after the thumb was moved, which by itself repaints nothing. If a click at either end
    // ran an update, the body, the labels or the thumb would change and give it away.
    const Color paintBefore = bodyColor(c.from);

    click(c.control);
    EXPECT_EQ(garage->curCarNo, c.to) << c.what;
    EXPECT_EQ(shownCars(), std::vector<int>{c.to}) << c.what;
    if (atAnEnd) {
      EXPECT_EQ(text("Label_Car_Money"), "unchanged") << c.what;
      EXPECT_EQ(text("Label_Total_Money"), "unchanged") << c.what;
      EXPECT_EQ(thumb(), (Vector3{1, 2, 0})) << c.what;
      EXPECT_EQ(bodyColor(c.from), paintBefore) << c.what;
    } else {
      EXPECT_EQ(text("Label_Car_Money"), std::to_string(car(c.to).carPrice)) << c.what;
      EXPECT_EQ(thumb(), car(c.to).curCustomColorPos) << c.what;
    }
  }
}

TEST_F(GarageTest, BuyingWithExactlyThePriceUnlocksButOneCoinLessOnlyOpensTheShop) {
  struct Case {
    const char* what;
    int coinsShort;
    bool unlocked;
  };
  const Case cases[] = {{"exactly the price", 0, true}, {"one coin short", 1, false}};
  for (const Case& c : cases) {
    // Clears the unlock and the purse saved by the case before; otherwise the second case would
    // find car 1 already bought.
    SaveHelper::DeleteAllKeys();
    openGarage();
    click("Button_Next");
    const std::int32_t price = car(1).carPrice;
    // The purse is set only in memory, after the garage has opened. In the refused case the store
    // must then have no purse key at all, which shows that nothing was saved.
    Globals::totalMoney = price - c.coinsShort;
    // Brings the label in line with the new purse, so that the text kept next is a fair comparison
    // for a refused purchase.
    garage->updateGUI();
    const std::string purse = text("Label_Total_Money");

    click("Button_BuyCar");
    EXPECT_EQ(Globals::availableCars[1], c.unlocked) << c.what;
    EXPECT_EQ(active("Car_Lock"), !c.unlocked) << c.what;
    EXPECT_EQ(buttonEnabled("Button_Play"), c.unlocked) << c.what;
    // The colour picker is hidden by moving its panel to x = 5000 and not by switching it off, so
    // a locked car is recognised by the panel's position.
    EXPECT_EQ(panel().x, c.unlocked ? 0.0f : 5000.0f) << c.what;
    if (c.unlocked) {
      EXPECT_EQ(Globals::totalMoney, 0) << c.what;
      EXPECT_EQ(text("Label_Total_Money"), "0") << c.what;
      EXPECT_TRUE(SaveHelper::LoadBool(SaveConstants::carAvailName(1), false)) << c.what;
      EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, -1), 0) << c.what;
      EXPECT_EQ(openDialog(), "") << c.what;
    } else {
      EXPECT_EQ(Globals::totalMoney, price - 1) << c.what;
      EXPECT_EQ(text("Label_Total_Money"), purse) << c.what;
      EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::carAvailName(1))) << c.what;
      EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::totalMoney)) << c.what;
      EXPECT_EQ(openDialog(), "ShopDialog") << c.what;
      EXPECT_TRUE(active("ShopDialog")) << c.what;
    }
  }
}

TEST_F(GarageTest, ACarListedBeyondTheUnlockFlagsCannotBeBought) {
  openGarage();
  CarProperty& extra = GameObject::create("CarProperty6").addComponent<CarProperty>();
  extra.carID = 6;
  extra.carPrice = 10;
  // Cars 0 to 5 are already listed, so this one becomes element 6, where `curCarNo` points. The
  // 100 coins cover its price of 10, which leaves the missing unlock flag as the only ground for
  // refusal.
  garage->carProperties.emplace_back(extra);
  garage->curCarNo = 6;
  Globals::totalMoney = 100;
  garage->buyCar();
  EXPECT_EQ(Globals::totalMoney, 100);
  EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::totalMoney));
}

TEST_F(GarageTest, ALockedCarShowsLockAndPriceHidesThePickerAndIsStillPaintedFromItsStoredPosition) {
  const Vector3 stored{30, 10, 0};
  // Must be stored before the garage opens, since the cars read their paint when they start.
  SaveManager::saveCarCustomColor(2, stored);
  unlockInStore(1);
  Globals::selectedCar = 1;
  openGarage();
  // Kept so that the later checks can show that hiding and showing the panel changes x and leaves
  // its height alone.
  const float panelY = panel().y;

  click("Button_Next");
  EXPECT_TRUE(active("Car_Lock"));
  EXPECT_TRUE(active("Button_BuyCar"));
  EXPECT_EQ(text("Label_Car_Money"), std::to_string(car(2).carPrice));
  EXPECT_FALSE(buttonEnabled("Button_Play"));
  EXPECT_EQ(panel(), (Vector3{5000.0f, panelY, 0.0f}));
  EXPECT_EQ(thumb(), stored);
  EXPECT_EQ(bodyColor(2), fieldColourAt(stored));
  EXPECT_EQ(Globals::carColor, fieldColourAt(stored));

  // Play stays shut: the race is not reached and the paint not stored again.
  SaveHelper::DeleteAllKeys();
  // The store was emptied just before because it already held this car's paint; a key found
  // afterwards could only have been written by this click.
  click("Button_Play");
  frame();
  EXPECT_EQ(SceneManager::activeSceneName(), "garage");
  EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::thumbXName(2)));

  click("Button_Prev");
  EXPECT_FALSE(active("Car_Lock"));
  EXPECT_EQ(panel(), (Vector3{0.0f, panelY, 0.0f}));
}

TEST_F(GarageTest, BackKeyClosesTheOpenDialogAndFreesTheCameraThenASecondOneGoesToTheMenu) {
  const char* openers[][2] = {{"Button_Shop", "ShopDialog"}, {"Button_Free", "FreeDialog"}};
  for (const auto& [opener, dialog] : openers) {
    // The second back key ends each round in the loader, so the garage has to be opened again for
    // the next dialog.
    openGarage();
    click(opener);
    ASSERT_EQ(openDialog(), dialog);
    EXPECT_FALSE(pathCameraEnabled()) << dialog;

    // The same key does two jobs: with a dialog open it closes that dialog and stays in the
    // garage, and only with none open does it leave for the menu.
    keyDown(Key::Escape);
    EXPECT_FALSE(active(dialog)) << dialog;
    EXPECT_EQ(openDialog(), "") << dialog;
    EXPECT_TRUE(pathCameraEnabled()) << dialog;
    EXPECT_EQ(SceneManager::activeSceneName(), "garage") << dialog;

    keyDown(Key::Escape);
    EXPECT_EQ(Globals::sceneToLoad, "menu") << dialog;
    EXPECT_EQ(SceneManager::activeSceneName(), "loader") << dialog;
  }
}

TEST_F(GarageTest, DialogsReplaceOneAnother) {
  struct Case {
    const char* what;
    std::vector<std::string> steps;  // controls clicked, or "video" for a finished video
    const char* open;                // the one dialog open after them, "" for none
  };
  const Case cases[] = {
      {"free coins over the shop", {"Button_Shop", "Button_Free"}, "FreeDialog"},
      {"free coins closed after that", {"Button_Shop", "Button_Free", "Button_CloseFree"}, ""},
      {"the video's congratulation closed", {"video", "Button_CloseCongrats"}, "FreeDialog"},
      {"the shop closed", {"Button_Shop", "Button_CloseShop"}, ""},
  };
  const char* dialogs[] = {"FreeDialog", "ShopDialog", "CongratsRewardDialog", "CongratsRewardDialog2500"};
  for (const Case& c : cases) {
    openGarage();
    for (const std::string& step : c.steps) {
      if (step == "video") {
        // The end of a video has no button, so the controller is told directly. It opens the
        // congratulation, and closing that leads to the free-coins dialog.
        garage->videoFinished();
      } else {
        click(step);
      }
    }
    EXPECT_EQ(openDialog(), c.open) << c.what;
    // Compares all four dialogs with the expected one, so a dialog left open beneath another is
    // caught too. For the empty name none may be active.
    for (const char* d : dialogs) EXPECT_EQ(active(d), std::string(d) == c.open) << c.what << ": " << d;
    // The camera follows the dialogs: it is free exactly when none is open.
    EXPECT_EQ(pathCameraEnabled(), std::string(c.open).empty()) << c.what;
  }
}

TEST_F(GarageTest, RateMePaysOnceOpensItsCongratulationAfterAHalfSecondAndStaysOffAfterARestart) {
  openGarage();
  ASSERT_TRUE(buttonEnabled("Button_RateMe"));
  click("Button_RateMe");
  EXPECT_EQ(Globals::totalMoney, 2500);
  EXPECT_EQ(text("Label_Total_Money"), "2500");
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, -1), 2500);
  EXPECT_TRUE(SaveHelper::LoadBool(SaveConstants::hasRatedApp, false));
  EXPECT_FALSE(buttonEnabled("Button_RateMe"));
  bool storePageOpened = false;
  // Any event of this kind will do; the address itself is not compared.
  for (const auto& e : events) storePageOpened = storePageOpened || e["event"] == "url";
  EXPECT_TRUE(storePageOpened);

  frames(32);  // 0.53 s
  EXPECT_FALSE(active("CongratsRewardDialog2500"));
  frames(2);  // 0.57 s
  EXPECT_TRUE(active("CongratsRewardDialog2500"));
  EXPECT_EQ(openDialog(), "CongratsRewardDialog2500");
  // The congratulation is open at this point, and a repeated click must not pay again: the purse
  // stays at 2500 instead of reaching 5000.
  click("Button_RateMe");  // disabled: nothing more
  EXPECT_EQ(Globals::totalMoney, 2500);

  // A new launch knows only what the store holds.
  Globals::appRated = false;
  Globals::totalMoney = 0;
  SaveManager::LoadSettings();
  SaveManager::LoadMoney();
  openGarage();
  EXPECT_FALSE(buttonEnabled("Button_RateMe"));
  EXPECT_EQ(text("Label_Total_Money"), "2500");
}

TEST_F(GarageTest, SuspensionSlidersSetTheirPairOfWheelsBetweenMinus018AndMinus048) {
  struct Case {
    const char* slider;
    float value;
    float y;
  };
  // The height falls in a straight line with the slider, y = -0.18 - 0.3 * value, so 0.5 gives
  // -0.33. The zero rows come after the others so that the wheels are also seen to move back up.
  const Case cases[] = {
      {"Slider_FrontSuspension", 1.0f, -0.48f}, {"Slider_FrontSuspension", 0.0f, -0.18f},
      {"Slider_RearSuspension", 1.0f, -0.48f},  {"Slider_RearSuspension", 0.5f, -0.33f},
      {"Slider_RearSuspension", 0.0f, -0.18f},
  };
  openGarage();
  const GameObject front[] = {garage->frontRight, garage->frontLeft};
  const GameObject rear[] = {garage->rearRight, garage->rearLeft};
  const Vector3 frontBefore = garage->frontRight.localPosition();
  for (const Case& c : cases) {
    const bool isFront = std::string(c.slider) == "Slider_FrontSuspension";
    // One wheel of the other pair is recorded before the slider moves and compared exactly
    // afterwards, so a slider that moved both axles would fail.
    const Vector3 otherBefore = (isFront ? rear : front)[0].localPosition();
    setSlider(c.slider, c.value);
    for (GameObject wheel : isFront ? front : rear) {
      EXPECT_NEAR(wheel.localPosition().y, c.y, 1e-6f) << c.slider << " " << c.value;
    }
    EXPECT_EQ((isFront ? rear : front)[0].localPosition(), otherBefore) << c.slider << " " << c.value;
  }
  // The height is zeroed in both vectors because the slider is meant to change it; x and z must
  // match to the bit.
  const Vector3 frontAfter = garage->frontRight.localPosition();
  EXPECT_EQ((Vector3{frontAfter.x, 0, frontAfter.z}), (Vector3{frontBefore.x, 0, frontBefore.z}));
}

TEST_F(GarageTest, PlayStoresTheShownCarsPaintAndSendsItToTheCity) {
  unlockInStore(1);
  openGarage();
  click("Button_Next");
  // The body is checked right after this call with no frame in between, so setting the thumb has
  // to repaint the car at once.
  GameObject::find("ColorPicker").getComponent<MyColorPicker>()->SetThumbPosition({40, -20, 0});
  const Color paint = fieldColourAt({40, -20, 0});
  EXPECT_EQ(bodyColor(1), paint);

  click("Button_Play");
  // The keys start with the car's number. The fallback of 0 differs from both expected values, so
  // a missing key cannot pass for a stored one.
  EXPECT_FLOAT_EQ(SaveHelper::LoadFloat("1thumbx", 0), 40.0f);
  EXPECT_FLOAT_EQ(SaveHelper::LoadFloat("1thumby", 0), -20.0f);
  EXPECT_FALSE(SaveHelper::HasKey("0thumbx"));  // only the car sent to the race
  EXPECT_EQ(Globals::selectedCar, 1);
  EXPECT_EQ(Globals::carColor, paint);
  EXPECT_EQ(Globals::sceneToLoad, "city");
  EXPECT_EQ(SceneManager::activeSceneName(), "loader");

  // Coming back, the garage shows that car in that paint.
  openGarage();
  // The garage returns to car 1 and not car 0 because Play left it as the selected car, and its
  // thumb comes from the position just stored.
  EXPECT_EQ(shownCars(), std::vector<int>{1});
  EXPECT_EQ(thumb(), (Vector3{40, -20, 0}));
  EXPECT_EQ(bodyColor(1), paint);
}

}  // namespace
}  // namespace cd
