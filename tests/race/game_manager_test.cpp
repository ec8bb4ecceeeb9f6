/*
 * Drives the game manager through a race scene, frame by frame, and reads back its fields, labels,
 * panels and the time scale. Points go in through updateScore, wait as pending, and are then
 * banked into score and coins or lost to a collision. The later tests follow the clock to the end
 * of the run, where coins reach the saved purse and the score reaches the leaderboard. The
 * expected numbers rest on the fixture's frame of 1/16 s, so changing that step would shift most
 * frame counts here. Game state, money and time scale are global, which is why several tests set
 * them by hand.
 */
#include "race/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sandbox/local_game_services.h"
#include "race_fixture.h"
#include "services/game_services_ids.h"
#include "services/game_services_manager.h"
#include "state/save_manager.h"

namespace cd::test {
namespace {

using State = GameManager::GameState;

// Shortens access to the label of the pending points and to the coin notice that rises when coins
// are earned.
class GameManagerTest : public RaceTest {
 protected:
  std::string pending() const { return manager->labelLastScore->text; }
  bool pendingShown() const { return manager->labelLastScore.gameObject().activeSelf(); }
  GameObject coinsNotice() const { return manager->labelPlusCoinsTransform; }
};

TEST_F(GameManagerTest, PointsASecondApartKeepPendingAndTheBankComesOnTheFirstFramePast1_7s) {
  startRace();
  // A batch lands every 16 frames, 1 s apart, and restarts the wait. Without that restart the
  // first bank would come 28 frames in, between the second and third batch, and the pending text
  // could not reach +400.
  for (int batch = 1; batch <= 4; ++batch) {
    manager->updateScore(100);
    EXPECT_EQ(pending(), "+" + std::to_string(100 * batch));
    EXPECT_TRUE(pendingShown());
    run(16);
  }
  EXPECT_EQ(manager->totalScore, 0);
  EXPECT_EQ(manager->lastScore, 400);

  // 16 frames since the last batch: 1 s; 1.6875 s after 27, 1.75 s after 28.
  run(11);
  EXPECT_EQ(manager->totalScore, 0);
  // Counted from the last batch, not from the first: the 16 frames in the loop plus these 11.
  EXPECT_FLOAT_EQ(manager->curScoreTimer, 27 * frame);
  run(1);
  EXPECT_EQ(manager->totalScore, 400);
  EXPECT_EQ(manager->lastScore, 0);
  EXPECT_EQ(manager->curScoreTimer, 0.0f);
  EXPECT_FALSE(pendingShown());
  EXPECT_EQ(manager->labelScore->text, "SCORE: 400");
  EXPECT_EQ(manager->labelCoins->text, "COINS: 0");
  // Nothing pending: the timer stands still.
  run(40);
  EXPECT_EQ(manager->curScoreTimer, 0.0f);
  EXPECT_EQ(manager->totalScore, 400);
}

TEST_F(GameManagerTest, EachBankPaysOneCoinPerFullThousandOfItsOwn) {
  struct Case {
    // Amounts banked one after another, with a full wait between them.
    std::vector<int> banks;
    int coins;
    const char* notice;  // "" when no coin notice rises
  };
  // The pair of 600s is the telling row: 1200 points in total, but neither bank holds a full
  // thousand, so no coin is paid. 2500 pays 2 and the other 500 points earn nothing.
  const Case cases[] = {
      {{999}, 0, ""}, {{1000}, 1, "+1"}, {{2999}, 2, "+2"}, {{2500}, 2, "+2"}, {{600, 600}, 0, ""},
  };
  startRace();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.banks.front()) + " x" + std::to_string(c.banks.size()));
    // One race serves all the rows, so totals, notice text and notice position are put back before
    // each.
    manager->totalScore = 0;
    manager->coinsEarned = 0;
    manager->labelPlusCoins->text.clear();
    coinsNotice().setLocalPosition({5000.0f, 92.0f, 0.0f});
    int total = 0;
    for (int amount : c.banks) {
      manager->updateScore(amount);
      // 28 frames are 1.75 s, just past the 1.7 s wait, so this amount is banked before the next
      // one is added.
      run(28);
      total += amount;
    }
    EXPECT_EQ(manager->totalScore, total);
    EXPECT_EQ(manager->coinsEarned, c.coins);
    EXPECT_EQ(manager->labelCoins->text, "COINS: " + std::to_string(c.coins));
    EXPECT_EQ(manager->labelPlusCoins->text, c.notice);
    // A raised notice stands at x 0 and a parked one at x 5000, so x tells whether a notice was
    // raised.
    EXPECT_EQ(coinsNotice().localPosition().x, *c.notice ? 0.0f : 5000.0f);
    run(40);
  }
}

TEST_F(GameManagerTest, ACollisionDuringTheWaitLosesOnlyThePendingPoints) {
  startRace();
  manager->updateScore(500);
  run(28);
  ASSERT_EQ(manager->totalScore, 500);
  manager->updateScore(300);
  // 20 frames are 1.25 s, so the 300 points are still waiting when the collision comes.
  run(20);
  manager->collided();
  EXPECT_EQ(manager->lastScore, 0);
  EXPECT_EQ(manager->curScoreTimer, 0.0f);
  EXPECT_FALSE(pendingShown());
  // Runs well past the moment the 300 points would have been banked, to show that the collision
  // cancelled them and did not just hide them.
  run(40);
  EXPECT_EQ(manager->totalScore, 500);
  EXPECT_EQ(manager->labelScore->text, "SCORE: 500");
}

// A frame takes 0.0625 s off before the label is written. 10.3125 becomes 10.25 and shows 10.3,
// where rounding halves to even would show 10.2. 0.3125 becomes 0.25 and shows 0.3. 0.05 becomes
// -0.0125 and shows -0.0, which also ends the run.
TEST_F(GameManagerTest, TheTimeLabelShowsOneDecimalWithHalvesAwayFromZeroUpToTheFirstNegative) {
  startRace();
  struct Case {
    float before;
    const char* shown;
  };
  // Frames of 1/16 s; the label is written before the time-out test.
  const Case cases[] = {{10.3125f, "10.3"}, {0.3125f, "0.3"}, {0.1875f, "0.1"}, {0.0875f, "0.0"}, {0.05f, "-0.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    manager->timeLeft = c.before;
    run(1);
    EXPECT_EQ(manager->labelTimeLeft->text, c.shown);
    if (manager->timeLeft < 0.0f) break;
  }
  EXPECT_EQ(GameManager::gameState, State::GAME_OVER);
  // Once the run is over the label keeps its last text.
  run(3);
  EXPECT_EQ(manager->labelTimeLeft->text, "-0.0");
}

TEST_F(GameManagerTest, PickupPaymentsAndTheirRisingNotices) {
  startRace();
  manager->timeLeft = 0.3f;
  manager->GotTime();
  EXPECT_FLOAT_EQ(manager->timeLeft, 5.3f);
  EXPECT_EQ(manager->labelPlusTime->text, "+5 s");

  manager->GotCoin();
  EXPECT_EQ(manager->coinsEarned, 25);
  EXPECT_EQ(manager->labelCoins->text, "COINS: 25");
  EXPECT_EQ(manager->labelPlusCoins->text, "+25");

  // Both notices have been brought to x 0 by the pickups themselves, since no frame has run yet.
  for (GameObject notice : {manager->labelPlusTimeTransform, coinsNotice()}) {
    SCOPED_TRACE(notice.name());
    EXPECT_EQ(notice.localPosition().x, 0.0f);
  }
  float lastY = coinsNotice().localPosition().y;
  int framesToPark = 0;
  // Follows the coin notice until it is parked. The first pass comes before any frame, so GotCoin
  // itself must have made the label partly transparent. The limit of 200 frames ends the loop if
  // the notice is never parked.
  while (coinsNotice().localPosition().x == 0.0f && framesToPark < 200) {
    EXPECT_GE(coinsNotice().localPosition().y, lastY);
    EXPECT_LT(manager->labelPlusCoins->color.a, 1.0f);
    lastY = coinsNotice().localPosition().y;
    run(1);
    ++framesToPark;
  }
  // The time notice was raised just before the coin notice, so it has to be parked by now as well.
  // Both finish near y 150 and get their full opacity back, ready for the next use.
  for (GameObject notice : {manager->labelPlusTimeTransform, coinsNotice()}) {
    SCOPED_TRACE(notice.name());
    EXPECT_EQ(notice.localPosition().x, 5000.0f);
    EXPECT_GT(notice.localPosition().y, 148.0f);
    EXPECT_LT(notice.localPosition().y, 152.0f);
  }
  EXPECT_EQ(manager->labelPlusCoins->color.a, 1.0f);
  EXPECT_EQ(manager->labelPlusTime->color.a, 1.0f);
}

TEST_F(GameManagerTest, WithoutAVideoTheTimeOutEndsTheRunPaysThePurseAndPostsTheScore) {
  engine::LocalGameServices services{engine::LocalGameServices::Mode::Ok, std::nullopt};
  GameServicesManager::Instance().Authenticate();
  // Signing in is not complete on return from Authenticate, and the score can be posted only for a
  // signed-in player, so some frames are run first.
  run(10);
  ASSERT_TRUE(GameServicesManager::Instance().Authenticated());
  Globals::totalMoney = 100;
  // Writes 100 to the save, so the 175 loaded later must come from the pay-out at the end of the
  // run.
  SaveManager::SaveMoney();
  startRace();
  manager->totalScore = 1234;
  manager->coinsEarned = 75;
  // Less than one frame is left, so the next frame ends the run.
  manager->timeLeft = 0.05f;
  run(1);

  EXPECT_EQ(GameManager::gameState, State::GAME_OVER);
  EXPECT_TRUE(active("GameOverMenu"));
  EXPECT_FALSE(active("InGameHUD"));
  EXPECT_FALSE(active("ContinuePanel"));
  EXPECT_EQ(manager->labelTotalCoins->text, "75");
  EXPECT_EQ(manager->labelFinalScore->text, "SCORE:  1234");
  EXPECT_EQ(Globals::totalMoney, 175);
  // Clears the value in memory before loading, which proves that the pay-out was saved and not
  // merely added to the variable.
  Globals::totalMoney = 0;
  SaveManager::LoadMoney();
  EXPECT_EQ(Globals::totalMoney, 175);
  const auto rows = services.leaderboard(GameServicesIds::leaderboard_scores);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].score, 1234);

  // The world runs on for half a second of scaled time behind the menu.
  run(7);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Seven frames are 0.4375 s and nine are 0.5625 s, one on each side of the half second.
  run(2);
  EXPECT_EQ(Time::timeScale(), GameManager::gameOverScale);
  EXPECT_EQ(Time::timeScale(), 1e-7f);
  const float shown = manager->timeLeft;
  // The clock stands still after the end, and further frames do not pay the purse a second time.
  run(5);
  EXPECT_EQ(manager->timeLeft, shown);
  EXPECT_EQ(Globals::totalMoney, 175);
}

TEST_F(GameManagerTest, PAndEscapeToggleThePauseEscapeOnlyWhilePlaying) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    bool overFirst;  // the run has ended before the keys
    float scale;
    bool menu;
    bool paused;
  };
  // P pauses without the menu and Escape pauses with it, yet Escape also lifts a pause made by P.
  // After game over Escape does nothing, while P still pauses. A second P then sets the scale to 1
  // and not back to the game-over scale.
  const Case cases[] = {
      {"P", {Key::P}, false, 1e-6f, false, true},
      {"P P", {Key::P, Key::P}, false, 1.0f, false, false},
      {"Escape", {Key::Escape}, false, 1e-6f, true, true},
      {"Escape Escape", {Key::Escape, Key::Escape}, false, 1.0f, false, false},
      {"P Escape", {Key::P, Key::Escape}, false, 1.0f, false, false},
      {"Escape after game over", {Key::Escape}, true, GameManager::gameOverScale, false, false},
      {"P after game over", {Key::P}, true, 1e-6f, false, true},
      {"P P after game over", {Key::P, Key::P}, true, 1.0f, false, false},
  };
  startRace();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one race, so whatever the last one left behind is undone by hand.
    GameManager::gameState = State::PLAYING;
    manager->timeLeft = 60.0f;
    manager->isPaused = false;
    manager->pauseMenu.setActive(false);
    Time::setTimeScale(1.0f);
    if (c.overFirst) {
      // Refusing the offer is used here as a direct way to end the run. Ten frames, 0.625 s, then
      // take it past the half second to the frozen scale.
      manager->continueNoPressed();
      run(10);
      ASSERT_EQ(Time::timeScale(), GameManager::gameOverScale);
    }
    for (Key k : c.keys) press(k);
    EXPECT_EQ(Time::timeScale(), c.scale);
    EXPECT_EQ(active("PauseMenu"), c.menu);
    EXPECT_EQ(manager->isPaused, c.paused);
  }
}

TEST_F(GameManagerTest, HomeAndRestartLeaveTheWorldRunningForTheSceneBehindTheLoader) {
  struct Case {
    bool home;  // the home button, else restart
    const char* next;
  };
  startRace();
  for (const Case& c : {Case{true, "garage"}, Case{false, "city"}}) {
    SCOPED_TRACE(c.next);
    // Starts from a paused world, because the button must undo the pause scale; the scale is
    // global and would otherwise carry over into the next scene.
    manager->pausePressed();
    ASSERT_EQ(Time::timeScale(), GameManager::pausedScale);
    if (c.home) {
      manager->homePressed();
    } else {
      manager->restartPressed();
    }
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Globals::sceneToLoad, c.next);
    // The button only requests the change; the loader is the active scene one frame later.
    run(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "loader");
    // The loader has replaced the city, so the next row needs a new race.
    restartRace();
  }
}

TEST_F(GameManagerTest, TheMusicIsTurnedDownAndItsAbsenceIsOneWarning) {
  startRace();
  EXPECT_EQ(GameObject::find("MenuMusic").getComponent<AudioSource>()->volume, 0.4f);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(logs.empty()) << logs.front();

  withMusic = false;
  restartRace();
  // Several frames are run to show that the missing music is reported once and not on each frame.
  run(3);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("warning: "), std::string::npos);
  EXPECT_NE(logs[0].find("\"MenuMusic\""), std::string::npos);
  EXPECT_EQ(GameManager::gameState, State::PLAYING);
}

TEST_F(GameManagerTest, ResetButtonPutsTheCarAtTheResetPoint) {
  startRace();
  // Shows that the car starts elsewhere, so the check after the button cannot pass by chance.
  EXPECT_LT(Vector3::distance(car().position(), {-100.0f, 1.0f, -105.0f}), 1.0f);
  manager->resetCarPressed();
  // Exact equality holds because no frame runs between the button and the check, so physics has
  // not moved the car.
  EXPECT_EQ(car().position(), (Vector3{-177.0f, 3.0f, -35.0f}));
}

}  // namespace
}  // namespace cd::test
