/*
 * Checks how an Event keeps and calls its subscriptions, including changes a handler makes while
 * the event is being raised. Receiver and freeHandler write to the shared list calls, which the
 * fixture clears before each test, so its contents show which handlers ran and in what order.
 */
#include "platform/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cd {
namespace {

std::vector<std::string> calls;

struct Receiver {
  std::string name;
  // Used only by leave, so it must be set before leave is subscribed.
  Event<>* event = nullptr;
  void hit() { calls.push_back(name + ".hit"); }
  void other() { calls.push_back(name + ".other"); }
  void leave() {
    calls.push_back(name + ".leave");
    event->unsubscribe(this, &Receiver::leave);
  }
};

void freeHandler() { calls.push_back("free"); }

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
};

TEST_F(EventTest, RaisingAnEmptyEventDoesNothing) {
  Event<> e;
  e.raise();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(e.empty());
}

TEST_F(EventTest, UnsubscribeRemovesOnlyTheMostRecentMatch) {
  Event<> e;
  Receiver a{"a"}, b{"b"};
  e.subscribe(&a, &Receiver::hit);
  e.subscribe(&b, &Receiver::hit);
  e.subscribe(&a, &Receiver::other);
  e.subscribe(&a, &Receiver::hit);
  e.subscribe(freeHandler);
  e.unsubscribe(&a, &Receiver::hit);    // the fourth, not the first
  e.unsubscribe(&b, &Receiver::other);  // no such subscription
  e.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.hit", "b.hit", "a.other", "free"}));
}

TEST_F(EventTest, DoubleSubscriptionCallsTwice) {
  Event<> e;
  e.subscribe(freeHandler);
  e.subscribe(freeHandler);
  e.raise();
  EXPECT_EQ(calls.size(), 2u);
  e.unsubscribe(freeHandler);
  calls.clear();
  e.raise();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventTest, HandlerMayUnsubscribeItselfWhileRaised) {
  Event<> e;
  Receiver a{"a", &e}, b{"b", &e};
  e.subscribe(&a, &Receiver::leave);
  e.subscribe(&b, &Receiver::hit);
  // The first raise still reaches b although a, ahead of it, has just removed itself; the second
  // finds b alone.
  e.raise();
  e.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.leave", "b.hit", "b.hit"}));
  EXPECT_EQ(e.size(), 1u);
}

TEST_F(EventTest, SubscriptionAddedWhileRaisedWaitsForTheNextRaise) {
  Event<int> e;
  std::vector<int> seen;
  struct Adder {
    Event<int>* event;
    std::vector<int>* seen;
    void add(int v) {
      seen->push_back(v);
      event->subscribe(this, &Adder::add);
    }
  } adder{&e, &seen};
  e.subscribe(&adder, &Adder::add);
  e.raise(1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  // Two subscriptions stand after the first raise, so 2 is seen twice; the two that these calls
  // add are again left out of the raise under way.
  e.raise(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

}  // namespace
}  // namespace cd
