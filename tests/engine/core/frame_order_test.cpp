/*
 * Drives the runtime frame by frame and checks the order in which behaviours get their steps, from
 * creation through disabling to destruction. Recorder appends each step to the fixture's journal,
 * so a test can clear the journal, advance a frame and compare the whole list. Objects created
 * outside a scene build awake at once if they are active, while start waits for a call to step.
 * Frame lengths matter: 0.02 gives one physics step, while a single 0.001 on a fresh runtime gives
 * none.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_fixture.h"
#include "platform/ui.h"
#include "support/allocation_count.h"

namespace cd {
namespace {

using test::EngineTest;

/// Writes every step it gets into a shared journal as "name.step".
class Recorder : public Behaviour {
 public:
  Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  // The routine and the timer begin here, yet neither leaves a note in the frame that runs start;
  // both first appear in the next one.
  void start() override {
    note("start");
    startRoutine(everyFrame());
    // At 0.02 per frame this interval elapses many times over, but the expected journal holds one
    // timed note per frame.
    invokeRepeating("tick", 0.0f, 0.001f, [this] { note("timed"); });
  }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  void note(const char* step) { journal_.push_back(label_ + "." + step); }

 private:
  Routine everyFrame() {
    for (;;) {
      co_await WaitFrame{};
      note("routine");
    }
  }
  std::vector<std::string>& journal_;
  std::string label_;
};

using FrameOrder = EngineTest;

TEST_F(FrameOrder, OneFrameRunsItsStepsInOrderAndBehavioursInCreationOrder) {
  SceneManager::registerScene("s", [this] {
    GameObject::create("a").addComponent<Recorder>(journal, "a");
    GameObject::create("b").addComponent<Recorder>(journal, "b");
  });
  runtime.start("s");
  // Creation steps run after the whole build, in creation order.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));

  journal.clear();
  runtime.step(0.02f);  // exactly one physics step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update",
                                               "a.late", "b.late"}));

  journal.clear();
  runtime.step(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "b.update", "a.routine", "b.routine",
                                               "a.timed", "b.timed", "a.late", "b.late"}));
}

TEST_F(FrameOrder, BehaviourAddedDuringAStepStartsNextFrame) {
  class Spawner : public Behaviour {
   public:
    explicit Spawner(std::vector<std::string>& j) : journal(j) {}
    void update() override {
      // Without this guard every later update would create another object and add its notes to the
      // second frame's journal.
      if (spawned) return;
      spawned = true;
      GameObject::create("late").addComponent<Recorder>(journal, "new");
    }
    std::vector<std::string>& journal;
    bool spawned = false;
  };
  GameObject::create("spawner").addComponent<Spawner>(journal);
  runtime.step(0.01f);
  // Outside a build, creation steps run at once; the start waits for the next frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"new.awake", "new.enable"}));
  journal.clear();
  runtime.step(0.01f);
  EXPECT_EQ(journal.front(), "new.start");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "new.update"), journal.end());
}

TEST_F(FrameOrder, InactiveObjectAwakesOnFirstActivation) {
  GameObject parent = GameObject::create("parent");
  parent.setActive(false);
  GameObject child = GameObject::create("child");
  // The child must hang under the inactive parent before it gets the Recorder; otherwise the
  // component would awake at once.
  child.setParent(parent);
  child.addComponent<Recorder>(journal, "c");
  EXPECT_TRUE(journal.empty());
  frames(2);
  EXPECT_TRUE(journal.empty());

  parent.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.enable"}));
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.awake", "c.enable", "c.disable", "c.enable"}));
}

/// Shows or hides another object as its own is shown or hidden, so one walk nests in another.
class Follower : public Behaviour {
 public:
  // Left empty, it makes the behaviour a plain counter of its own enables.
  GameObject other;
  int enables = 0;
  void onEnable() override {
    ++enables;
    if (other) other.setActive(true);
  }
  void onDisable() override {
    if (other) other.setActive(false);
  }
};

TEST_F(FrameOrder, ShowingAndHidingATreeAllocatesNothingOnceItHasBeenDoneAndNestsRight) {
  GameObject panel = GameObject::create("panel");
  Follower& outer = panel.addComponent<Follower>();
  for (int i = 0; i < 4; ++i) {
    GameObject label = GameObject::create("label");
    label.setParent(panel);
    label.addComponent<Sprite>();
  }
  GameObject notice = GameObject::create("notice");
  notice.setActive(false);
  Follower& inner = notice.addComponent<Follower>();
  GameObject child = GameObject::create("child");
  child.setParent(notice);
  Follower& innermost = child.addComponent<Follower>();
  // Linked only after outer was first enabled, so the notice stays hidden until the panel is next
  // shown.
  outer.other = notice;
  frames(1);
  // One round before counting gets the first-time work done, the awakening of the notice's
  // components included, so the loop measures repeats only.
  panel.setActive(false);
  panel.setActive(true);
  const int before = innermost.enables;
  {
    test::AllocationCount count;
    for (int i = 0; i < 50; ++i) {
      panel.setActive(false);
      panel.setActive(true);
    }
    EXPECT_EQ(count.count(), 0);
  }
  EXPECT_EQ(innermost.enables - before, 50) << "the nested walk reached the notice's child every time";
  EXPECT_TRUE(notice.activeSelf());
  // The round before the count gave one enable and the loop 50 more, so 51 in all.
  EXPECT_GT(inner.enables, 50);
}

TEST_F(FrameOrder, DisabledBehaviourGetsNoSteps) {
  auto& r = GameObject::create("r").addComponent<Recorder>(journal, "r");
  // The behaviour was already awake and enabled when addComponent returned, so this adds a
  // disable; start is held back until it is enabled again.
  r.setEnabled(false);
  frames(2, 0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.awake", "r.enable", "r.disable"}));
  journal.clear();
  r.setEnabled(true);
  runtime.step(0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.enable", "r.start", "r.update", "r.late"}));
}

TEST_F(FrameOrder, DestroyHappensAtTheEndOfTheFrame) {
  auto& r = GameObject::create("r").addComponent<Recorder>(journal, "r");
  Ref<Recorder> ref = r;
  GameObject object = r.gameObject();
  GameObject child = GameObject::create("child");
  child.setParent(object);
  // Gets start out of the way, so that the next frame shows a round with the routine and the
  // timer.
  runtime.step(0.001f);
  journal.clear();

  class Killer : public Behaviour {
   public:
    GameObject target;
    bool aliveAfterCall = false;
    void update() override {
      if (!target) return;
      GameObject::destroy(target);
      // Sampled inside the update, because the target is gone by the time step returns.
      aliveAfterCall = target.alive();
    }
  };
  auto& killer = GameObject::create("killer").addComponent<Killer>();
  killer.target = object;
  runtime.step(0.001f);  // killer starts, so it acts in this frame's update
  EXPECT_TRUE(killer.aliveAfterCall);
  EXPECT_FALSE(object.alive());
  EXPECT_FALSE(child.alive());
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(ref.get(), nullptr);
  // It still ran its steps in the frame of the call, then went.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"r.update", "r.routine", "r.timed", "r.late", "r.disable", "r.destroy"}));

  // A new object may reuse the slot; the old handle still tells it is gone.
  GameObject fresh = GameObject::create("fresh");
  EXPECT_TRUE(fresh.alive());
  EXPECT_FALSE(object.alive());
  // A handle that matched the slot alone could answer with the newcomer's name here.
  EXPECT_EQ(object.name(), "");
}

}  // namespace
}  // namespace cd
