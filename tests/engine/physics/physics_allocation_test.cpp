// The steady-state physics step allocates nothing. This program's operator new counts.

#include <gtest/gtest.h>

#include "engine/physics/physics_fixture.h"
#include "support/counting_new.h"

namespace cd {
namespace {

class PhysicsAllocation : public test::PhysicsTest {
 protected:
  /// Allocations in each of `counted` steps, and the first step that allocated (-1 for none).
  long countSteps(int counted, int& first) {
    long total = 0;
    first = -1;
    for (int i = 0; i < counted; ++i) {
      test::AllocationCount count;
      steps(1);
      total += count.count();
      if (first < 0 && count.count() > 0) first = i;
    }
    return total;
  }
};

/// Pushes its car towards the middle of the ring and turns it to and fro, so that the cars keep
/// shoving each other.
class Shove : public Behaviour {
 public:
  void fixedUpdate() override {
    auto rb = gameObject().getComponent<Rigidbody>();
    Vector3 in = -gameObject().position();
    in.y = 0.0f;
    rb->addForce(in.normalized() * 3.0f, ForceMode::Acceleration);
    const float turn = (++steps_ / 40) % 2 == 0 ? 1.5f : -1.5f;
    rb->addTorque(Vector3::up() * turn, ForceMode::Acceleration);
  }

 private:
  int steps_ = 0;
};

TEST_F(PhysicsAllocation, TheSteadyStateStepOfABusyCityAllocatesNothing) {
  busyCity();
  steps(1500);  // thirty seconds: the cars have been round their circle and met what they meet
  int first = -1;
  EXPECT_EQ(countSteps(1000, first), 0) << "first at step " << first;
  // It was busy: wheels on the ground and callbacks every step.
  long callbacks = 0;
  std::vector<test::Tally*> tallies;
  for (const char* name : {"Car", "Crate", "Coin", "Gate"}) {
    for (GameObject o : GameObject::findGameObjectsWithTag("Untagged")) {
      if (o.name() != name) continue;
      o.getComponents(tallies);
      for (test::Tally* t : tallies) callbacks += t->count;
    }
  }
  EXPECT_GT(callbacks, 10000);
  EXPECT_GT(GameObject::find("Car").getComponent<test::Driver>()->wheelsDown, 4000);
}

TEST_F(PhysicsAllocation, CompoundCarsShovingEachOtherAllocateNothing) {
  ground();
  // Twelve cars jammed into a ring, each a chassis box off its centre of mass (a compound
  // body) with a pickup trigger round it, pushed into a pile: pairs come and go, and the pile
  // packs tighter the longer it is pushed, so more of them touch at once than ever before.
  std::vector<Rigidbody*> cars;
  for (int i = 0; i < 12; ++i) {
    const float heading = 30.0f * static_cast<float>(i);
    const float r = heading * math::deg2Rad;
    GameObject car = GameObject::create("Car");
    car.setPosition({4.0f * std::sin(r), 0.0f, 4.0f * std::cos(r)});
    car.setRotation(Quaternion::euler(0.0f, heading + 90.0f, 0.0f));
    GameObject chassis = box("Chassis", {}, {1.7f, 0.6f, 4.0f});
    chassis.setParent(car, false);
    chassis.setLocalPosition({0.0f, 0.3f, 0.0f});
    GameObject coins = box("Coins", {}, {2.1f, 1.2f, 4.4f});
    coins.setParent(car, false);
    coins.setLocalPosition({0.0f, 0.3f, 0.0f});
    coins.getComponent<BoxCollider>()->setTrigger(true);
    Rigidbody& rb = body(car, 1000.0f);
    rb.setCentreOfMass({0.0f, 0.4f, 0.0f});
    car.addComponent<Shove>();
    car.addComponent<test::Tally>();
    cars.push_back(&rb);
  }
  steps(500);
  int first = -1;
  EXPECT_EQ(countSteps(1000, first), 0) << "first at step " << first;
  long touches = 0;
  for (GameObject o : GameObject::findGameObjectsWithTag("Untagged")) {
    if (auto* t = o.getComponent<test::Tally>().get()) touches += t->count;
  }
  EXPECT_GT(touches, 12000);  // they were in contact all along
  for (const Rigidbody* rb : cars) EXPECT_FALSE(rb->isSleeping());
}

}  // namespace
}  // namespace cd
