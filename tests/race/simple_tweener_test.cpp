/*
 * Tests the driver that owns and steps running tweens inside an engine. AddTween reads the start
 * value through a getter, finds or makes a component on an object named "TweenHandler", and puts
 * the new tween in that component's list. Each runtime step then moves the tweens, calls back
 * those that finish and removes them from the list. The tests watch the values written, the
 * callbacks and the list itself, and also what happens when the driver goes away with its scene,
 * its object or its engine.
 */
#include "race/simple_tweener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/engine.h"

namespace cd::SimpleTween {
namespace {

/// A float the tweens read and write, with every value it was set to.
struct Animated {
  float value = 0.0f;
  // Counts calls of the getter, which AddTween is expected to make once for the start value.
  int reads = 0;
  // The first entry is the start value written when the tween is made, so one step later the size
  // is 2.
  std::vector<float> history;

  // The driver's list owns the returned tween, so the pointer is good only until the tween
  // finishes or is removed. Both lambdas hold this object's address: it must stay in place for as
  // long as its tween is stepped.
  Tween* tweenTo(float end, float duration) {
    return SimpleTweener::AddTween(
        [this] {
          ++reads;
          return value;
        },
        [this](float v) {
          value = v;
          history.push_back(v);
        },
        end, duration);
  }
};

class TweenerTest : public ::testing::Test {
 protected:
  // Errors are collected instead of failing at once, so a test can compare the exact messages.
  TweenerTest() {
    runtime.setLogSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  // Reads through the driver, so a tween must have been added and the driver must still exist.
  static std::vector<std::unique_ptr<Tween>>& running() { return SimpleTweener::instance->tweens; }

  // Members are destroyed in reverse order, so the runtime goes first, while the lists that its
  // log sink and the callbacks write to are still there.
  std::vector<std::string> errors;
  std::vector<std::string> journal;
  engine::Runtime runtime;
};

// The handler is not persistent, so it belongs to the current scene. A second tween joins the same
// handler and does not make another.
TEST_F(TweenerTest, AddTweenMakesTheHandlerAndSetsTheStartValueOnce) {
  EXPECT_FALSE(GameObject::find("TweenHandler"));
  Animated a;
  a.value = 7.0f;
  Tween* tween = a.tweenTo(1.0f, 1.0f);
  ASSERT_NE(tween, nullptr);
  EXPECT_EQ(a.reads, 1);
  EXPECT_EQ(a.history, std::vector<float>{7.0f});

  GameObject handler = GameObject::find("TweenHandler");
  ASSERT_TRUE(handler);
  EXPECT_EQ(SimpleTweener::instance.gameObject(), handler);
  EXPECT_FALSE(handler.persistent());
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(running().front().get(), tween);

  Animated b;
  b.tweenTo(1.0f, 1.0f);
  EXPECT_EQ(SimpleTweener::instance.gameObject(), handler) << "one driver per scene";
  EXPECT_EQ(running().size(), 2u);
}

// The value type is spelled out in these calls because a braced end value such as {1, 1} has no
// type to deduce it from. Each dynamic_cast gives null if AddTween picked another tween class.
TEST_F(TweenerTest, TheTweenMatchesTheValueType) {
  float f = 0;
  std::int32_t i = 0;
  Vector2 v2;
  Vector3 v3;
  Color c;
  Tween* tf = SimpleTweener::AddTween<float>([&] { return f; }, [&](float v) { f = v; }, 1.0f, 1.0f);
  Tween* ti = SimpleTweener::AddTween<std::int32_t>([&] { return i; }, [&](std::int32_t v) { i = v; }, 1, 1.0f);
  Tween* t2 = SimpleTweener::AddTween<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, {1, 1}, 1.0f);
  Tween* t3 = SimpleTweener::AddTween<Vector3>([&] { return v3; }, [&](Vector3 v) { v3 = v; }, {1, 1, 1}, 1.0f);
  Tween* tc = SimpleTweener::AddTween<Color>([&] { return c; }, [&](Color v) { c = v; }, Color::white(), 1.0f);
  EXPECT_NE(dynamic_cast<TweenFloat*>(tf), nullptr);
  EXPECT_NE(dynamic_cast<TweenInt*>(ti), nullptr);
  EXPECT_NE(dynamic_cast<TweenVector2*>(t2), nullptr);
  EXPECT_NE(dynamic_cast<TweenVector3*>(t3), nullptr);
  EXPECT_NE(dynamic_cast<TweenColor*>(tc), nullptr);
  EXPECT_TRUE(errors.empty());
}

TEST_F(TweenerTest, UnsupportedTypesLogTheirNameAndGiveNoTween) {
  int setterCalls = 0;
  EXPECT_EQ(SimpleTweener::AddTween<double>([] { return 0.0; }, [&](double) { ++setterCalls; }, 1.0, 1.0f), nullptr);
  EXPECT_EQ(SimpleTweener::AddTween<unsigned>([] { return 0u; }, [&](unsigned) { ++setterCalls; }, 1u, 1.0f), nullptr);
  EXPECT_EQ(errors,
            (std::vector<std::string>{"Tween type not supported double", "Tween type not supported unsigned int"}));
  EXPECT_EQ(setterCalls, 0);
  // The driver is there although no tween was made, so a null result does not mean that nothing
  // was created.
  ASSERT_TRUE(SimpleTweener::instance);
  EXPECT_TRUE(running().empty());
}

// With the duration raised to 0.01, a step of 0.005 is half way, so the value is 5. The next step
// of 0.01 would reach 1.5 and is held at 1, which gives 10 and one callback. The list is empty
// after each pass, so no tween is left pointing at that pass's local object.
TEST_F(TweenerTest, DurationsBelowAHundredthCompleteInTheFirstStepOfAHundredth) {
  const std::vector<float> durations = {0.0f, 0.005f, 0.0099f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
  for (float duration : durations) {
    Animated a;
    int completions = 0;
    a.tweenTo(10.0f, duration)->Ease(Easing::EaseLinear).OnCompleted([&completions] { ++completions; });
    runtime.step(0.005f);
    EXPECT_EQ(completions, 0) << "duration " << duration << " is raised to 0.01, not done in 0.005 s";
    EXPECT_FLOAT_EQ(a.value, 5.0f) << "duration " << duration;
    runtime.step(0.01f);
    EXPECT_EQ(completions, 1) << "duration " << duration;
    EXPECT_FLOAT_EQ(a.value, 10.0f) << "duration " << duration;
    EXPECT_TRUE(running().empty()) << "duration " << duration;
  }
}

// Three real steps of 0.125 s make 0.375 / 0.5 = 0.75, and the fourth finishes the tween. In the
// same half second the game clock moves by only 0.0000005 s, so the other tween barely starts and
// is the one still listed.
TEST_F(TweenerTest, RealTimeTweensRunWhileTheWorldIsNearlyFrozen) {
  Time::setTimeScale(1e-6f);
  Animated real;
  Animated game;
  bool realDone = false;
  real.tweenTo(1.0f, 0.5f)->UseRealTime(true).Ease(Easing::EaseLinear).OnCompleted([&] { realDone = true; });
  game.tweenTo(1.0f, 0.5f)->Ease(Easing::EaseLinear);

  for (int i = 0; i < 3; ++i) runtime.step(0.125f);
  EXPECT_FALSE(realDone);
  EXPECT_FLOAT_EQ(real.value, 0.75f);
  runtime.step(0.125f);
  EXPECT_TRUE(realDone) << "done in its duration of real time";
  EXPECT_FLOAT_EQ(real.value, 1.0f);
  EXPECT_LT(game.value, 1e-5f);
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(SimpleTweener::instance->activeTweens, 1);
}

// The second tween is due at 0.05 s and the first at 0.1 s, yet the first calls back first: within
// a step the order is that of the list, not of the due times.
TEST_F(TweenerTest, CompletionsInOneStepCallBackInListOrderAndAllGo) {
  Animated a, b, c;
  a.tweenTo(1.0f, 0.1f)->OnCompleted([this] { journal.push_back("a"); });
  b.tweenTo(1.0f, 0.05f)->OnCompleted([this] { journal.push_back("b"); });
  Tween* slow = c.tweenTo(1.0f, 1.0f);
  // Drops the start value, so the one entry expected later is the move made in the step.
  c.history.clear();
  runtime.step(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
  EXPECT_FLOAT_EQ(a.value, 1.0f);
  EXPECT_FLOAT_EQ(b.value, 1.0f);
  EXPECT_EQ(c.history.size(), 1u) << "the tween behind two removed ones still moves this step";
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(running().front().get(), slow);
  EXPECT_EQ(SimpleTweener::instance->activeTweens, 1);
}

// The first tween's callback removes the second before its turn in the list, so the second is
// neither moved nor called back. It also removes its own tween, which must not upset the callback
// still running. The added tween joins the list in time to move in the same step: its history
// holds the start value and one move.
TEST_F(TweenerTest, CallbacksMayAddAndRemoveTweensDuringTheStep) {
  Animated a, b, added;
  Tween* first = a.tweenTo(1.0f, 0.1f);
  Tween* second = b.tweenTo(1.0f, 0.1f);
  second->OnCompleted([this] { journal.push_back("b"); });
  first->OnCompleted([&, first, second] {
    journal.push_back("a");
    SimpleTweener::RemoveTween(second);
    SimpleTweener::RemoveTween(first);
    added.tweenTo(1.0f, 1.0f);
  });
  const float bBefore = b.value;
  runtime.step(0.1f);
  EXPECT_EQ(journal, std::vector<std::string>{"a"}) << "a removed tween never calls back";
  EXPECT_EQ(b.value, bBefore);
  EXPECT_EQ(added.history.size(), 2u) << "a tween added during the step moves in it";
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(SimpleTweener::instance->activeTweens, 1);
}

// Kick runs out to the end value and back, so the finished tween rests at 3 and not at 10. Eight
// steps of 0.125 s fill the duration of 1 s exactly.
TEST_F(TweenerTest, KickEndsWhereItStarted) {
  Animated a;
  a.value = 3.0f;
  bool done = false;
  a.tweenTo(10.0f, 1.0f)->Ease(Easing::EaseKick).OnCompleted([&done] { done = true; });
  for (int i = 0; i < 8; ++i) runtime.step(0.125f);
  EXPECT_TRUE(done);
  EXPECT_GT(*std::max_element(a.history.begin(), a.history.end()), 9.9f);
  EXPECT_FLOAT_EQ(a.value, 3.0f);
}

// Half way through, the eased fraction is 1.0875, so the value is 10.875, beyond the end of 10.
// Progress is clamped, but the eased fraction is not.
TEST_F(TweenerTest, BackCurvesAreNotClampedOnTheWay) {
  Animated a;
  a.tweenTo(10.0f, 1.0f)->Ease(Easing::EaseOutBack);
  runtime.step(0.25f);
  runtime.step(0.25f);
  EXPECT_FLOAT_EQ(a.value, 10.875f);
}

// Removal is tried with a tween the driver does not own and with null, before a driver exists, and
// again with the unowned tween while two tweens run. Neither may create a driver or disturb the
// list. The dropped tween keeps just its start value in the history.
TEST_F(TweenerTest, RemoveTweenDropsOnlyARunningTweenAndNeverCallsBack) {
  TweenFloat stranger(nullptr, 0.0f, 1.0f, 1.0f);
  SimpleTweener::RemoveTween(&stranger);
  SimpleTweener::RemoveTween(nullptr);
  EXPECT_FALSE(SimpleTweener::instance) << "removing makes no driver";
  EXPECT_FALSE(GameObject::find("TweenHandler"));

  Animated a, b;
  int completions = 0;
  Tween* kept = a.tweenTo(1.0f, 0.1f);
  Tween* dropped = b.tweenTo(1.0f, 0.1f);
  dropped->OnCompleted([&completions] { ++completions; });
  SimpleTweener::RemoveTween(&stranger);
  SimpleTweener::RemoveTween(dropped);
  ASSERT_EQ(running().size(), 1u);
  EXPECT_EQ(running().front().get(), kept);
  runtime.step(0.1f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(b.history.size(), 1u);
}

// The driver is ended by a scene change or by destroying its object, 0.1 s into a tween of 0.5 s.
// The static reference must then read as empty, so that the next AddTween makes a new driver in
// the scene now running.
TEST(TweenHandler, AGoneDriverIsReplacedByTheNextAddTween) {
  struct Case {
    const char* what;
    std::function<void(GameObject)> endDriver;
    const char* expectedScene;
  };
  const std::vector<Case> cases = {
      {"scene change", [](GameObject) { SceneManager::loadScene("two"); }, "two"},
      {"object destroyed", [](GameObject handler) { GameObject::destroy(handler); }, "one"},
  };
  for (const Case& c : cases) {
    engine::Runtime runtime;
    SceneManager::registerScene("one", [] {});
    SceneManager::registerScene("two", [] {});
    runtime.start("one");

    Animated a;
    int completions = 0;
    a.tweenTo(1.0f, 0.5f)->OnCompleted([&completions] { ++completions; });
    const GameObject old = GameObject::find("TweenHandler");
    ASSERT_TRUE(old) << c.what;
    runtime.step(0.1f);
    c.endDriver(old);
    // One more step lets the scene change or the destruction take effect before the old handle is
    // checked.
    runtime.step(0.1f);
    EXPECT_FALSE(old.alive()) << c.what;
    EXPECT_FALSE(SimpleTweener::instance) << c.what;

    Animated b;
    ASSERT_NE(b.tweenTo(1.0f, 0.2f), nullptr) << c.what;
    const GameObject fresh = GameObject::find("TweenHandler");
    ASSERT_TRUE(fresh) << c.what;
    EXPECT_NE(fresh, old) << c.what;
    EXPECT_EQ(fresh.sceneName(), c.expectedScene) << c.what;
    EXPECT_EQ(SimpleTweener::instance->tweens.size(), 1u) << c.what << ": the old tweens went with their driver";
    // Ten steps make a full second, enough for the new tween of 0.2 s and also for the old one of
    // 0.5 s, whose callback would be counted here if it had survived.
    for (int i = 0; i < 10; ++i) runtime.step(0.1f);
    EXPECT_FLOAT_EQ(b.value, 1.0f) << c.what;
    EXPECT_EQ(completions, 0) << c.what << ": a dropped tween never calls back";
  }
}

// The static reference outlives the first runtime. In the second one another component sits where
// the old driver was, so a reference that checked only the slot would take the bystander for a
// driver.
TEST(TweenHandler, ADriverOfAnEngineThatShutDownIsNotReused) {
  class Bystander : public Behaviour {};
  {
    engine::Runtime first;
    Animated a;
    ASSERT_NE(a.tweenTo(1.0f, 1.0f), nullptr);
  }
  engine::Runtime second;
  GameObject::create("bystander").addComponent<Bystander>();  // takes the slot the old driver had
  Animated b;
  ASSERT_NE(b.tweenTo(1.0f, 1.0f), nullptr);
  EXPECT_TRUE(GameObject::find("TweenHandler"));
  EXPECT_EQ(SimpleTweener::instance.gameObject(), GameObject::find("TweenHandler"));
}

}  // namespace
}  // namespace cd::SimpleTween
