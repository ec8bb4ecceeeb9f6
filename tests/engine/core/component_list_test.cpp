/*
 * Checks a list that a world keeps filled with the active components of one type. A list joins
 * with serve(), follows creation, activation and destruction from then on, and is read by walking
 * it. The fixture joins before it builds three objects, and labels tell which components a walk
 * met and in what order. The tests change the world between walks, during a walk and inside a
 * nested one, then cover late joining, leaving, the end of the world and the limit on lists.
 */
#include "engine/core/component_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/engine_fixture.h"
#include "engine/core/world.h"
#include "platform/ui.h"

namespace cd {
namespace {

struct Probe : Component {
  explicit Probe(std::string l) : label(std::move(l)) {}
  std::string label;
};
// A derived type, there to show that a list of Probe serves its subclasses too.
struct LoudProbe : Probe {
  using Probe::Probe;
};
struct Ticker : Behaviour {};

using Labels = std::vector<std::string>;

/// a (a1, then a2 added after the others), b (b1) and its child c (c1).
class ComponentListTest : public test::EngineTest {
 protected:
  ComponentListTest() {
    // Joins while the world is empty, so the list learns of each component as it is added.
    probes.serve(runtime.world());
    build();
  }

  void build() {
    a = GameObject::create("a");
    a.addComponent<Probe>("a1");
    a.addComponent<Label>();  // not a probe: not in the list
    b = GameObject::create("b");
    b.addComponent<LoudProbe>("b1");
    c = GameObject::create("c");
    c.setParent(b);
    c.addComponent<Probe>("c1");
    // Added last but expected second: the order goes by the object's creation first, then by the
    // component's.
    a.addComponent<Probe>("a2");
  }
  // Gives each case the same four probes again, whatever the case before has destroyed.
  void rebuild() {
    runtime.world().destroyAll();
    build();
  }

  Labels walk() { return walk(probes); }
  static Labels walk(engine::ComponentList<Probe>& list) {
    Labels seen;
    list.forEach([&seen](Probe& p) { seen.push_back(p.label); });
    return seen;
  }
  // Destroys at once, without waiting for the end of a frame, so that it can happen in the middle
  // of a walk.
  void destroyNow(GameObject o) {
    runtime.world().markForDestroy(o.id());
    runtime.world().destroyMarked();
  }

  engine::ComponentList<Probe> probes;
  GameObject a, b, c;
};

TEST_F(ComponentListTest, ServesItsTypeInCreationOrderOfObjectsThenComponents) {
  EXPECT_EQ(walk(), (Labels{"a1", "a2", "b1", "c1"}));
  EXPECT_EQ(probes.size(), 4u);
  Labels newestFirst;
  probes.forEachNewestFirst([&newestFirst](Probe& p) {
    newestFirst.push_back(p.label);
    // Returning false ends this walk, so b1 is the last one seen and a2 and a1 are not visited.
    return p.label != "b1";
  });
  EXPECT_EQ(newestFirst, (Labels{"c1", "b1"}));
}

TEST_F(ComponentListTest, FollowsActivationAndDestructionAndKeepsThePlaceOnReactivation) {
  struct Step {
    const char* what;
    std::function<void()> change;
    Labels served;
  };
  // The steps build on each other: each starts from the state the one before has left.
  const Step steps[] = {
      {"parent deactivated", [&] { b.setActive(false); }, {"a1", "a2"}},
      {"parent reactivated", [&] { b.setActive(true); }, {"a1", "a2", "b1", "c1"}},
      {"first object off and on",
       [&] {
         a.setActive(false);
         a.setActive(true);
       },
       {"a1", "a2", "b1", "c1"}},
      {"child moved under an inactive parent",
       [&] {
         a.setActive(false);
         // Moving c under the inactive a takes c1 out, though c itself was not switched off. When
         // a comes back, c1 is still listed after b1, so the order does not follow the hierarchy.
         c.setParent(a);
       },
       {"b1"}},
      {"that parent reactivated", [&] { a.setActive(true); }, {"a1", "a2", "b1", "c1"}},
      {"created and destroyed in one frame",
       [&] {
         GameObject x = GameObject::create("x");
         x.addComponent<Probe>("x1");
         GameObject::destroy(x);
         // The frame carries out the destruction, and x1 must leave no entry behind.
         runtime.step(0.01f);
       },
       {"a1", "a2", "b1", "c1"}},
      {"destroyed with the child it took",
       [&] {
         // By now c is a child of a and goes with it, so only b1 is left.
         GameObject::destroy(a);
         runtime.step(0.01f);
       },
       {"b1"}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(walk(), s.served) << s.what;
    EXPECT_EQ(probes.size(), s.served.size()) << s.what;
  }
}

TEST_F(ComponentListTest, ChangesDuringAWalkTakeEffectWhenItEnds) {
  struct Case {
    const char* what;
    const char* at;  // the change is made while this one is visited
    std::function<void()> change;
    Labels thisWalk;
    Labels nextWalk;
  };
  // Removals show at once in the running walk, additions only in the next. A probe switched off
  // and on again counts as added, so b1 and c1 miss this walk and return to their old places in
  // the next. Destroying an earlier probe must not make the walk skip one or repeat it.
  const Case cases[] = {
      {"added",
       "a1",
       [] { GameObject::create("n").addComponent<Probe>("n1"); },
       {"a1", "a2", "b1", "c1"},
       {"a1", "a2", "b1", "c1", "n1"}},
      {"later ones deactivated", "a2", [&] { b.setActive(false); }, {"a1", "a2"}, {"a1", "a2"}},
      {"deactivated and reactivated",
       "a1",
       [&] {
         b.setActive(false);
         b.setActive(true);
       },
       {"a1", "a2"},
       {"a1", "a2", "b1", "c1"}},
      {"an earlier one destroyed", "b1", [&] { destroyNow(a); }, {"a1", "a2", "b1", "c1"}, {"b1", "c1"}},
      {"a later one destroyed", "a1", [&] { destroyNow(c); }, {"a1", "a2", "b1"}, {"a1", "a2", "b1"}},
      {"added and destroyed",
       "a1",
       [&] {
         GameObject n = GameObject::create("n");
         n.addComponent<Probe>("n1");
         destroyNow(n);
       },
       {"a1", "a2", "b1", "c1"},
       {"a1", "a2", "b1", "c1"}},
  };
  for (const Case& k : cases) {
    rebuild();
    Labels seen;
    probes.forEach([&](Probe& p) {
      seen.push_back(p.label);
      // The change runs after the label is noted, so the visited probe is seen even when the
      // change affects it.
      if (p.label == k.at) k.change();
    });
    EXPECT_EQ(seen, k.thisWalk) << k.what;
    EXPECT_EQ(walk(), k.nextWalk) << k.what;
  }
}

TEST_F(ComponentListTest, ANestedWalkSeesTheSameEntries) {
  Labels inner;
  probes.forEach([&](Probe& p) {
    if (p.label != "a1") return;
    GameObject::create("n").addComponent<Probe>("n1");
    // The new probe exists by now, but the outer walk is still running, so the inner one must
    // leave it out as well.
    inner = walk();
  });
  EXPECT_EQ(inner, (Labels{"a1", "a2", "b1", "c1"}));
  EXPECT_EQ(walk().back(), "n1");
}

TEST_F(ComponentListTest, BehavioursAreServedWhileEnabledAndOnlyOnceTheirSceneIsBuilt) {
  engine::ComponentList<Ticker> tickers;
  tickers.serve(runtime.world());
  // Any value but 0 would do here. It shows that the scene's function really ran and read the
  // size.
  std::size_t duringBuild = 99;
  SceneManager::registerScene("s", [&] {
    GameObject::create("t").addComponent<Ticker>();
    // The component has been added, but it is not served until the whole scene is built.
    duringBuild = tickers.size();
  });
  runtime.start("s");
  EXPECT_EQ(duringBuild, 0u);
  ASSERT_EQ(tickers.size(), 1u);

  Ticker& t = *GameObject::find("t").getComponent<Ticker>();
  t.setEnabled(false);
  EXPECT_EQ(tickers.size(), 0u);
  t.setEnabled(true);
  EXPECT_EQ(tickers.size(), 1u);
  t.gameObject().setActive(false);
  EXPECT_EQ(tickers.size(), 0u);
  // Disabled while its object is inactive, so that the activation on the next line finds one of
  // the two conditions still unmet.
  t.setEnabled(false);
  t.gameObject().setActive(true);
  EXPECT_EQ(tickers.size(), 0u);  // active again, but still disabled
}

TEST_F(ComponentListTest, AListJoiningLateTakesWhatIsServedAndLeavingOrLosingTheWorldEmptiesIt) {
  // Switched off before the list joins, so joining must take in only what is active.
  b.setActive(false);
  engine::ComponentList<Probe> late;
  late.serve(runtime.world());
  EXPECT_EQ(walk(late), (Labels{"a1", "a2"}));
  // A late list is told of later changes like one that was there from the start.
  b.setActive(true);
  EXPECT_EQ(walk(late), (Labels{"a1", "a2", "b1", "c1"}));
  late.leave();
  EXPECT_FALSE(late.serving());
  EXPECT_EQ(walk(late), Labels{});
  // After leaving, new probes must not reach the list.
  GameObject::create("n").addComponent<Probe>("n1");
  EXPECT_EQ(late.size(), 0u);

  engine::ComponentList<Probe> outlives;
  {
    // The inner runtime ends before the list does. Its world has to let go of the list, which then
    // reports that it serves nothing and walks over no probes.
    engine::Runtime other;
    outlives.serve(other.world());
    GameObject::create("o").addComponent<Probe>("o1");
    EXPECT_EQ(walk(outlives), Labels{"o1"});
  }
  EXPECT_FALSE(outlives.serving());
  EXPECT_EQ(walk(outlives), Labels{});
}

TEST_F(ComponentListTest, AWorldFullOfListsSaysSoAndTakesMoreOnceOneLeaves) {
  std::vector<std::unique_ptr<engine::ComponentList<Probe>>> more;
  // These 63 and the fixture's own list make 64, the most a world takes.
  while (more.size() < 63) {
    more.push_back(std::make_unique<engine::ComponentList<Probe>>());
    more.back()->serve(runtime.world());
    ASSERT_TRUE(more.back()->serving()) << more.size();
  }
  engine::ComponentList<Probe> extra;
  // One list too many is refused with an error in the log, and the list stays unserved and usable.
  extra.serve(runtime.world());
  EXPECT_FALSE(extra.serving());
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back(), "error: the world serves as many component lists as it can; a system will see no components");

  // Destroying a list frees its place without a call to leave(), and the refused list can then
  // join and receives the probes already there.
  more.front().reset();
  extra.serve(runtime.world());
  EXPECT_TRUE(extra.serving());
  EXPECT_EQ(walk(extra), (Labels{"a1", "a2", "b1", "c1"}));
}

}  // namespace
}  // namespace cd
