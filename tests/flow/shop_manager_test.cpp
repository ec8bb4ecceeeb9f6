#include "flow/shop_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/runtime.h"
#include "services/ad_game.h"
#include "services/my_video_ad_manager.h"
#include "shop_fixture.h"
#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "support/fresh_process.h"

namespace cd {
namespace {

using test::AdGame;
using test::AdsMode;
using test::inFreshProcess;
using test::nextFrame;
using test::ShopScene;

// Frames of 1/32 s (see services/ad_game.h): the first ad is loaded in frame 24; checks
// run every 64 frames.
constexpr std::int64_t firstLoaded = 24;
constexpr std::int64_t checkFrames = 64;

/// Loads the shop scene; returns the frame in which the panel starts.
std::int64_t openShop(AdGame& game) {
  game.loadScene("shop");
  return nextFrame();
}

/// Runs frames until the watch button is enabled (or `limit` frames pass); the frame it happened in.
std::int64_t frameWatchEnabled(AdGame& game, const ShopScene& shop, int limit) {
  for (int i = 0; i < limit && !shop.watchEnabled(); ++i) game.frames(1);
  return shop.watchEnabled() ? Time::frameCount() : -1;
}

TEST(ShopManager, AVideoLoadedAtStartShowsBothButtonsAndSchedulesNoCheck) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    ShopScene shop;
    shop.registerScene();
    game.runUpTo(firstLoaded + 1);
    openShop(game);
    game.frames(1);
    EXPECT_TRUE(shop.freeButton.activeSelf());
    EXPECT_TRUE(shop.watchEnabled());
    EXPECT_FALSE(shop.checking());
    EXPECT_EQ(shop.panel->garageController.gameObject().name(), "GarageController");
  });
}

TEST(ShopManager, WithoutAVideoTheButtonWaitsForTheTwoSecondChecks) {
  struct Case {
    AdsMode mode;
    std::int64_t enabledAfter;  // frames after the panel's start; -1: never
  };
  const Case cases[] = {
      {AdsMode::Ok, checkFrames},  // loaded in between, found by the first check
      {AdsMode::Offline, -1},      // loads keep failing: the checks go on
      {AdsMode::NoFill, -1},
  };
  for (const Case& c : cases) {
    inFreshProcess([&c] {
      AdGame game(c.mode);
      ShopScene shop;
      shop.registerScene();
      const std::int64_t started = openShop(game);
      game.frames(1);
      EXPECT_FALSE(shop.watchEnabled());
      EXPECT_FALSE(shop.freeButton.activeSelf());  // left as the scene set it
      EXPECT_TRUE(shop.checking());
      const std::int64_t enabled = frameWatchEnabled(game, shop, 20 * 32);
      EXPECT_EQ(enabled < 0 ? -1 : enabled - started, c.enabledAfter) << static_cast<int>(c.mode);
      EXPECT_EQ(shop.checking(), c.enabledAfter < 0) << static_cast<int>(c.mode);
      EXPECT_FALSE(shop.freeButton.activeSelf());
    });
  }
}

TEST(ShopManager, AWatchedVideoPaysFiveHundredOnceAndTheCongratulationReplacesTheShop) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    ShopScene shop;
    shop.registerScene();
    Globals::totalMoney = 1234;
    game.runUpTo(firstLoaded + 1);
    openShop(game);
    game.frames(1);
    ASSERT_TRUE(shop.watchEnabled());

    game.inFrame([&shop] { shop.watchButton->onClick(); });
    const std::int64_t pressed = Time::frameCount();
    EXPECT_FALSE(shop.watchEnabled());
    EXPECT_TRUE(shop.checking());
    for (int i = 0; i < 400 && Globals::totalMoney == 1234; ++i) game.frames(1);

    EXPECT_EQ(Globals::totalMoney, 1734);
    EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, -1), 1734);
    EXPECT_EQ(shop.money->text, "1734");
    EXPECT_FALSE(shop.shopDialog.activeSelf());
    EXPECT_TRUE(shop.congratsRewardDialog.activeSelf());
    EXPECT_EQ(shop.garage->activeDialog, shop.congratsRewardDialog);
    EXPECT_FALSE(shop.watchEnabled());

    // Checks went on at 0.5 s and every 2 s after the press; the first one after the next
    // video has loaded gives the button back and ends them.
    const std::int64_t enabled = frameWatchEnabled(game, shop, 20 * 32);
    ASSERT_GT(enabled, 0);
    EXPECT_EQ((enabled - pressed - checkFrames / 4) % checkFrames, 0) << enabled - pressed;
    EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());
    EXPECT_FALSE(shop.checking());
    game.frames(300);
    EXPECT_EQ(Globals::totalMoney, 1734);
  });
}

TEST(ShopManager, WatchWithoutAVideoPlaysNothingAndTheFirstFindEndsEveryCheck) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    ShopScene shop;
    shop.registerScene();
    const std::int64_t started = openShop(game);
    game.frames(1);
    // Nothing loaded yet: a second schedule joins the one from the start.
    game.inFrame([&shop] { shop.panel->watchVideoPressed(); });
    ASSERT_LT(Time::frameCount() + checkFrames / 4, firstLoaded);
    EXPECT_TRUE(game.framesOf("show").empty());
    // The press's 0.5 s check comes before the load; the start's 2 s check finds the video.
    EXPECT_EQ(frameWatchEnabled(game, shop, 10 * 32) - started, checkFrames);
    EXPECT_FALSE(shop.checking());
    game.frames(3 * static_cast<int>(checkFrames));
    EXPECT_FALSE(shop.checking());
    EXPECT_EQ(Globals::totalMoney, 0);
  });
}

// Paying needs no network: the facade's event is raised as the pump would raise it.
class ShopReward : public ::testing::Test {
 protected:
  ShopReward() {
    shop.registerScene();
    runtime.start("shop");
    frame();
  }
  ~ShopReward() override { Globals::totalMoney = 0; }
  void frame() { runtime.step(1.0f / 60.0f); }

  ShopScene shop;
  engine::Runtime runtime;
};

TEST_F(ShopReward, OnlyAnOpenShopIsPaidAndThePurseNeverWraps) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  struct Case {
    std::int32_t purse;
    bool shopOpen;
    std::int32_t paidPurse;
  };
  const Case cases[] = {
      {0, true, 500}, {1234, true, 1734}, {top - 500, true, top}, {top - 499, true, top}, {1234, false, 1234},
  };
  for (const Case& c : cases) {
    shop.garage->openDialog(shop.shopDialog);
    shop.shopDialog.setActive(c.shopOpen);
    shop.money->text = "";
    Globals::totalMoney = c.purse;
    SaveHelper::SaveInt(SaveConstants::totalMoney, c.purse);
    MyVideoAdManager::OnVideoCompleted();
    EXPECT_EQ(Globals::totalMoney, c.paidPurse) << c.purse;
    EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, -1), c.paidPurse) << c.purse;
    EXPECT_EQ(shop.money->text, c.shopOpen ? std::to_string(c.paidPurse) : "") << c.purse;
    EXPECT_EQ(shop.congratsRewardDialog.activeSelf(), c.shopOpen) << c.purse;
    EXPECT_FALSE(shop.shopDialog.activeSelf()) << c.purse;
  }
}

TEST_F(ShopReward, TheVideoEventIsSubscribedOnlyWhileThePanelIsEnabled) {
  struct Step {
    const char* what;
    bool shopActive;
    bool panelEnabled;
    std::size_t subscribers;
  };
  const Step steps[] = {
      {"opened", true, true, 1},          {"shop closed", false, true, 0},
      {"reopened", true, true, 1},  // once, not twice
      {"panel disabled", true, false, 0}, {"panel enabled again", true, true, 1},
  };
  for (const Step& s : steps) {
    shop.shopDialog.setActive(s.shopActive);
    shop.panel->setEnabled(s.panelEnabled);
    EXPECT_EQ(MyVideoAdManager::videoCompleted.size(), s.subscribers) << s.what;
  }
  GameObject::destroy(shop.shopDialog);
  frame();
  EXPECT_EQ(MyVideoAdManager::videoCompleted.size(), 0u);
}

}  // namespace
}  // namespace cd
