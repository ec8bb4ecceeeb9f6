// The continue offer with the sandbox ad network. The ad wrapper's state lasts for the whole
// process, so each case runs in a fresh one.

#include <gtest/gtest.h>

#include "engine/sandbox/ads.h"
#include "race_fixture.h"
#include "services/ad_game.h"
#include "services/ad_organizer.h"
#include "services/my_video_ad_manager.h"
#include "support/fresh_process.h"

namespace cd::test {
namespace {

using State = GameManager::GameState;

// Adds the ad objects to the race's city. The hook is set in the constructor so that it is in
// place before a test calls startRace.
class ContinueTest : public RaceTest {
 protected:
  ContinueTest() {
    alsoInCity = [] {
      GameObject::create("Initializer").addComponent<AdStartUp>();
      GameObject::create("AdOrganizer").addComponent<AdOrganizer>();
    };
  }

  /// Runs until a video is ready, keeping the run's clock from running out meanwhile.
  void untilVideoAvailable() {
    // The bound of 2000 frames makes a video that never loads a failure instead of a hang.
    for (int i = 0; i < 2000 && !MyVideoAdManager::IsVideoAvailable(); ++i) {
      manager->timeLeft = 30.0f;
      run(1);
    }
    ASSERT_TRUE(MyVideoAdManager::IsVideoAvailable());
  }
  // One frame is 1/16 s, more than the 0.01 s left, so a single frame takes the clock below zero.
  void timeOut() {
    manager->timeLeft = 0.01f;
    run(1);
  }
};

TEST_F(ContinueTest, TheOfferComesOnceAndAWatchedVideoContinuesWithFortySeconds) {
  inFreshProcess([this] {
    engine::SandboxAdNetwork ads(engine::SandboxAdNetwork::Mode::Ok);
    startRace();
    untilVideoAvailable();
    timeOut();
    ASSERT_EQ(GameManager::gameState, State::CONTINUE);
    EXPECT_EQ(Time::timeScale(), 1e-8f);
    EXPECT_TRUE(active("ContinuePanel"));
    EXPECT_FALSE(active("InGameHUD"));
    EXPECT_FALSE(active("GameOverMenu"));
    // Escape must not open the pause menu or touch the time scale while the offer is up.
    press(Key::Escape);
    EXPECT_FALSE(active("PauseMenu"));
    EXPECT_EQ(Time::timeScale(), 1e-8f);

    // Moves the car away and silences its engine, so the checks below can tell that continuing put
    // both back.
    car().setPosition({0.0f, 0.5f, 0.0f});
    controller().setEngineSound(false);
    manager->continueYesPressed();
    // The answer does not resume the race at once; frames have to pass while the video plays.
    for (int i = 0; i < 400 && GameManager::gameState != State::PLAYING; ++i) run(1);
    ASSERT_EQ(GameManager::gameState, State::PLAYING);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The loop stops on the first frame seen as PLAYING, so less than two frames may be gone from
    // the 40 s: the clock reads above 39.875.
    EXPECT_GT(manager->timeLeft, 40.0f - 2 * frame);
    EXPECT_LE(manager->timeLeft, 40.0f);
    EXPECT_FALSE(manager->canContinue);
    EXPECT_TRUE(active("InGameHUD"));
    EXPECT_FALSE(active("ContinuePanel"));
    EXPECT_LT(Vector3::distance(car().position(), RaceVehicleController::resetPoint), 0.5f);
    EXPECT_TRUE(controller().engineOnThrottle().activeSelf());

    // A second video is made ready first, so the missing offer comes from the spent continue and
    // not from a lack of ads.
    untilVideoAvailable();
    timeOut();
    EXPECT_EQ(GameManager::gameState, State::GAME_OVER);
    EXPECT_FALSE(active("ContinuePanel"));
    EXPECT_TRUE(active("GameOverMenu"));
  });
}

TEST_F(ContinueTest, SayingNoToTheOfferEndsTheRun) {
  inFreshProcess([this] {
    engine::SandboxAdNetwork ads(engine::SandboxAdNetwork::Mode::Ok);
    startRace();
    manager->coinsEarned = 30;
    untilVideoAvailable();
    timeOut();
    ASSERT_EQ(GameManager::gameState, State::CONTINUE);
    // The 30 coins stay out of the purse while the offer is open, and refusing it pays them.
    EXPECT_EQ(Globals::totalMoney, 0);
    manager->continueNoPressed();
    EXPECT_EQ(GameManager::gameState, State::GAME_OVER);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(active("ContinuePanel"));
    EXPECT_TRUE(active("GameOverMenu"));
    EXPECT_EQ(Globals::totalMoney, 30);
    // Ten frames are 0.625 s, enough for the world to run on behind the menu before it is frozen.
    run(10);
    EXPECT_EQ(Time::timeScale(), 1e-7f);
  });
}

}  // namespace
}  // namespace cd::test
