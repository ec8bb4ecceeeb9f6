/*
 * Drives the rewarded-ad wrapper frame by frame on the sandbox network and compares the frames of
 * its requests, its log lines and its payments with numbers worked out from the network's delays.
 * The wrapper keeps its state in static members, so every game is built in a fresh process. Its
 * pump, Update(), works through a set of flags, and a set flag leads to a load, a payment or a
 * reload wait. Tests therefore place an action in a chosen frame and count from there.
 */
#include "services/my_ad_network_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ad_game.h"
#include "engine/core/scheduler.h"
#include "platform/build_config.h"
#include "services/my_video_ad_manager.h"
#include "support/fresh_process.h"

namespace cd {
namespace {

using test::AdGame;
using test::AdsMode;
using test::inFreshProcess;

// Frames of 1/32 s. Start-up initialises in frame 1; the network reports 0.2 s later, in
// frame 8, where the pump requests the first load; it loads 0.5 s (16 frames) later.
constexpr std::int64_t firstLoad = 8;
// 0.2 s is 6.4 frames, so the report falls in the seventh frame after frame 1, which is frame 8.
// The load's 0.5 s is exactly 16 frames: 8 + 16 = 24.
constexpr std::int64_t firstLoaded = 24;
constexpr std::int64_t reloadWait = 48;  // 1.5 s

TEST(MyAdNetworkManager, InitTakesTheTestUnitOnlyWhenAskedAndStartsTheNetwork) {
  const std::pair<bool, const char*> cases[] = {{false, build::adsRewardedId}, {true, build::adsRewardedTestId}};
  for (const auto& [testAds, unit] : cases) {
    inFreshProcess([testAds, unit] {
      AdGame game(AdsMode::Ok);
      // Set after the game is built but before its first frame, because start-up chooses the unit
      // in that frame.
      MyAdNetworkManager::enableTestAds = testAds;
      game.frames(1);
      EXPECT_EQ(MyAdNetworkManager::REWARDED_ID, unit);
      EXPECT_EQ(MyAdNetworkManager::mono.gameObject().name(), "Initializer");
      // The order counts: the pause setting is made before the network is initialised, and no load
      // is requested yet.
      EXPECT_EQ(game.sdkCalls(), (std::vector<std::string>{"setPauseAppWhileAdShown", "initialize"}));
      EXPECT_EQ(game.sdkEvent("setPauseAppWhileAdShown")["pause"], true);
    });
  }
}

TEST(MyAdNetworkManager, AvailableOnlyFromALoadUntilTheAdIsShown) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    constexpr std::int64_t shownIn = 30;
    // Reward and close 5 s (160 frames) after the show; the reload waits 1.5 s on the
    // game clock and then loads in 0.5 s.
    constexpr std::int64_t reloaded = shownIn + 160 + reloadWait + 16;
    // With the show in frame 30, the ad closes in 30 + 160 = 190, the new load is requested in 190
    // + 48 = 238 and is there in 238 + 16 = 254.
    std::vector<bool> available;
    // Each pass runs exactly one frame, through inFrame or frames(1), so available[n - 1] is the
    // state after frame n. The last frame run is 258.
    while (test::nextFrame() < reloaded + 5) {
      if (test::nextFrame() == shownIn || test::nextFrame() == 5) {
        game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
      } else {
        game.frames(1);
      }
      available.push_back(MyVideoAdManager::IsVideoAvailable());
    }
    for (std::int64_t frame = 1; frame <= static_cast<std::int64_t>(available.size()); ++frame) {
      // True after frames 24 to 29, false from the show in 30 up to 253, and true again from 254.
      const bool expected = (frame >= firstLoaded && frame < shownIn) || frame >= reloaded;
      EXPECT_EQ(available[static_cast<std::size_t>(frame - 1)], expected) << "after frame " << frame;
    }
    // The early press, with nothing loaded, shows nothing.
    EXPECT_EQ(game.framesOf("show"), std::vector<std::int64_t>{shownIn});
    EXPECT_EQ(game.framesOf("loadRewardedAd"), (std::vector<std::int64_t>{firstLoad, reloaded - 16}));
    EXPECT_EQ(game.logs, (std::vector<std::string>{
                             "Rewarded ad loaded.",
                             "Rewarded ad opening.",
                             "Rewarded ad recorded an impression.",
                             "Rewarded ad received a paid event. (currency: XXX, value: 1000",
                             "Rewarded ad closed.",
                             "Rewarded ad loaded.",
                         }));
  });
}

TEST(MyAdNetworkManager, AClickIsLogged) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    game.runUpTo(firstLoaded);
    game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
    // Loading and opening the ad have logged lines of their own, which would hide whether the
    // click adds exactly one.
    game.logs.clear();
    // The click comes between frames and its line is expected at once, so this logging does not
    // wait for the pump.
    game.ads.clickShownAd();
    EXPECT_EQ(game.logs, std::vector<std::string>{"Rewarded ad recorded a click."});
  });
}

TEST(MyAdNetworkManager, FailedLoadsAreRetriedForeverOneAndAHalfSecondsAfterEachFailure) {
  struct Case {
    AdsMode mode;
    std::int64_t failAfter;  // frames the network takes to fail
    const char* line;
  };
  const Case cases[] = {
      {AdsMode::NoFill, 16, "Rewarded ad failed to load with error: No fill."},
      {AdsMode::Offline, 64, "Rewarded ad failed to load with error: Network is unreachable."},
      {AdsMode::Empty, 16, "Rewarded ad failed to load."},
  };
  for (const Case& c : cases) {
    inFreshProcess([&c] {
      AdGame game(c.mode);
      // One round is the time to fail plus the wait: 16 + 48 = 64 frames without fill or with an
      // empty answer, 64 + 48 = 112 when offline.
      const std::int64_t period = c.failAfter + reloadWait;
      // Stops just after the fifth request. Without fill that is frame 8 + 4 * 64 = 264, and its
      // answer is still to come, hence five loads but four log lines.
      game.runUpTo(firstLoad + 4 * period + 1);
      std::vector<std::int64_t> loads;
      for (int i = 0; i <= 4; ++i) loads.push_back(firstLoad + i * period);
      EXPECT_EQ(game.framesOf("loadRewardedAd"), loads) << c.line;
      EXPECT_EQ(game.logs, std::vector<std::string>(4, c.line));
      EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
    });
  }
}

TEST(MyAdNetworkManager, WithoutAnInitialisationStatusNothingIsEverRequested) {
  inFreshProcess([] {
    AdGame game(AdsMode::NoInit);
    game.frames(300);
    game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
    game.frames(300);
    // The network's callback does arrive, in the frame where the first load is otherwise
    // requested. It is the missing status that keeps the pump from loading.
    EXPECT_EQ(game.framesOf("onInitialized"), std::vector<std::int64_t>{firstLoad});
    EXPECT_TRUE(game.framesOf("loadRewardedAd").empty());
    EXPECT_TRUE(game.framesOf("show").empty());
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
    EXPECT_TRUE(game.logs.empty());
  });
}

TEST(MyAdNetworkManager, AFailedShowIsOnlyLogged) {
  inFreshProcess([] {
    AdGame game(AdsMode::ShowFail);
    game.runUpTo(firstLoaded + 1);
    // Kept to compare identity later: the ad must be the same object after the failed show.
    RewardedAd* const ad = MyAdNetworkManager::rewardedAd.load();
    ASSERT_NE(ad, nullptr);
    game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
    game.frames(300);
    EXPECT_EQ(game.logs, (std::vector<std::string>{"Rewarded ad loaded.",
                                                   "Rewarded ad failed to show with error: Ad failed to show."}));
    // 300 frames are far more than the reload wait of 48, so a wait started by the failure would
    // have shown up as a second load.
    EXPECT_EQ(game.framesOf("loadRewardedAd"), std::vector<std::int64_t>{firstLoad});
    EXPECT_EQ(MyAdNetworkManager::rewardedAd.load(), ad);
    EXPECT_TRUE(game.paid.empty());
  });
}

TEST(MyAdNetworkManager, ThePumpRunsInOrderAndClearsEachFlagAfterItsWork) {
  inFreshProcess([] {
    // Without an initialisation status the network leads to no loads of its own, so the load seen
    // below stems from the flag set by hand.
    AdGame game(AdsMode::NoInit);
    game.frames(1);
    struct Seen {
      bool loadRequested = false;
      bool rewardFlagStillSet = false;
      bool closeFlagStillSet = false;
      std::size_t routines = 99;
    };
    // Static because the handler below is a plain function: the + converts the lambda to a
    // function pointer, which works only if it captures nothing.
    static Seen seen;
    static AdGame* running = &game;
    MyAdNetworkManager::videoCompleted.subscribe(+[] {
      seen.loadRequested = !running->framesOf("loadRewardedAd").empty();
      seen.rewardFlagStillSet = MyAdNetworkManager::execHandleRewardBasedVideoRewarded.load();
      seen.closeFlagStillSet = MyAdNetworkManager::execHandleRewardBasedVideoClosed.load();
      seen.routines = running->runtime.scheduler().routineCount();
    });
    for (auto* flag :
         {&MyAdNetworkManager::execHandleInitCompleteAction, &MyAdNetworkManager::execHandleRewardBasedVideoRewarded,
          &MyAdNetworkManager::execHandleRewardBasedVideoFailedToLoad,
          &MyAdNetworkManager::execHandleRewardBasedVideoClosed}) {
      flag->store(true);
    }
    const std::size_t routinesBefore = game.runtime.scheduler().routineCount();
    // Called directly rather than through a frame, so nothing else can start a routine or touch a
    // flag between the count above and the checks below.
    MyAdNetworkManager::Update();

    // Load first, then the reward (its flag still set, no reload wait started yet), then
    // one wait for the failed load and one for the close.
    EXPECT_TRUE(seen.loadRequested);
    EXPECT_TRUE(seen.rewardFlagStillSet);
    EXPECT_TRUE(seen.closeFlagStillSet);
    EXPECT_EQ(seen.routines, routinesBefore);
    EXPECT_EQ(game.runtime.scheduler().routineCount(), routinesBefore + 2);
    EXPECT_FALSE(MyAdNetworkManager::execHandleInitCompleteAction.load());
    EXPECT_FALSE(MyAdNetworkManager::execHandleRewardBasedVideoRewarded.load());
    EXPECT_FALSE(MyAdNetworkManager::execHandleRewardBasedVideoFailedToLoad.load());
    EXPECT_FALSE(MyAdNetworkManager::execHandleRewardBasedVideoClosed.load());
  });
}

TEST(MyAdNetworkManager, TheReloadWaitStallsWhileTheWorldIsNearlyFrozenButTheRewardStillArrives) {
  inFreshProcess([] {
    AdGame game(AdsMode::Ok);
    game.runUpTo(firstLoaded);
    game.loadScene("city");
    // The race's continue offer: the world nearly frozen, then the player accepts.
    game.inFrame([] {
      // At this scale a frame moves the game clock by about 3e-10 s, so the 1.5 s reload wait
      // makes practically no headway, while the ad's own 5 s run on.
      Time::setTimeScale(1e-8f);
      MyVideoAdManager::DisplayVideo();
    });
    // Loading the city used up frame 24, so the video was shown in frame 25.
    const std::int64_t shownIn = firstLoaded + 1;
    // Leaves frame 25 + 160 = 185 as the next to run, the one in which the reward is due: nothing
    // is paid before it and exactly one payment is there after it.
    game.runUpTo(shownIn + 160);
    EXPECT_TRUE(game.paid.empty());
    game.frames(1);
    EXPECT_EQ(game.paid, std::vector<std::string>{"city:GameManager"});

    game.frames(400);
    EXPECT_EQ(game.framesOf("loadRewardedAd"), std::vector<std::int64_t>{firstLoad});
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());

    Time::setTimeScale(1.0f);
    // The wait needs 48 frames at normal speed. After 46 there is no new request and after 49
    // there is one, which leaves a frame or two of slack around the exact moment.
    game.frames(static_cast<int>(reloadWait) - 2);
    EXPECT_EQ(game.framesOf("loadRewardedAd").size(), 1u);
    game.frames(3);
    EXPECT_EQ(game.framesOf("loadRewardedAd").size(), 2u);
  });
}

TEST(MyAdNetworkManager, AVideoClosedBeforeItsRewardPaysNothingAndIsReplaced) {
  inFreshProcess([] {
    AdGame game(AdsMode::Skip);
    game.runUpTo(firstLoaded);
    // The garage has a payee listening, so an empty paid list means that no reward was given, not
    // that nobody was there to receive it.
    game.loadScene("garage");
    game.inFrame([] { MyVideoAdManager::DisplayVideo(); });
    const std::int64_t shownIn = firstLoaded + 1;
    const std::int64_t closedIn = shownIn + 64;  // skipped after 2 s
    // The video closes in 25 + 64 = 89, the replacement is requested in 89 + 48 = 137 and loads in
    // 137 + 16 = 153, the last frame run here.
    game.runUpTo(closedIn + reloadWait + 16 + 1);
    EXPECT_TRUE(game.paid.empty());
    EXPECT_EQ(game.framesOf("onClosed"), std::vector<std::int64_t>{closedIn});
    EXPECT_TRUE(game.framesOf("onReward").empty());
    EXPECT_EQ(game.framesOf("loadRewardedAd"), (std::vector<std::int64_t>{firstLoad, closedIn + reloadWait}));
    EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());
  });
}

}  // namespace
}  // namespace cd
