/*
 * Plays a race in the test city and checks that the drift display and its sounds follow the
 * GameManager's score. The constructor hooks the feedback into the city; each test then starts the
 * race, changes the score with updateScore or collided, and runs at least one frame before
 * looking, since the display catches up only then. Points bank on the 28th frame after the last
 * ones were added, and the frame counts in the tests are built around that.
 */
#include "race/drift_feedback.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/system.h"
#include "race_fixture.h"
#include "scenes/city/city_parts.h"
#include "support/recording_audio_device.h"

namespace cd::test {
namespace {

class DriftFeedbackTest : public RaceTest {
 protected:
  // The hook is set before SetUp and the test body run. It looks up the manager and the HUD by
  // name, so it can work only once the city has made both.
  DriftFeedbackTest() {
    alsoInCity = [] {
      GameManager& race = *GameObject::find("GameManager").getComponent<GameManager>();
      scenes::city::buildDriftFeedback(race, GameObject::find("InGameHUD"));
    };
  }

  static std::string text(const char* name) {
    // An object that is not found reads as "(hidden)", so a text comparison fails with a readable
    // value instead of a null access.
    GameObject o = GameObject::find(name);
    return o ? o.getComponent<Label>()->text : "(hidden)";
  }
  static float fill() { return GameObject::find("Bar_BankTimer").getComponent<FillBar>()->fill; }

  // Declared before audio, whose device is built with it: members are destroyed in reverse order,
  // so the record outlives the device.
  HeardAudio heard;
  engine::AudioSystem audio{std::make_unique<RecordingAudioDevice>(heard)};
};

TEST_F(DriftFeedbackTest, ThePanelShowsWhilePointsArePendingAndItsBarEmptiesOverTheBankWait) {
  startRace();
  run(20);
  EXPECT_FALSE(active("DriftPanel"));
  EXPECT_FALSE(active("DriftNotice"));

  manager->updateScore(120);
  run(1);
  ASSERT_TRUE(active("DriftPanel"));
  EXPECT_EQ(text("Label_DriftPoints"), "+120");
  struct Step {
    int frames;  // run before looking
    float since;
  };
  // One frame has already run since the points came, so the steps look at 1, 1 + 13 = 14 and 14 +
  // 13 = 27 frames, the last just before the bank.
  for (const Step& s : {Step{0, frame}, Step{13, 14 * frame}, Step{13, 27 * frame}}) {
    run(s.frames);
    SCOPED_TRACE(s.since);
    EXPECT_FLOAT_EQ(manager->curScoreTimer, s.since);
    EXPECT_NEAR(fill(), 1.0f - s.since / GameManager::bankDelay, 1e-6f);
  }
  // A new point fills it again.
  manager->updateScore(10);
  run(1);
  EXPECT_NEAR(fill(), 1.0f - frame / GameManager::bankDelay, 1e-6f);
  // With the frame above this makes 29 since the new points, one past the bank. All 130 bank
  // together, as the 10 restarted the wait for the 120 too.
  run(28);
  EXPECT_FALSE(active("DriftPanel"));
  EXPECT_EQ(manager->totalScore, 130);
}

TEST_F(DriftFeedbackTest, TheAngleLineReadsTheCarsHeadingAgainstItsBodysVelocity) {
  startRace();
  // The panel and its angle line show only while points are pending.
  manager->updateScore(50);
  // Nearly frozen: no physics step changes the velocity the test gives the car.
  Time::setTimeScale(GameManager::pausedScale);
  Rigidbody& body = *car().getComponent<Rigidbody>();
  struct Case {
    float yaw;
    Vector3 velocity;
    const char* line;
  };
  // Speed is the velocity's length times 3.6: (10, 0, 10) is 14.14 m/s, shown as 51 KM/H, at 45
  // degrees from a car facing +z. A yaw of 90 turns the car to +x, square to a movement along +z.
  // A standing car reads 0 degrees, though its velocity has no direction.
  const Case cases[] = {
      {0.0f, {0.0f, 0.0f, 15.0f}, "0\u00b0 54 KM/H"},   {0.0f, {10.0f, 0.0f, 10.0f}, "45\u00b0 51 KM/H"},
      {90.0f, {0.0f, 0.0f, 10.0f}, "90\u00b0 36 KM/H"}, {0.0f, {0.0f, 0.0f, -5.0f}, "180\u00b0 18 KM/H"},
      {0.0f, {0.0f, 0.0f, 0.0f}, "0\u00b0 0 KM/H"},
  };
  for (const Case& c : cases) {
    car().setRotation(Quaternion::euler(0.0f, c.yaw, 0.0f));
    body.setVelocity(c.velocity);
    run(1);
    EXPECT_EQ(text("Label_DriftAngle"), c.line);
  }
}

TEST_F(DriftFeedbackTest, TheCoinsLineTellsWhatABankWouldPayNow) {
  startRace();
  struct Case {
    int add;
    int pending;
    const char* coins;
  };
  // The adds pile up, as a single frame between them is far too short to bank. A coin counts per
  // full thousand, so 2999 still shows 2.
  for (const Case& c :
       {Case{999, 999, ""}, Case{1, 1000, "+1 COIN"}, Case{1999, 2999, "+2 COINS"}, Case{1, 3000, "+3 COINS"}}) {
    manager->updateScore(c.add);
    run(1);
    SCOPED_TRACE(c.pending);
    EXPECT_EQ(text("Label_DriftPoints"), "+" + std::to_string(c.pending));
    EXPECT_EQ(text("Label_DriftCoins"), c.coins);
  }
}

TEST_F(DriftFeedbackTest, BankedPointsPopWithTheCoinsTheyPaidAndAChime) {
  startRace();
  manager->updateScore(2500);
  // The 27th frame is still short of the bank; the next one brings it.
  run(27);
  EXPECT_FALSE(active("Label_Banked"));
  run(1);
  ASSERT_EQ(manager->totalScore, 2500);
  EXPECT_FALSE(active("DriftPanel"));
  EXPECT_TRUE(active("DriftNotice"));
  EXPECT_EQ(text("Label_Banked"), "BANKED +2500  +2 COINS");
  EXPECT_FALSE(active("Label_ComboLost"));
  EXPECT_EQ(heard.oneShotClips(), std::vector<std::string>{"drift_banked"});

  // The division is cut to whole frames, and the one added carries the run past the end of the
  // pop.
  run(static_cast<int>(DriftFeedback::popSeconds / frame) + 1);
  EXPECT_FALSE(active("DriftNotice"));
  EXPECT_EQ(heard.oneShotClips(), std::vector<std::string>{"drift_banked"});
}

TEST_F(DriftFeedbackTest, PointsACollisionTakesFlashRedWithTheirAmountAndASoundAndNeverBank) {
  startRace();
  manager->updateScore(375);
  run(5);
  manager->collided();
  run(1);
  EXPECT_FALSE(active("DriftPanel"));
  EXPECT_EQ(text("Label_ComboLost"), "COMBO LOST -375");
  EXPECT_FALSE(active("Label_Banked"));
  const Label& lost = *GameObject::find("Label_ComboLost").getComponent<Label>();
  // Compares channels rather than an exact colour, so the shade can be tuned as long as red
  // clearly dominates.
  EXPECT_GT(lost.color.r, 2.0f * lost.color.g);
  EXPECT_EQ(heard.oneShotClips(), std::vector<std::string>{"combo_lost"});

  // Well past the 28 frames a bank takes, so points that had survived the collision would show in
  // the total.
  run(40);
  EXPECT_EQ(manager->totalScore, 0);
  EXPECT_FALSE(active("DriftNotice"));
  // Nothing pending, nothing to lose.
  manager->collided();
  run(1);
  EXPECT_FALSE(active("DriftNotice"));
  EXPECT_EQ(heard.oneShotClips(), std::vector<std::string>{"combo_lost"});
}

TEST_F(DriftFeedbackTest, ALossThenNewPointsInOneFrameFlashTheLossAndShowTheNewDrift) {
  startRace();
  manager->updateScore(375);
  run(1);
  manager->collided();
  // Both changes fall between two looks of the display. The pending points go from 375 to 20, and
  // a plain difference would give 355, yet the flash must name the full 375.
  manager->updateScore(20);
  run(1);
  EXPECT_EQ(text("Label_ComboLost"), "COMBO LOST -375");
  EXPECT_TRUE(active("DriftPanel"));
  EXPECT_EQ(text("Label_DriftPoints"), "+20");
  // A bank afterwards replaces the flash with its pop.
  run(28);
  // Twenty points are short of a thousand, so the pop carries no coins.
  EXPECT_EQ(text("Label_Banked"), "BANKED +20");
  EXPECT_FALSE(active("Label_ComboLost"));
}

}  // namespace
}  // namespace cd::test
