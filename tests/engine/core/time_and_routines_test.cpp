/*
 * Checks scaled and real time, physics steps, routines and timed calls by driving the engine frame
 * by frame with chosen lengths. The helper behaviours record frame numbers or counts in public
 * fields, and the tests read these after stepping. A behaviour's start runs in its first frame, so
 * waits and timers made there count from frame 1.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_fixture.h"
#include "engine/core/scheduler.h"

namespace cd {
namespace {

using test::EngineTest;

/// Counts physics steps, and records when its routines wake.
class Waiter : public Behaviour {
 public:
  int physicsSteps = 0;
  int frameWakes = 0;
  // -1 stands for a routine that has not woken yet.
  std::int64_t scaledWokeAt = -1;
  std::int64_t realWokeAt = -1;
  float scaledSeconds = 1.0f;
  float realSeconds = 1.0f;

  void fixedUpdate() override { ++physicsSteps; }
  void start() override {
    startRoutine(waitScaled());
    startRoutine(waitReal());
  }
  Routine waitScaled() {
    co_await WaitSeconds{scaledSeconds};
    scaledWokeAt = Time::frameCount();
  }
  Routine waitReal() {
    co_await WaitRealSeconds{realSeconds};
    realWokeAt = Time::frameCount();
  }
  Routine countFrames(int n) {
    for (int i = 0; i < n; ++i) {
      // The count goes up after the wait, so starting the routine adds nothing and each later wake
      // adds one.
      co_await WaitFrame{};
      ++frameWakes;
    }
  }
};

class TimeTest : public EngineTest {};

TEST_F(TimeTest, ScaledAndUnscaledClocks) {
  struct Case {
    float scale;
    float dt;
    float expectedDelta;
    float expectedUnscaled;
  };
  const Case cases[] = {
      {1.0f, 0.02f, 0.02f, 0.02f},  {0.5f, 0.02f, 0.01f, 0.02f},
      {1e-6f, 0.02f, 2e-8f, 0.02f}, {1.0f, 1.0f, 0.333f, 0.333f},  // a stall is capped
      {1.0f, -0.5f, 0.0f, 0.0f},                                   // a clock going back counts as no time
      {-2.0f, 0.02f, 0.0f, 0.02f},                                 // negative scales count as 0
  };
  // The cases share one runtime; each sets its own scale before its step, so the deltas read back
  // belong to that case alone.
  for (const Case& c : cases) {
    Time::setTimeScale(c.scale);
    runtime.step(c.dt);
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.expectedDelta) << "scale " << c.scale << " dt " << c.dt;
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.expectedUnscaled) << "scale " << c.scale << " dt " << c.dt;
  }
}

TEST(PhysicsSteps, FollowScaledTimeAndAreCapped) {
  struct Case {
    float scale;
    float dt;
    int frames;
    int expectedSteps;
  };
  const Case cases[] = {
      {1.0f, 0.0625f, 8, 25},   // 0.5 s of 0.02 s steps
      {0.5f, 0.0625f, 16, 25},  // half speed
      {1.0f, 0.333f, 1, 8},     // a capped frame holds 16 steps; 8 run, the rest are dropped
      {1e-8f, 0.02f, 600, 0},   // nearly frozen
  };
  for (const Case& c : cases) {
    // A new engine for each case, so time left over below one physics step cannot carry into the
    // next count.
    engine::Runtime runtime;
    auto& w = GameObject::create("w").addComponent<Waiter>();
    Time::setTimeScale(c.scale);
    for (int i = 0; i < c.frames; ++i) runtime.step(c.dt);
    EXPECT_EQ(w.physicsSteps, c.expectedSteps) << "scale " << c.scale << " dt " << c.dt;
  }
}

TEST_F(TimeTest, ScaledWaitStallsNearZeroScaleWhileRealWaitDoesNot) {
  auto& w = GameObject::create("w").addComponent<Waiter>();
  Time::setTimeScale(1e-8f);
  frames(120);  // two seconds of real time
  EXPECT_EQ(w.scaledWokeAt, -1);
  // One second is 60 frames at this rate; the frame allowed on either side covers rounding.
  EXPECT_GE(w.realWokeAt, 59);
  EXPECT_LE(w.realWokeAt, 61);
  Time::setTimeScale(1.0f);
  frames(70);
  // The first 120 frames added almost nothing to the scaled wait, so nearly a whole second, about
  // 60 frames, is still to pass. 55 leaves some slack, and the 70 frames run are enough for it to
  // end.
  EXPECT_GE(w.scaledWokeAt, 120 + 55);
}

TEST_F(TimeTest, WaitsResumeNoEarlierThanTheNextFrame) {
  auto& w = GameObject::create("w").addComponent<Waiter>();
  // A zero wait and a negative one must still give up the frame; if either went straight on, the
  // routine would finish inside start.
  w.scaledSeconds = 0.0f;
  w.realSeconds = -1.0f;
  runtime.step(0.02f);  // frame 1: start, both routines suspend
  EXPECT_EQ(w.scaledWokeAt, -1);
  runtime.step(0.02f);
  EXPECT_EQ(w.scaledWokeAt, 2);
  EXPECT_EQ(w.realWokeAt, 2);
}

TEST_F(TimeTest, RoutinesEndWithTheirBehaviourButNotWithDeactivation) {
  auto& w = GameObject::create("w").addComponent<Waiter>();
  GameObject object = w.gameObject();
  // Ten waits are more than the four frames run below, so this routine is still pending when its
  // object is destroyed.
  w.startRoutine(w.countFrames(10));
  frames(2);
  object.setActive(false);
  frames(2);
  EXPECT_EQ(w.frameWakes, 4);  // started between frames, it wakes in each of the four
  const std::size_t before = runtime.scheduler().routineCount();
  EXPECT_GE(before, 1u);
  GameObject::destroy(object);
  runtime.step(0.01f);
  // Destroying the object ends its unfinished routines too; a routine resumed later would touch a
  // behaviour that no longer exists.
  EXPECT_EQ(runtime.scheduler().routineCount(), 0u);
}

class SelfStopper : public Behaviour {
 public:
  int steps = 0;
  bool started = false;
  RoutineId mine = 0;
  void start() override {
    mine = startRoutine(run());
    startRoutine(nested());
  }
  Routine run() {
    for (;;) {
      ++steps;
      // The loop has no exit of its own. The body still runs on to the wait below after this call,
      // and is not resumed from there.
      if (steps == 3) stopAllRoutines();  // ends itself from inside
      co_await WaitFrame{};
    }
  }
  Routine nested() {
    // Starting another routine from inside one runs it at once up to its first wait.
    started = true;
    co_await WaitFrame{};
  }
};

TEST_F(TimeTest, RoutineMayStopItselfAndStartOthers) {
  auto& s = GameObject::create("s").addComponent<SelfStopper>();
  frames(6);
  // The first pass runs inside start in frame 1, the next two in frames 2 and 3; the other three
  // frames add nothing.
  EXPECT_EQ(s.steps, 3);
  EXPECT_TRUE(s.started);
  EXPECT_EQ(runtime.scheduler().routineCount(), 0u);
}

class Timer : public Behaviour {
 public:
  std::vector<std::string> fired;
  void start() override {
    invoke("once", 0.5f, [this] { fired.push_back("once@" + std::to_string(Time::frameCount())); });
    // The two numbers are the first delay and the gap between repeats.
    invokeRepeating("again", 0.25f, 0.25f, [this] { fired.push_back("again@" + std::to_string(Time::frameCount())); });
  }
};

TEST_F(TimeTest, TimedAndRepeatingCallsFireOnScaledTimeAndCancelTogether) {
  auto& t = GameObject::create("t").addComponent<Timer>();
  // Frame k runs at k / 16 s; the calls were made in frame 1.
  frames(9, 0.0625f);
  // A frame of 0.0625 s is exact in binary, so no rounding shifts the result. From frame 1, 0.25 s
  // is 4 frames, giving 5 and then 9, and 0.5 s is 8 frames, giving 9. When both fall due in frame
  // 9, "once" goes first.
  EXPECT_EQ(t.fired, (std::vector<std::string>{"again@5", "once@9", "again@9"}));
  EXPECT_TRUE(t.isInvoking("again"));
  EXPECT_FALSE(t.isInvoking("once"));

  Time::setTimeScale(1e-8f);
  t.fired.clear();
  // 6.25 s of real time, but far less than a microsecond of scaled time.
  frames(100, 0.0625f);
  EXPECT_TRUE(t.fired.empty());

  Time::setTimeScale(1.0f);
  t.cancelInvoke();
  // 1.25 s at full speed, long enough for the repeating call to have fired several times had it
  // not been cancelled.
  frames(20, 0.0625f);
  EXPECT_TRUE(t.fired.empty());
  EXPECT_FALSE(t.isInvoking());
}

TEST_F(TimeTest, CancelByNameLeavesTheOthers) {
  auto& t = GameObject::create("t").addComponent<Timer>();
  // The timers are made in start, so this step must come first; before it there would be nothing
  // to cancel.
  runtime.step(0.0625f);
  t.cancelInvoke("again");
  frames(20, 0.0625f);
  EXPECT_EQ(t.fired, (std::vector<std::string>{"once@9"}));
}

}  // namespace
}  // namespace cd
