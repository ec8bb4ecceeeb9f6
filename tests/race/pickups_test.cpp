/*
 * Places coins and clocks in a race scene and checks how they are spawned, turned, seen, collected
 * and heard. Spawn points create the pickups, each pickup takes its starting yaw from a counter of
 * its class, and a touch by the car's coin collider pays through the game manager and removes it.
 * Collection needs a physics step, so the tests advance by steps or frames before looking. The yaw
 * counters are static and carry on from earlier tests, so expected yaws are measured from the
 * value read before the race starts.
 */
#include "race/pickups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/system.h"
#include "engine/render/system.h"
#include "race_fixture.h"
#include "support/recording_audio_device.h"

namespace cd::test {
namespace {

class PickupsTest : public RaceTest {
 protected:
  // Compares against a pure turn about the vertical axis, so a tilt would show up as an error as
  // well.
  static float yawBetween(GameObject o, float degrees) {
    return Quaternion::angle(o.rotation(), Quaternion::euler(0.0f, degrees, 0.0f));
  }
  /// A floating box whose collider enters whatever is at `at` in the next physics step.
  GameObject intruder(const std::string& tag, Vector3 at) {
    GameObject o = box("Intruder", at);
    o.setTag(tag);
    // Without gravity the box stays at the pickup's height and does not fall away from it.
    body(o, 100.0f).setUseGravity(false);
    return o;
  }
};

// Other tags, an empty one included, must leave the coin in place. Two car colliders entering in
// the same step must still pay 25 and not 50.
TEST_F(PickupsTest, OnlyTheCarsCoinColliderCollectsAndACoinPaysOnce) {
  struct Case {
    std::vector<std::string> tags;
    bool collected;
  };
  const Case cases[] = {
      {{"Traffic"}, false},
      {{""}, false},
      {{"carCoinCollider"}, true},
      {{"carCoinCollider", "carCoinCollider"}, true},
  };
  // One coin per row, 10 m apart, so that a row's intruders reach its own coin and no other. The
  // false in front marks a coin.
  spawns = {{false, {0.0f, 20.0f, 0.0f}},
            {false, {10.0f, 20.0f, 0.0f}},
            {false, {20.0f, 20.0f, 0.0f}},
            {false, {30.0f, 20.0f, 0.0f}}};
  startRace();
  run(1);
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags.size() == 1 ? "\"" + c.tags[0] + "\"" : "two car colliders");
    const int coinsBefore = manager->coinsEarned;
    std::vector<GameObject> intruders;
    for (const std::string& tag : c.tags) intruders.push_back(intruder(tag, {x, 20.0f, 0.0f}));
    steps(1);
    bool stillThere = false;
    // Looks for this row's coin by its x, since the coins of the other rows may still be there.
    for (GameObject o : GameObject::findGameObjectsWithTag("Pickup")) {
      stillThere = stillThere || (o.name() == "pickups/coin" && o.position().x == x);
    }
    EXPECT_EQ(stillThere, !c.collected);
    EXPECT_EQ(manager->coinsEarned - coinsBefore, c.collected ? 25 : 0);
    for (GameObject o : intruders) GameObject::destroy(o);
    // More steps after the intruders are gone show that no late payment follows.
    steps(5);
    EXPECT_EQ(manager->coinsEarned - coinsBefore, c.collected ? 25 : 0);
    x += 10.0f;
  }
}

TEST_F(PickupsTest, TheRealCarCollectsAClockThroughItsTrigger) {
  startRace();
  // Lets the race run for 1 s before the car's position is read.
  run(16);
  manager->timeLeft = 10.0f;
  const Vector3 at = car().position() + Vector3{0.0f, 1.0f, 0.0f};
  Templates::instantiate("pickups/clock", at, Quaternion::identity());
  run(1);
  EXPECT_FALSE(GameObject::find("pickups/clock"));
  // The frame that collects the clock also takes its own 1/16 s, so 10 + 5 - 0.0625 = 14.9375 is
  // left.
  EXPECT_FLOAT_EQ(manager->timeLeft, 10.0f + 5.0f - frame);
  EXPECT_EQ(manager->labelPlusTimeTransform.localPosition().x, 0.0f);
}

TEST_F(PickupsTest, ACollectedPickupChimesFromWhereItWasThoughItIsGone) {
  // Declared before the audio system, and so destroyed after it, because the recording device
  // writes into it.
  HeardAudio heard;
  engine::AudioSystem audio(std::make_unique<RecordingAudioDevice>(heard));
  startRace();
  const Vector3 at = car().position() + Vector3{0.0f, 1.0f, 0.0f};
  GameObject coin = Templates::instantiate("pickups/coin", at, Quaternion::identity());
  // The sound source sits on the coin itself, so it goes when the coin is collected; the chime
  // must outlive it.
  AudioSource& chime = coin.addComponent<AudioSource>();
  chime.clip = "coin";
  chime.spatial = true;
  run(1);
  EXPECT_FALSE(GameObject::find("pickups/coin"));
  // One entry in the list means the chime was started once.
  EXPECT_EQ(heard.oneShotClips(), std::vector<std::string>{"coin"});
  for (const HeardAudio::Frame& f : heard.frames) {
    if (!f.oneShots.empty()) {
      EXPECT_NEAR(f.oneShots[0].position.z, at.z, 1e-4f);
    }
  }
}

// Coins and clocks are mixed in the spawn order to show that the classes count separately. Three
// coins move their counter by 12 and two clocks move theirs by 8, so the coins stand at start,
// start + 4 and start + 8 degrees whatever clocks lie between.
TEST_F(PickupsTest, EachClassStaggersItsOwnPickupsFourDegreesApart) {
  spawns = {{false, {0, 0, 0}}, {true, {0, 0, 5}}, {false, {0, 0, 10}}, {false, {0, 0, 15}}, {true, {0, 0, 20}}};
  const std::int32_t coinStart = CoinController::coinTurnCount;
  const std::int32_t clockStart = ClockController::coinTurnCount;
  startRace();
  run(1);
  EXPECT_EQ(CoinController::coinTurnCount, coinStart + 12);
  EXPECT_EQ(ClockController::coinTurnCount, clockStart + 8);
  std::vector<float> coinYaws;
  std::vector<float> clockYaws;
  for (GameObject o : GameObject::findGameObjectsWithTag("Pickup")) {
    if (o.getComponent<CoinController>())
      coinYaws.push_back(static_cast<float>(coinStart + 4 * static_cast<int>(coinYaws.size())));
    if (o.getComponent<ClockController>())
      clockYaws.push_back(static_cast<float>(clockStart + 4 * static_cast<int>(clockYaws.size())));
    if (Ref<Pickup> p = o.getComponent<Pickup>()) {
      const float expected = o.getComponent<CoinController>() ? coinYaws.back() : clockYaws.back();
      EXPECT_LT(yawBetween(o, expected), 0.01f) << o.name() << " at z " << o.position().z;
      EXPECT_EQ(p->coinTrans, o);
      EXPECT_EQ(p->gameManager.get(), manager);
    }
  }
  EXPECT_EQ(coinYaws.size(), 3u);
  EXPECT_EQ(clockYaws.size(), 2u);
}

TEST_F(PickupsTest, PickupsSpinSixDegreesAStepOnlyWhileACameraSeesThem) {
  engine::RenderSystem render;
  runtime.setScreen(1280, 720, 96.0f);
  // One coin lies 10 m in front of the camera, which looks along +z, and the other 10 m behind it.
  spawns = {{false, {0.0f, 50.0f, 10.0f}}, {false, {0.0f, 50.0f, -10.0f}}};
  alsoInCity = [] {
    GameObject view = GameObject::create("View");
    view.setPosition({0.0f, 50.0f, 0.0f});
    view.addComponent<Camera>();
    view.setTag(Camera::mainTag);
  };
  startRace();
  run(1);
  std::vector<GameObject> coins;
  for (GameObject o : GameObject::findGameObjectsWithTag("Pickup")) {
    if (o.getComponent<CoinController>()) coins.push_back(o);
  }
  ASSERT_EQ(coins.size(), 2u);
  // The search by tag is not relied on for order; the sign of z tells which coin is which.
  GameObject seen = coins[0].position().z > 0.0f ? coins[0] : coins[1];
  GameObject unseen = coins[0].position().z > 0.0f ? coins[1] : coins[0];
  // Read after the first frame, because the starting yaw has already turned both coins by then.
  const Quaternion seenAt = seen.rotation();
  const Quaternion unseenAt = unseen.rotation();
  ASSERT_TRUE(seen.getComponent<Pickup>()->canUpdate);
  // Five steps of 6 degrees make 30 for the coin in view, while the other must keep exactly the
  // rotation it had.
  steps(5);
  EXPECT_NEAR(Quaternion::angle(seen.rotation(), seenAt), 30.0f, 0.01f);
  EXPECT_EQ(unseen.rotation(), unseenAt);
  EXPECT_FALSE(unseen.getComponent<Pickup>()->canUpdate);
}

TEST_F(PickupsTest, SpawnPointsMakeOnePickupEachUnrotatedAtTheTopLevelClocksFirst) {
  // The second point is switched off and must make nothing. Coins are listed before clocks so that
  // the clocks-first order cannot come from this list.
  spawns = {{false, {1.0f, 2.0f, 3.0f}},
            {false, {4.0f, 2.0f, 3.0f}, false},
            {true, {7.0f, 2.0f, 3.0f}},
            {true, {9.0f, 2.0f, 3.0f}}};
  const std::int32_t coinStart = CoinController::coinTurnCount;
  alsoInCity = [] {
    GameObject coinPoints = GameObject::find("COIN_SPAWN_POINTS");
    // Moves and turns the parent to show that a point's world position is used. A turn of 90
    // degrees sends +z to +x and +x to -z, so (1, 2, 3) becomes (3, 2, -1), and adding x 100 gives
    // (103, 2, -1).
    coinPoints.setPosition({100.0f, 0.0f, 0.0f});
    coinPoints.setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));
    GameObject hidden = GameObject::create("Hidden");
    hidden.setParent(GameObject::find("CLOCK_SPAWN_POINTS"), false);
    // The point below is itself active but has an inactive parent, and it must not make a clock
    // either.
    hidden.setActive(false);
    GameObject point = GameObject::create("ClockSpawn");
    point.setParent(hidden, false);
    point.addComponent<ClockSpawner>().clockTemplate = "pickups/clock";
  };
  startRace();
  EXPECT_EQ(made, (std::vector<std::string>{"pickups/clock", "pickups/clock", "pickups/coin"}));
  // The manager's lists leave out the inactive points too: two clocks and one coin remain.
  EXPECT_EQ(manager->clockSpawnPoints.size(), 2u);
  EXPECT_EQ(manager->coinSpawnPoints.size(), 1u);
  GameObject coin = GameObject::find("pickups/coin");
  ASSERT_TRUE(coin);
  EXPECT_FALSE(coin.parent());
  // The point's local (1, 2, 3) under a parent at x 100 turned 90 degrees.
  EXPECT_LT(Vector3::distance(coin.position(), {103.0f, 2.0f, -1.0f}), 1e-4f);
  // The coin does not take on the parent's 90 degrees. This is checked before a frame runs, since
  // the starting yaw is applied afterwards.
  EXPECT_EQ(coin.rotation(), Quaternion::identity());
  run(3);
  EXPECT_LT(yawBetween(coin, static_cast<float>(coinStart)), 0.01f);
  // Still three after more frames, so the points made their pickups once.
  EXPECT_EQ(made.size(), 3u);
}

}  // namespace
}  // namespace cd::test
