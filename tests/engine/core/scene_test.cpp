/*
 * Checks how objects, components, scenes and templates live and die inside a running engine.
 * Components append "name.event" lines to the fixture's journal, so a test can compare the exact
 * order of callbacks. Scene loads and GameObject::destroy requests take effect within a step of
 * the runtime, which is why tests make a request, step, and only then look. Errors are read from
 * the fixture's logs.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_fixture.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"

namespace cd {
namespace {

using test::EngineTest;

class Lifetime : public Behaviour {
 public:
  // Keeps a reference, so the journal passed in must outlive the component.
  explicit Lifetime(std::vector<std::string>& j) : journal(j) {}
  void awake() override { journal.push_back(gameObject().name() + ".awake"); }
  void start() override { journal.push_back(gameObject().name() + ".start"); }
  void onDestroy() override { journal.push_back(gameObject().name() + ".destroy"); }
  std::vector<std::string>& journal;
};

/// Requests a load from its update, once.
class Loader : public Behaviour {
 public:
  std::string target;
  void update() override {
    if (target.empty()) return;
    SceneManager::loadScene(target);
    // Clearing the name is what makes the request happen once; otherwise each later update would
    // ask for the load again.
    target.clear();
  }
};

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    // The builder runs when the scene is loaded, not here, and reaches the journal through this,
    // so the fixture must still be alive then.
    SceneManager::registerScene("one", [this] {
      GameObject keeper = GameObject::create("keeper");
      keeper.addComponent<Lifetime>(journal);
      GameObject::dontDestroyOnLoad(keeper);
      GameObject::create("a").addComponent<Lifetime>(journal);
      GameObject::create("loader").addComponent<Loader>();
    });
    SceneManager::registerScene("two", [this] { GameObject::create("b").addComponent<Lifetime>(journal); });
  }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameAndKeepsPersistentObjects) {
  runtime.start("one");
  runtime.step(0.01f);
  EXPECT_EQ(SceneManager::activeSceneName(), "one");
  // Drops what the first load wrote, so the next comparison holds only what the change of scene
  // causes.
  journal.clear();

  GameObject::find("loader").getComponent<Loader>()->target = "two";
  runtime.step(0.01f);
  EXPECT_EQ(SceneManager::activeSceneName(), "two");
  // The old scene's object goes before the new one wakes. There is no "keeper.destroy", since that
  // object persists, and no "b.start", which comes with the next step.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.destroy", "b.awake"}));
  EXPECT_TRUE(GameObject::find("keeper"));
  EXPECT_TRUE(GameObject::find("keeper").persistent());
  EXPECT_FALSE(GameObject::find("a"));
  EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"one", "two"}));

  journal.clear();
  runtime.step(0.01f);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.start"}));
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndTheSceneRunsOn) {
  runtime.start("one");
  // No builder is registered under this name, so the request must fail without first tearing down
  // the running scene.
  GameObject::find("loader").getComponent<Loader>()->target = "nowhere";
  runtime.step(0.01f);
  EXPECT_EQ(SceneManager::activeSceneName(), "one");
  EXPECT_TRUE(GameObject::find("a"));
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back(), "error: no scene named \"nowhere\"");
}

TEST_F(SceneTest, AComponentAddedToAGoneObjectIsKeptApartAndNeverStepped) {
  GameObject gone = GameObject::create("gone");
  GameObject::destroy(gone);
  // Destruction is carried out in this step; after it the handle tests false.
  runtime.step(0.01f);
  ASSERT_FALSE(gone);

  // addComponent returns a reference even when the object is gone, so it needs a real component to
  // refer to. That component is attached to nothing: getComponent does not find it, and the two
  // steps below run neither its awake nor its start.
  Lifetime& stray = gone.addComponent<Lifetime>(journal);
  EXPECT_EQ(&stray.journal, &journal);  // the reference its caller holds is still good
  EXPECT_EQ(logs.back(), "error: component added to an object that does not exist");
  EXPECT_FALSE(gone.getComponent<Lifetime>());
  runtime.step(0.01f);
  runtime.step(0.01f);
  EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, FindSeesActiveObjectsOnlyAndMatchesExactly) {
  GameObject parent = GameObject::create("Parent");
  GameObject child = GameObject::create("Child");
  child.setParent(parent);
  child.setTag("combo_breaker");
  GameObject other = GameObject::create("Child");
  // Two objects share the name "Child". With this one inactive, find must give the first; later
  // the roles are turned round by hiding the parent and activating this one.
  other.setActive(false);

  struct Case {
    const char* name;
    bool found;
  };
  // The three misses differ from a real name by case, by a missing last letter and by a trailing
  // space, which rules out loose and prefix matching.
  const Case cases[] = {{"Parent", true}, {"Child", true}, {"child", false}, {"Chil", false}, {"Child ", false}};
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(GameObject::find(c.name)), c.found) << c.name;
  EXPECT_EQ(GameObject::find("Child"), child);
  EXPECT_EQ(GameObject::findWithTag("combo_breaker"), child);
  EXPECT_FALSE(GameObject::findWithTag("Combo_breaker"));

  parent.setActive(false);  // hides the child with it
  EXPECT_FALSE(GameObject::find("Child"));
  EXPECT_TRUE(GameObject::findGameObjectsWithTag("combo_breaker").empty());
  other.setActive(true);
  EXPECT_EQ(GameObject::find("Child"), other);
  // The parent is still inactive here, so findChild does not filter by active state as find does.
  EXPECT_EQ(parent.findChild("Child"), child);  // children are found whatever their state
}

TEST_F(SceneTest, TemplatesBuildFreshTreesAtAPose) {
  // The builder runs once per instantiate call, giving each instance its own objects; that is why
  // the journal later shows "Body.awake" twice.
  Templates::registerTemplate("cars/car0", [this] {
    GameObject root = GameObject::create("car");
    GameObject body = GameObject::create("Body");
    body.setParent(root);
    body.setLocalPosition({0, 1, 0});
    body.addComponent<Lifetime>(journal);
    return root;
  });
  GameObject a = Templates::instantiate("cars/car0", {-100, 1, -105}, Quaternion::identity());
  GameObject b = Templates::instantiate("cars/car0", {5, 0, 0}, Quaternion::identity());
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.position(), (Vector3{-100, 1, -105}));
  // The pose moves the root and the body keeps its local offset: 1 from the root plus 1 from the
  // offset gives y = 2.
  EXPECT_EQ(a.findChild("Body").position(), (Vector3{-100, 2, -105}));
  EXPECT_EQ(journal, (std::vector<std::string>{"Body.awake", "Body.awake"}));

  // An unknown path gives an empty handle and a logged error, so callers can test the result.
  EXPECT_FALSE(Templates::instantiate("cars/car9", {}, {}));
  EXPECT_EQ(logs.back(), "error: no template at \"cars/car9\"");
}

TEST_F(SceneTest, TheDumpNamesTheTemplateOfEachInstancesRootAndNothingElse) {
  Templates::registerTemplate("pickups/coin", [] { return GameObject::create("Coin"); });
  // A template whose tree holds an instance of another.
  Templates::registerTemplate("cars/car2", [] {
    GameObject root = GameObject::create("Car");
    GameObject::create("Body").setParent(root);
    Templates::instantiate("pickups/coin", {}, Quaternion::identity()).setParent(root);
    return root;
  });
  // Made by hand under the same name as the template's root, to show that the dump's mark comes
  // from instantiate and not from the name.
  GameObject::create("Car");
  Templates::instantiate("cars/car2", {}, Quaternion::identity());
  GameObject renamed = Templates::instantiate("pickups/coin", {}, Quaternion::identity());
  renamed.setName("Bonus");

  const engine::JsonEvent objects = engine::dumpScenes(runtime)["scenes"][0]["objects"];
  // The list holds root objects only: the plain car, the templated car and the renamed coin. The
  // coin inside the car appears under its parent's children.
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_FALSE(objects[0].contains("template"));
  EXPECT_EQ(objects[1]["name"], "Car");
  EXPECT_EQ(objects[1]["template"], "cars/car2");
  EXPECT_FALSE(objects[1]["children"][0].contains("template"));
  EXPECT_EQ(objects[1]["children"][1]["name"], "Coin");
  // An instance nested in another template keeps its own path and does not take the outer one,
  // while the plain Body beside it has none.
  EXPECT_EQ(objects[1]["children"][1]["template"], "pickups/coin");
  EXPECT_EQ(objects[2]["name"], "Bonus");
  EXPECT_EQ(objects[2]["template"], "pickups/coin");
}

TEST_F(SceneTest, SceneBuildDefersCreationStepsUntilEverythingExists) {
  class Finder : public Behaviour {
   public:
    bool sawLater = false;
    // The object looked for is created after this component is added, so the search succeeds only
    // if awake waits until the builder has finished.
    void awake() override { sawLater = static_cast<bool>(GameObject::find("later")); }
  };
  Finder* finder = nullptr;
  SceneManager::registerScene("three", [&finder] {
    // The pointer is captured by reference and filled in while start runs the builder, so it must
    // stay in scope until then.
    finder = &GameObject::create("finder").addComponent<Finder>();
    GameObject::create("later");
  });
  runtime.start("three");
  ASSERT_NE(finder, nullptr);
  EXPECT_TRUE(finder->sawLater);
}

TEST_F(SceneTest, WalkingEveryObjectSkipsDestroyedOnesAndLeavesOutOnesMadeMeanwhile) {
  for (const char* name : {"p", "q", "r"}) GameObject::create(name);
  // Marks and destroys directly on the world, so the object is gone before the walk without a
  // step.
  runtime.world().markForDestroy(GameObject::find("q").id());
  runtime.world().destroyMarked();
  std::vector<std::string> seen;
  for (Id id : runtime.world().objects()) {
    seen.push_back(GameObject(id).name());
    // Creating this many objects in mid-walk would upset a walk that relied on the object storage
    // staying still or on its size at the end. The new ones must not turn up in the list either.
    for (int i = 0; i < 100; ++i) GameObject::create("made while walking");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"p", "r"}));
}

}  // namespace
}  // namespace cd

namespace cd {
namespace {

// The second engine hands out the same slot index as the first, so the index alone cannot tell the
// two objects apart. The id has to differ in something else, or the old handle would quietly point
// at the new object.
TEST(Handles, AnIdFromAnEarlierEngineNeverResolvesInALaterOne) {
  GameObject old;
  {
    engine::Runtime first;
    old = GameObject::create("old");
  }
  engine::Runtime second;
  GameObject fresh = GameObject::create("fresh");  // takes the same slot
  EXPECT_EQ(fresh.id().index, old.id().index);
  EXPECT_FALSE(old.alive());
  // Asking a dead handle for its name gives an empty string, not the name of the object now in
  // that slot.
  EXPECT_EQ(old.name(), "");
}

}  // namespace
}  // namespace cd
