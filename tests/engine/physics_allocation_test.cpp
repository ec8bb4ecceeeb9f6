// The steady-state physics step allocates nothing. This program's operator new counts.

#include <gtest/gtest.h>

#include <array>

#include "physics_fixture.h"
#include "support/counting_new.h"

namespace cd {
namespace {

class PhysicsAllocation : public test::PhysicsTest {};

TEST_F(PhysicsAllocation, TheSteadyStateStepOfABusyCityAllocatesNothing) {
  busyCity();
  steps(1500);  // thirty seconds: the cars have been round their circle and met what they meet
  constexpr int counted = 1000;
  std::array<long, counted> perStep{};
  for (int i = 0; i < counted; ++i) {
    test::AllocationCount count;
    steps(1);
    perStep[static_cast<std::size_t>(i)] = count.count();
  }
  long total = 0;
  int first = -1;
  for (int i = 0; i < counted; ++i) {
    total += perStep[static_cast<std::size_t>(i)];
    if (first < 0 && perStep[static_cast<std::size_t>(i)] > 0) first = i;
  }
  EXPECT_EQ(total, 0) << "first at step " << first << " of " << counted;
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

}  // namespace
}  // namespace cd
