#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"

namespace cd {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class PhysicsCallbacks : public test::PhysicsTest {
 protected:
  /// A trigger gate 2 m wide at the origin.
  GameObject gate() {
    GameObject g = box("Gate", {}, {2.0f, 2.0f, 2.0f});
    g.getComponent<BoxCollider>()->setTrigger(true);
    record(g);
    return g;
  }
};

TEST_F(PhysicsCallbacks, ABodyPassingThroughATriggerEntersAndExitsOncePerPass) {
  gate();
  GameObject ball = GameObject::create("Ball");
  ball.setPosition({-4.0f, 0.0f, 0.0f});
  ball.addComponent<SphereCollider>(0.5f);
  Rigidbody& rb = mover(ball, {5.0f, 0.0f, 0.0f});
  record(ball);
  steps(80);  // 8 m: through the gate
  rb.setVelocity({-5.0f, 0.0f, 0.0f});
  steps(80);  // and back

  EXPECT_THAT(lines({"Gate triggerEnter Ball"}), SizeIs(2));
  EXPECT_THAT(lines({"Gate triggerExit Ball"}), SizeIs(2));
  EXPECT_THAT(lines({"Ball triggerEnter Gate"}), SizeIs(2));
  EXPECT_THAT(lines({"Ball triggerExit Gate"}), SizeIs(2));
  // Inside for 3 m (the gate and the ball's size) at 5 m/s: about 30 steps of stay each way.
  EXPECT_NEAR(static_cast<double>(lines({"Gate triggerStay Ball"}).size()), 60.0, 4.0);
  EXPECT_THAT(lines({"collision"}), IsEmpty());
  // Each step tells the gate first: it was created first.
  const auto enters = lines({"triggerEnter"});
  ASSERT_THAT(enters, SizeIs(4));
  EXPECT_EQ(enters[0].substr(enters[0].find(' ')), " Gate triggerEnter Ball");
  EXPECT_EQ(enters[1].substr(enters[1].find(' ')), " Ball triggerEnter Gate");
}

TEST_F(PhysicsCallbacks, ATriggerOnACarsChildReportsToItsObjectTheCarAndTheOtherSide) {
  gate();
  GameObject car = box("Car", {-5.0f, 0.0f, 0.0f});
  mover(car, {5.0f, 0.0f, 0.0f});
  record(car);
  GameObject pickup = GameObject::create("Pickup");
  pickup.setParent(car, false);
  pickup.setLocalPosition({0.0f, 0.0f, 1.5f});  // sticks out beside the car, over its own box
  pickup.addComponent<SphereCollider>(1.0f).setTrigger(true);
  record(pickup);
  steps(100);

  EXPECT_THAT(lines({"Pickup triggerEnter"}), ElementsAre(::testing::EndsWith("Pickup triggerEnter Gate")));
  EXPECT_THAT(lines({"Pickup triggerExit"}), ElementsAre(::testing::EndsWith("Pickup triggerExit Gate")));
  // The car hears of its own box and of its pickup; neither about the other.
  EXPECT_THAT(lines({"Car triggerEnter"}), SizeIs(2));
  EXPECT_THAT(lines({"Car triggerExit"}), SizeIs(2));
  EXPECT_THAT(lines({"Gate triggerEnter Car"}), SizeIs(1));
  EXPECT_THAT(lines({"Gate triggerEnter Pickup"}), SizeIs(1));
  EXPECT_THAT(lines({"Gate triggerExit"}), SizeIs(2));
  EXPECT_THAT(lines({"Car", "Pickup"}), IsEmpty());
  EXPECT_EQ(pickup.getComponent<SphereCollider>()->attachedRigidbody().gameObject(), car);
  EXPECT_NEAR(pickup.position().x, car.position().x, 1e-4f);
}

/// Drives its body along +z like a sled on a rail, pressing it toward +x into the wall for
/// four seconds, then steering it away.
class Pusher : public Behaviour {
 public:
  void fixedUpdate() override {
    auto rb = gameObject().getComponent<Rigidbody>();
    if (Time::time() < 4.0) {
      rb->addForce({20.0f, 0.0f, 0.0f});
      rb->setVelocity({rb->velocity().x, rb->velocity().y, 2.0f});
    } else {
      rb->setVelocity({-1.0f, rb->velocity().y, 2.0f});
    }
    rb->setAngularVelocity({});
  }
};

TEST_F(PhysicsCallbacks, ABoxPushedAlongAWallEntersStaysOnEveryStepOfContactAndExitsWhenItLeaves) {
  ground();
  GameObject wall = box("Wall", {1.0f, 1.0f, 10.0f}, {1.0f, 2.0f, 20.0f});  // its face at x = 0.5, z from 0 to 20
  record(wall);
  GameObject crate = box("Crate", {0.0f, 0.5f, 1.0f});
  body(crate, 2.0f);
  crate.getComponent<BoxCollider>()->setMaterial({0.0f, 0.0f});
  crate.addComponent<Pusher>();
  record(crate);
  steps(300);

  const auto crateSide = lines({"Crate collision", "Wall"});
  ASSERT_GE(crateSide.size(), 3u);
  EXPECT_THAT(crateSide.front(), ::testing::HasSubstr("collisionEnter"));
  EXPECT_THAT(crateSide.back(), ::testing::HasSubstr("collisionExit"));
  EXPECT_THAT(lines({"Crate collisionEnter Wall"}), SizeIs(1));
  EXPECT_THAT(lines({"Crate collisionExit Wall"}), SizeIs(1));
  // A stay on every step between: the frames run on without a gap.
  for (std::size_t i = 1; i < crateSide.size(); ++i) {
    EXPECT_EQ(std::stoi(crateSide[i]), std::stoi(crateSide[i - 1]) + 1) << crateSide[i];
  }
  // Four seconds along the wall.
  EXPECT_NEAR(static_cast<double>(crateSide.size()), 200.0, 3.0);
  EXPECT_EQ(lines({"Wall collision"}).size(), crateSide.size());
  // A static wall and the ground never tell each other anything.
  EXPECT_THAT(lines({"Wall", "Ground"}), IsEmpty());
  EXPECT_LT(crate.position().x, -0.5f);
}

TEST_F(PhysicsCallbacks, TheCollisionTellsEachSideTheOtherTheNormalTowardItAndTheRelativeVelocity) {
  class Keeper : public Behaviour {
   public:
    void onCollisionEnter(const Collision& c) override {
      if (!seen) first = c;
      seen = true;
    }
    bool seen = false;
    Collision first;
  };
  ground();
  GameObject crate = box("Crate", {0.0f, 2.0f, 0.0f});
  body(crate);
  Keeper& crateSide = crate.addComponent<Keeper>();
  Keeper& groundSide = GameObject::find("Ground").addComponent<Keeper>();
  steps(50);
  ASSERT_TRUE(crateSide.seen && groundSide.seen);
  EXPECT_EQ(crateSide.first.other, GameObject::find("Ground"));
  EXPECT_EQ(groundSide.first.other, crate);
  EXPECT_NEAR(crateSide.first.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(groundSide.first.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(crateSide.first.point.y, 0.0f, 0.05f);
  // Falling 1.5 m: the ground comes up at about 5.4 m/s as the crate sees it.
  EXPECT_NEAR(crateSide.first.relativeVelocity.y, 5.4f, 0.4f);
  EXPECT_NEAR(groundSide.first.relativeVelocity.y, -crateSide.first.relativeVelocity.y, 1e-5f);
}

/// Destroys (or deactivates) a target when its object first enters a trigger.
class Breaker : public Behaviour {
 public:
  enum class Target { Self, Other };
  Breaker(Target target, bool deactivate) : target_(target), deactivate_(deactivate) {}
  void onTriggerEnter(GameObject other) override {
    if (done_) return;
    done_ = true;
    GameObject victim = target_ == Target::Self ? gameObject() : other;
    if (deactivate_) {
      victim.setActive(false);
    } else {
      GameObject::destroy(victim);
    }
  }

 private:
  Target target_;
  bool deactivate_;
  bool done_ = false;
};

struct BreakCase {
  const char* name;
  const char* breaker;  // "Car" or "Coin"
  Breaker::Target target;
  bool deactivate;
  int stepsPerFrame;
  std::vector<std::string> journal;  // without frame numbers
};

class PhysicsBreaks : public PhysicsCallbacks, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(PhysicsBreaks, AHandlerThatDestroysOrDeactivatesASideEndsThePairSensibly) {
  const BreakCase& k = GetParam();
  GameObject car = box("Car", {-3.0f, 0.0f, 0.0f});
  mover(car, {5.0f, 0.0f, 0.0f});
  record(car);
  GameObject coin = box("Coin", {}, {1.0f, 1.0f, 1.0f});
  coin.getComponent<BoxCollider>()->setTrigger(true);
  record(coin);
  GameObject breaker = std::string(k.breaker) == "Car" ? car : coin;
  breaker.addComponent<Breaker>(k.target, k.deactivate);

  frames(100 / k.stepsPerFrame, Time::fixedDeltaTime() * static_cast<float>(k.stepsPerFrame));
  std::vector<std::string> seen;
  for (const std::string& line : journal) seen.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(seen, k.journal);
}

INSTANTIATE_TEST_SUITE_P(Handlers, PhysicsBreaks,
                         ::testing::Values(
                             // The car was made first, so it hears first; the coin, marked, hears nothing more.
                             BreakCase{"CarDestroysTheCoin",
                                       "Car",
                                       Breaker::Target::Other,
                                       false,
                                       1,
                                       {"Car triggerEnter Coin", "Car triggerExit (gone)"}},
                             BreakCase{"CoinDestroysItself",
                                       "Coin",
                                       Breaker::Target::Self,
                                       false,
                                       1,
                                       {"Car triggerEnter Coin", "Coin triggerEnter Car", "Car triggerExit (gone)"}},
                             BreakCase{"CoinDestroysTheCar",
                                       "Coin",
                                       Breaker::Target::Other,
                                       false,
                                       1,
                                       {"Car triggerEnter Coin", "Coin triggerEnter Car", "Coin triggerExit (gone)"}},
                             // Three steps a frame: the marked coin stays in the world until the frame ends.
                             BreakCase{"CarDestroysTheCoinEarlyInAFrame",
                                       "Car",
                                       Breaker::Target::Other,
                                       false,
                                       3,
                                       {"Car triggerEnter Coin", "Car triggerStay Coin", "Car triggerStay Coin",
                                        "Car triggerExit (gone)"}},
                             // A deactivated coin leaves at the next step, and is still there to be named.
                             BreakCase{"CarDeactivatesTheCoin",
                                       "Car",
                                       Breaker::Target::Other,
                                       true,
                                       1,
                                       {"Car triggerEnter Coin", "Car triggerExit Coin"}},
                             BreakCase{"CoinDeactivatesItself",
                                       "Coin",
                                       Breaker::Target::Self,
                                       true,
                                       1,
                                       {"Car triggerEnter Coin", "Coin triggerEnter Car", "Car triggerExit Coin"}}),
                         [](const ::testing::TestParamInfo<BreakCase>& c) { return std::string(c.param.name); });

TEST_F(PhysicsCallbacks, ADisabledColliderEndsItsPairsAndAReenabledOneStartsThemAgain) {
  GameObject g = gate();
  GameObject ball = GameObject::create("Ball");
  ball.addComponent<SphereCollider>(0.5f);
  mover(ball, {});
  steps(2);
  g.getComponent<BoxCollider>()->setEnabled(false);
  steps(2);
  g.getComponent<BoxCollider>()->setEnabled(true);
  steps(2);
  std::vector<std::string> seen;
  for (const std::string& line : journal) seen.push_back(line.substr(line.find(' ') + 1));
  EXPECT_THAT(seen, ElementsAre("Gate triggerEnter Ball", "Gate triggerStay Ball", "Gate triggerExit Ball",
                                "Gate triggerEnter Ball", "Gate triggerStay Ball"));
}

TEST_F(PhysicsCallbacks, DisabledBehavioursAndStaticPairsHearNothing) {
  GameObject g = gate();
  g.getComponent<test::ContactRecorder>()->setEnabled(false);
  GameObject post = box("Post", {0.5f, 0.0f, 0.0f});  // static, inside the static gate
  record(post);
  GameObject ball = GameObject::create("Ball");
  ball.setPosition({-0.6f, 0.0f, 0.0f});
  ball.addComponent<SphereCollider>(0.3f);
  mover(ball, {});
  record(ball);
  steps(3);
  EXPECT_THAT(lines({"Gate"}),
              ElementsAre(::testing::HasSubstr("Ball triggerEnter Gate"), ::testing::HasSubstr("Ball triggerStay Gate"),
                          ::testing::HasSubstr("Ball triggerStay Gate")));
  EXPECT_THAT(lines({"Post"}), IsEmpty());
}

}  // namespace
}  // namespace cd
