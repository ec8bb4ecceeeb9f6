/*
 * Plays whole runs of a race in the small test city and checks what the results panel reports once
 * the time is up. The fixture hangs the panel under the game-over menu while the city is built. A
 * test then feeds points, coins and clocks to the race manager, steps frames and forces the clock
 * to run out. The panel's fields and labels are compared with the manager's own lines and with the
 * stored personal best. A last test checks the next-car line as plain text, with no engine
 * running.
 */
#include "race/race_results.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/sandbox/local_game_services.h"
#include "engine/store/sqlite_settings_store.h"
#include "race/personal_best.h"
#include "race_fixture.h"
#include "scenes/city/city_parts.h"
#include "services/game_services_manager.h"
#include "services/my_video_ad_manager.h"
#include "support/data_files.h"

namespace cd::test {
namespace {

// The city must be started before the helpers are used, because they reach through the manager and
// the panel that its build creates.
class RaceResultsTest : public RaceTest {
 protected:
  // The hook runs at the end of the city's build, when the manager and the game-over menu can
  // already be found by name. It is set here, before any test starts the city, and runs again on
  // each reload.
  RaceResultsTest() {
    Globals::availableCars = {true, false, false, false, false, false};
    alsoInCity = [] {
      GameManager& race = *GameObject::find("GameManager").getComponent<GameManager>();
      scenes::city::buildRaceResults(race, GameObject::find("GameOverMenu"));
    };
  }
  // The car flags are global and outlive the fixture, so they are cleared for whichever test comes
  // next.
  ~RaceResultsTest() override { Globals::availableCars = {}; }

  static RaceResults& results() { return *GameObject::find("RaceResults").getComponent<RaceResults>(); }
  // An inactive label cannot be found by name, so a hidden line and a missing one both read
  // "(hidden)", and a test can expect that like any other text.
  static std::string text(const char* name) {
    GameObject o = GameObject::find(name);
    return o ? o.getComponent<Label>()->text : "(hidden)";
  }
  /// Points now, banked after the wait.
  void bank(int points) {
    // 28 frames of 1/16 s are 1.75 s, long enough for the points to be banked if no others arrive.
    manager->updateScore(points);
    run(28);
  }
  // 0.01 s is less than one frame of 0.0625 s, so a single frame ends the run. A failed ASSERT
  // here leaves the helper but not the calling test.
  void timeOut() {
    manager->timeLeft = 0.01f;
    run(1);
    ASSERT_EQ(GameManager::gameState, GameManager::GameState::GAME_OVER);
  }
};

// The 1200 and 1300 points come 8 frames apart, too close for a bank in between, so they bank
// together as 2500 and the drift lasts 8/16 = 0.5 s. Another 600 makes 3100. The 400 points are
// lost because the collision comes 2 frames later, before they are banked.
TEST_F(RaceResultsTest, TheRunsBanksPickupsAndClocksAddUpOnTheResultsAndABestIsStored) {
  startRace();
  manager->updateScore(1200);
  run(8);
  manager->updateScore(1300);
  run(28);
  bank(600);
  manager->updateScore(400);
  run(2);
  manager->collided();
  run(1);
  manager->GotCoin();
  manager->GotTime();
  run(1);
  manager->GotTime();
  run(3);
  timeOut();

  const RaceResults& r = results();
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.driftPoints, 3100);
  EXPECT_EQ(r.bestBank, 2500);
  EXPECT_FLOAT_EQ(r.longestDrift, 8 * frame);
  EXPECT_EQ(r.driftCoins, 2);
  EXPECT_EQ(r.pickupCoins, 25);
  EXPECT_EQ(r.clocksTaken, 2);
  EXPECT_EQ(text("Label_DriftPointsBanked"), "DRIFT POINTS  3100");
  EXPECT_EQ(text("Label_LongestDrift"), "LONGEST DRIFT  0.5 S");
  EXPECT_EQ(text("Label_BestBank"), "BEST BANK  2500");
  EXPECT_EQ(text("Label_ResultCoins"), "COINS  2 FROM DRIFTS, 25 FROM PICKUPS");
  EXPECT_EQ(text("Label_ClocksTaken"), "CLOCKS TAKEN  2");
  EXPECT_EQ(text("Label_BestScore"), "BEST  3100");
  EXPECT_EQ(text("Label_NewBest"), "NEW BEST!");
  EXPECT_EQ(PersonalBest::Load(), 3100);
  // The purse holds the run's 27 coins; car 1 costs 2500.
  EXPECT_EQ(text("Label_NextCar"), "2473 MORE COINS FOR THE NEXT CAR");
  // The game-over menu's own lines stay as the race wrote them.
  EXPECT_EQ(manager->labelFinalScore->text, "SCORE:  3100");
  EXPECT_EQ(manager->labelTotalCoins->text, "27");

  // What happens behind the menu afterwards changes nothing.
  manager->GotTime();
  run(5);
  EXPECT_EQ(results().clocksTaken, 2);
}

// 27 frames use 1.6875 s of the 1.74 s and the 28th takes it to 1.75 s, so the time runs out in
// the frame that banks the points. The manager's total has them, but the labels do not, and a
// score of 0 is no new best.
TEST_F(RaceResultsTest, PointsBankedInTheFrameTheTimeRunsOutAreNotInTheScoreTheRaceShowsNorInTheResults) {
  startRace();
  manager->timeLeft = 1.74f;
  manager->updateScore(1500);
  run(28);
  ASSERT_EQ(GameManager::gameState, GameManager::GameState::GAME_OVER);
  ASSERT_EQ(manager->totalScore, 1500);
  EXPECT_EQ(manager->labelFinalScore->text, "SCORE:  0");
  EXPECT_EQ(text("Label_DriftPointsBanked"), "DRIFT POINTS  0");
  EXPECT_EQ(text("Label_ResultCoins"), "COINS  0 FROM DRIFTS, 0 FROM PICKUPS");
  EXPECT_EQ(text("Label_NewBest"), "(hidden)");
  EXPECT_EQ(PersonalBest::Load(), 0);
}

TEST_F(RaceResultsTest, AContinueSetsTheClockAfreshWithoutCountingAsClocks) {
  startRace();
  manager->timeLeft = 3.0f;
  MyVideoAdManager::videoCompleted.raise();
  run(2);
  // The clock was set when the video event was raised, and two frames have run since then.
  ASSERT_FLOAT_EQ(manager->timeLeft, GameManager::continueSeconds - 2 * frame);
  manager->GotTime();
  run(1);
  timeOut();
  EXPECT_EQ(results().clocksTaken, 1);
}

// The signed-out pass goes first and stores 700 as the best. The signed-in pass scores 700 again,
// which equals the best without beating it, so its new-best line stays hidden.
TEST_F(RaceResultsTest, OnlyASignedOutPlayerIsToldTheScoreMissedTheLeaderboard) {
  for (const bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    std::optional<engine::LocalGameServices> services;
    if (signedIn) {
      services.emplace(engine::LocalGameServices::Mode::Ok, std::nullopt);
      GameServicesManager::Instance().Authenticate();
      // Signing in is given some frames to finish before the result is checked.
      run(10);
      ASSERT_TRUE(GameServicesManager::Instance().Authenticated());
    }
    // As the game-over menu's restart does.
    Time::setTimeScale(1.0f);
    signedIn ? restartRace() : startRace();
    bank(700);
    timeOut();
    EXPECT_EQ(active("Label_SignInForLeaderboard"), !signedIn);
    EXPECT_EQ(text("Label_NewBest"), signedIn ? "(hidden)" : "NEW BEST!");
    // The manager is a singleton that outlives the pass, so it is signed out while this pass's
    // services still exist.
    GameServicesManager::Instance().SignOut();
  }
}

TEST_F(RaceResultsTest, TheBestIsReadFromTheStoreAtTheNextLaunchAndALowerScoreLeavesIt) {
  const auto folder = freshFolder("race_results_best");
  runtime.setStore(engine::SqliteSettingsStore::open(folder.string()));
  startRace();
  bank(2200);
  timeOut();
  EXPECT_TRUE(results().newBest);
  run(1);

  // The next launch opens the file afresh.
  runtime.setStore(engine::SqliteSettingsStore::open(folder.string()));
  EXPECT_EQ(PersonalBest::Load(), 2200);
  restartRace();
  bank(900);
  timeOut();
  EXPECT_FALSE(results().newBest);
  EXPECT_EQ(text("Label_BestScore"), "BEST  2200");
  EXPECT_EQ(text("Label_NewBest"), "(hidden)");
  EXPECT_EQ(PersonalBest::Load(), 2200);
}

// The line names the price less the purse: with cars 0 to 2 owned and 6000 coins, 8000 - 6000 =
// 2000. A negative purse adds to the gap, 5000 + 300 = 5300. Car 0 does not count as locked even
// when its flag is false.
TEST(RaceResultsText, TheNextCarIsTheFirstLockedOneAndTheLineSaysHowFarOffItIs) {
  const std::vector<std::int32_t> prices{0, 2500, 5000, 8000, 12000, 20000};
  struct Case {
    std::array<bool, 6> available;
    std::int32_t purse;
    const char* line;
  };
  const Case cases[] = {
      {{true, false, false, false, false, false}, 0, "2500 MORE COINS FOR THE NEXT CAR"},
      {{true, false, false, false, false, false}, 2499, "1 MORE COINS FOR THE NEXT CAR"},
      {{true, false, false, false, false, false}, 2500, "ENOUGH COINS FOR THE NEXT CAR: BUY IT IN THE GARAGE"},
      {{true, true, true, false, false, false}, 6000, "2000 MORE COINS FOR THE NEXT CAR"},
      {{true, true, false, true, false, false}, -300, "5300 MORE COINS FOR THE NEXT CAR"},
      {{false, true, true, true, true, true}, 0, "EVERY CAR UNLOCKED"},
      {{true, true, true, true, true, true}, 0, "EVERY CAR UNLOCKED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RaceResults::nextCarText(c.available, c.purse, prices), c.line);
  }
}

}  // namespace
}  // namespace cd::test
