/*
 * Follows a reward from the ad wrapper through the facade to the scene controller enabled at that
 * moment. Each payee records its scene and object name, so the paid list shows both how often and
 * to whom a reward went. Init hooks the facade up to the wrapper and must run once per process.
 */
#include "services/my_video_ad_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_game.h"
#include "support/fresh_process.h"

namespace cd {
namespace {

using test::AdGame;
using test::AdsMode;
using test::inFreshProcess;
using test::outputOfFreshProcess;

// Frames of 1/32 s: the first ad is loaded in frame 24; a video shown in frame S earns its
// reward in frame S + 160, where the pump pays.
constexpr std::int64_t firstLoaded = 24;
// The video's 5 s at 32 frames a second.
constexpr std::int64_t rewardAfter = 160;

TEST(MyVideoAdManager, AnEarnedRewardPaysOnceAndOnlyTheSceneCurrentWhenThePumpRuns) {
  struct Case {
    const char* watchedIn;
    const char* rewardedIn;  // the scene the player has moved on to before the reward
    std::vector<std::string> paid;
  };
  // The payee belongs to the scene the player is in when the reward arrives, not where the video
  // began. The menu has no payee, so there the reward is lost and not kept for later.
  const Case cases[] = {
      {"garage", "garage", {"garage:ShopPanel"}},
      {"garage", "city", {"city:GameManager"}},
      {"city", "garage", {"garage:ShopPanel"}},
      {"garage", "menu", {}},
  };
  for (const Case& c : cases) {
    inFreshProcess([&c] {
      AdGame game(AdsMode::Ok);
      game.runUpTo(firstLoaded);
      game.loadScene(c.watchedIn);
      game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
      const std::int64_t shownIn = firstLoaded + 1;
      if (std::string(c.rewardedIn) != c.watchedIn) game.loadScene(c.rewardedIn);
      // Runs through frame 184, one short of the reward in frame 185.
      game.runUpTo(shownIn + rewardAfter);
      EXPECT_TRUE(game.paid.empty());
      game.frames(1);
      EXPECT_EQ(game.paid, c.paid) << c.watchedIn << " to " << c.rewardedIn;
      // The next ad loads, but nothing more is paid without another video.
      game.frames(400);
      EXPECT_EQ(game.paid, c.paid) << c.watchedIn << " to " << c.rewardedIn;
      EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());
      EXPECT_TRUE(GameObject::find("AdOrganizer").persistent());
    });
  }
}

TEST(MyVideoAdManager, EachVideoPaysOnce) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    game.runUpTo(firstLoaded);
    game.loadScene("garage");
    for (int video = 1; video <= 3; ++video) {
      ASSERT_TRUE(MyVideoAdManager::IsVideoAvailable()) << "video " << video;
      game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
      // These 260 frames cover the reward (160), the reload wait (48) and the load (16), 224 in
      // all, so the next round finds an ad ready.
      game.frames(static_cast<int>(rewardAfter) + 100);
      EXPECT_EQ(game.paid, std::vector<std::string>(static_cast<std::size_t>(video), "garage:ShopPanel"));
    }
  });
}

TEST(MyVideoAdManager, ASecondInitPaysTwice) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    game.runUpTo(firstLoaded);
    // Start-up has already called Init; this call adds a second subscription instead of replacing
    // the first, so one reward is passed on twice.
    MyVideoAdManager::Init();
    game.loadScene("garage");
    game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
    game.frames(static_cast<int>(rewardAfter) + 1);
    EXPECT_EQ(game.paid, (std::vector<std::string>{"garage:ShopPanel", "garage:ShopPanel"}));
  });
}

TEST(MyVideoAdManager, TwoIdenticalRunsGiveTheSameEventStream) {
  for (AdsMode mode : {AdsMode::Ok, AdsMode::Skip, AdsMode::Offline}) {
    auto session = [mode] {
      AdGame game(mode);
      game.runUpTo(firstLoaded);
      game.loadScene("garage");
      game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
      game.loadScene("city");
      // Long enough in Ok mode for the reward in frame 185 and the reloaded ad in frame 249.
      game.frames(300);
      return game.eventStream();
    };
    const std::string first = outputOfFreshProcess(session);
    // Keeps two empty streams from passing as equal.
    EXPECT_NE(first.find("\"sdk\":\"ads\""), std::string::npos);
    EXPECT_EQ(outputOfFreshProcess(session), first) << "mode " << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace cd
