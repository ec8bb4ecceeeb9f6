/*
 * Checks when behaviours are told that the renderer on their object came into view or left it.
 * Watchers write each call into a journal, and the fixture's frame() runs one frame and returns
 * just the lines of that frame. The tests then move objects, cameras, parents and meshes between
 * frames and compare the lines, in order, with what the change should cause. A frame in which
 * nothing changes must stay silent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/render_fixture.h"

namespace cd {
namespace {

/// Writes "NAME visible" and "NAME invisible" to the journal; onSeen runs after the line.
class Watcher : public Behaviour {
 public:
  Watcher(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void onBecameVisible() override {
    journal_.push_back(name_ + " visible");
    // The line is already in the journal when the handler runs, so a handler that destroys or
    // deactivates objects cannot lose it.
    if (onSeen) onSeen();
  }
  void onBecameInvisible() override { journal_.push_back(name_ + " invisible"); }
  std::function<void()> onSeen;

 private:
  // Held by reference: the journal must outlive the watcher.
  std::vector<std::string>& journal_;
  std::string name_;
};

using Lines = std::vector<std::string>;

/// The camera at the origin looks along +z; boxes at z = 10 are in view, at z = -10 not.
class VisibilityTest : public test::RenderTest {
 protected:
  MeshRenderer& watched(const std::string& name, Vector3 position) {
    MeshRenderer& r = box(name, position);
    watcher(r.gameObject(), name);
    return r;
  }
  Watcher& watcher(GameObject o, const std::string& name) { return o.addComponent<Watcher>(journal, name); }
  /// The journal lines written by one frame.
  Lines frame() {
    // Lines left by earlier frames(1) calls are dropped here, so a test can run a first frame
    // without looking at its calls.
    journal.clear();
    frames(1);
    return journal;
  }

  static constexpr Vector3 inView{0, 0, 10};
  static constexpr Vector3 outOfView{0, 0, -10};
  // Made with the fixture, before the test body adds a renderer, so a test has a main camera from
  // its first frame.
  Camera& cam = camera();
};

TEST_F(VisibilityTest, ARendererStartsInvisibleAndBecomesVisibleInItsFirstFrameInView) {
  MeshRenderer& seen = watched("A", inView);
  MeshRenderer& unseen = watched("B", outOfView);
  EXPECT_FALSE(seen.isVisible());
  EXPECT_EQ(frame(), Lines{"A visible"});
  EXPECT_TRUE(seen.isVisible());
  EXPECT_FALSE(unseen.isVisible());
  // Still in view, but there was no change, so no second call.
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(VisibilityTest, CallsComeExactlyOnChangeAsObjectsOrTheCameraMove) {
  MeshRenderer& a = watched("A", inView);
  // B stands about 72 degrees to the right of the camera's forward direction (30 across, 10
  // ahead), out of view until the camera turns or backs off.
  watched("B", {30, 0, 10});
  frames(1);
  struct Step {
    const char* name;
    std::function<void()> change;
    Lines lines;
  };
  // The steps build on each other: each starts from the visibility the one before left behind, so
  // their order matters.
  const Step steps[] = {
      {"A moves out", [&] { a.gameObject().setPosition(outOfView); }, {"A invisible"}},
      {"A stays out", [] {}, {}},
      {"A moves back", [&] { a.gameObject().setPosition(inView); }, {"A visible"}},
      {"A moves within the view",
       [&] {
         a.gameObject().translate({1, 1, 5});
       },
       {}},
      {"the camera turns to B",
       [&] {
         cam.gameObject().setRotation(Quaternion::lookRotation({30, 0, 10}));
       },
       {"A invisible", "B visible"}},
      {"the camera backs off and looks ahead, seeing both",
       [&] {
         // From here B is 30 across and 70 ahead, about 23 degrees off the axis, while A lies
         // straight ahead, so both fit in the view.
         cam.gameObject().setPosition({0, 0, -60});
         cam.gameObject().setRotation({});
       },
       {"A visible"}},
      {"the camera turns round",
       [&] { cam.gameObject().setRotation(Quaternion::euler(0, 180, 0)); },
       {"A invisible", "B invisible"}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(frame(), s.lines) << s.name;
  }
}

TEST_F(VisibilityTest, DisablingARendererMakesItInvisibleWithACall) {
  MeshRenderer& a = watched("A", inView);
  frames(1);
  // Disabling the renderer leaves its object active, so the behaviours still get the invisible
  // call, unlike when the object is deactivated.
  a.enabled = false;
  EXPECT_EQ(frame(), Lines{"A invisible"});
  EXPECT_FALSE(a.isVisible());
  EXPECT_EQ(frame(), Lines{});
  a.enabled = true;
  EXPECT_EQ(frame(), Lines{"A visible"});
}

TEST_F(VisibilityTest, ADeactivatedObjectDropsOutWithoutACallAndStartsAfreshWhenBack) {
  GameObject parent = GameObject::create("Parent");
  MeshRenderer& a = watched("A", inView);
  a.gameObject().setParent(parent);
  frames(1);

  parent.setActive(false);
  // Dropping out clears the visible state silently. That is why coming back counts as a new entry
  // and gives a visible call, though the object never moved.
  EXPECT_EQ(frame(), Lines{});
  EXPECT_FALSE(a.isVisible());
  parent.setActive(true);
  EXPECT_EQ(frame(), Lines{"A visible"});

  // Off and on again between two passes: it never left the view as far as any pass saw.
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(frame(), Lines{});
  EXPECT_TRUE(a.isVisible());
}

TEST_F(VisibilityTest, AnObjectDestroyedWhileVisibleGetsNoCallThenOrAfter) {
  MeshRenderer& a = watched("A", inView);
  frames(1);
  GameObject::destroy(a.gameObject());
  EXPECT_EQ(frame(), Lines{});
  // Turning the camera away would bring out a late "A invisible" if the destroyed renderer were
  // still on record.
  cam.gameObject().setRotation(Quaternion::euler(0, 180, 0));
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(VisibilityTest, WithoutAMainCameraNothingIsVisible) {
  MeshRenderer& a = watched("A", inView);
  frames(1);
  struct Step {
    const char* name;
    std::function<void()> change;
    Lines lines;
  };
  // Filled in by a step below and used by the last one, so the steps must run in order.
  Camera* spare = nullptr;
  // Destroying the first camera takes effect at the end of the frame, so that frame still sees A
  // through it and stays silent. The next step changes nothing itself; its frame is the first to
  // look through the spare camera, which faces away.
  const Step steps[] = {
      {"the camera is disabled", [&] { cam.enabled = false; }, {"A invisible"}},
      {"the camera is enabled", [&] { cam.enabled = true; }, {"A visible"}},
      {"the camera loses its tag", [&] { cam.gameObject().setTag("Untagged"); }, {"A invisible"}},
      {"a camera looking away becomes the main one", [&] { spare = &camera({}, -Vector3::forward()); }, {}},
      {"the first camera gets its tag back", [&] { cam.gameObject().setTag("MainCamera"); }, {"A visible"}},
      {"the first camera goes", [&] { GameObject::destroy(cam.gameObject()); }, {}},
      {"the first camera has gone: the spare one looks away", [] {}, {"A invisible"}},
      {"the spare one turns", [&] { spare->gameObject().setRotation({}); }, {"A visible"}},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(frame(), s.lines) << s.name;
  }
  EXPECT_TRUE(a.isVisible());
}

TEST_F(VisibilityTest, EveryBehaviourOnTheRenderersObjectIsToldAndNoneElsewhere) {
  MeshRenderer& a = watched("A", inView);
  // A disabled behaviour is told as well.
  watcher(a.gameObject(), "A2").setEnabled(false);
  // The child has a behaviour but no renderer of its own, so it hears nothing about its parent's
  // renderer.
  GameObject child = GameObject::create("Child");
  child.setParent(a.gameObject());
  watcher(child, "Child");
  EXPECT_EQ(frame(), (Lines{"A visible", "A2 visible"}));
}

TEST_F(VisibilityTest, HandlersMayDestroyOrDeactivateDuringThePass) {
  MeshRenderer& a = watched("A", inView);
  MeshRenderer& b = watched("B", inView);
  MeshRenderer& c = watched("C", inView);
  watcher(b.gameObject(), "B2");
  // A destroys C, which is still told this frame (destruction waits for the frame's end);
  // B deactivates its own object, so its second behaviour is not told.
  a.gameObject().getComponent<Watcher>()->onSeen = [&] { GameObject::destroy(c.gameObject()); };
  b.gameObject().getComponent<Watcher>()->onSeen = [&] { b.gameObject().setActive(false); };
  EXPECT_EQ(frame(), (Lines{"A visible", "B visible", "C visible"}));
  // C is gone, B's object is inactive and A has not changed, so nobody is called.
  EXPECT_EQ(frame(), Lines{});
  b.gameObject().setActive(true);
  b.gameObject().getComponent<Watcher>()->onSeen = nullptr;
  // B's object came back, so its visibility starts afresh. With the handler removed, the pass gets
  // as far as the second behaviour this time.
  EXPECT_EQ(frame(), (Lines{"B visible", "B2 visible"}));
}

TEST_F(VisibilityTest, ARendererWithoutTrianglesIsNeverVisible) {
  MeshRenderer& none = watched("None", inView);
  none.mesh = nullptr;
  MeshRenderer& empty = watched("Empty", inView);
  // Empty data makes a valid mesh with no triangles, a different case from having no mesh at all.
  empty.mesh = Mesh::fromData({});
  ASSERT_NE(empty.mesh, nullptr);
  EXPECT_EQ(frame(), Lines{});
}

TEST_F(VisibilityTest, ARendererOnAChildFollowsItsParent) {
  GameObject car = GameObject::create("Car");
  MeshRenderer& body = watched("Body", {0, 0, 1});
  // Car is still at the origin, so Body sits 1 ahead of it. Moving Car to z = -10 puts Body at -9,
  // and moving it to 10 puts Body at 11.
  body.gameObject().setParent(car);
  car.setPosition(outOfView);
  EXPECT_EQ(frame(), Lines{});
  car.setPosition(inView);
  EXPECT_EQ(frame(), Lines{"Body visible"});
}

TEST_F(VisibilityTest, ARendererDeepInATreeFollowsEveryAncestorAndOnlyItsNewOnesOnceMoved) {
  GameObject convoy = GameObject::create("Convoy");
  GameObject car = GameObject::create("Car");
  car.setParent(convoy);
  MeshRenderer& body = watched("Body", {0, 0, 1});
  body.gameObject().setParent(car);
  convoy.setPosition(outOfView);
  EXPECT_EQ(frame(), Lines{});
  convoy.setPosition(inView);
  EXPECT_EQ(frame(), Lines{"Body visible"});

  GameObject trailer = GameObject::create("Trailer");
  body.gameObject().setParent(trailer);
  EXPECT_EQ(frame(), Lines{});
  // Body no longer hangs under Convoy. If it still followed its former ancestors, this move would
  // carry it out of view and give a call.
  convoy.setPosition(outOfView);
  EXPECT_EQ(frame(), Lines{});
  trailer.setPosition({0, 0, -20});
  EXPECT_EQ(frame(), Lines{"Body invisible"});
}

TEST_F(VisibilityTest, CallsOfOneFrameComeInCreationOrderWhereverTheRenderersStand) {
  // Made far, near, middle: neither nearest first nor any walk of space in rows gives this order.
  for (const auto& [name, z] : {std::pair{"Far", 80.0f}, {"Near", 5.0f}, {"Mid", 40.0f}}) watched(name, {0, 0, z});
  // Facing away first lets the three renderers settle as not visible, so that turning back brings
  // them into view in one and the same frame.
  cam.gameObject().setRotation(Quaternion::euler(0, 180, 0));
  EXPECT_EQ(frame(), Lines{});
  cam.gameObject().setRotation({});
  EXPECT_EQ(frame(), (Lines{"Far visible", "Near visible", "Mid visible"}));
  cam.gameObject().setRotation(Quaternion::euler(0, 180, 0));
  EXPECT_EQ(frame(), (Lines{"Far invisible", "Near invisible", "Mid invisible"}));
}

TEST_F(VisibilityTest, ARendererThatNeverMovesFollowsAMeshSwappedUnderIt) {
  // Behind the camera a unit box is out of view; the 10 m plane there reaches past the near plane.
  MeshRenderer& a = watched("A", {0, 0, -4.6f});
  EXPECT_EQ(frame(), Lines{});
  a.mesh = Mesh::plane();
  EXPECT_EQ(frame(), Lines{"A visible"});
  a.mesh = boxMesh;
  EXPECT_EQ(frame(), Lines{"A invisible"});
}

}  // namespace
}  // namespace cd
