/*
 * Checks that the name of the list's centred page decides which of four dots are lit, and that it
 * is logged. The fixture builds the dots first, then makeList adds the list with its pages, and
 * frame steps the runtime, after which the dots' sprites and the captured log lines are read back.
 * snapTo picks the centred page between frames, and the state of the dots carries over from frame
 * to frame.
 */
#include "flow/control_level_select.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {
namespace {

using Lit = std::array<bool, 4>;

class LevelDots : public ::testing::Test {
 protected:
  LevelDots() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    for (int i = 1; i <= 4; ++i) {
      GameObject dot = GameObject::create("Dots" + std::to_string(i));
      // All four children share one name, so sprite looks them up through their parent dot.
      GameObject on = GameObject::create("DotOn");
      on.setParent(dot);
      on.addComponent<Sprite>();
    }
  }

  /// The list with its pages; the dots are made before it, as a scene may order them.
  ScrollSnap& makeList(const std::vector<std::string>& pages) {
    GameObject list = GameObject::create("LevelList");
    ScrollSnap& snap = list.addComponent<ScrollSnap>();
    list.addComponent<ControlLevelSelect>();
    for (const std::string& name : pages) GameObject::create(name).setParent(list);
    return snap;
  }
  void frame() { runtime.step(1.0f / 60.0f); }
  static Ref<Sprite> sprite(int dot) {
    return GameObject::find("Dots" + std::to_string(dot)).findChild("DotOn").getComponent<Sprite>();
  }
  /// Which dots are lit; a missing dot counts as dark.
  static Lit lit() {
    Lit out{};
    for (int i = 0; i < 4; ++i) {
      auto s = sprite(i + 1);
      out[static_cast<std::size_t>(i)] = s && s->enabled;
    }
    return out;
  }
  static void setAll(bool on) {
    for (int i = 1; i <= 4; ++i) sprite(i)->enabled = on;
  }

  // Declared before runtime and so destroyed after it: the log sink given to runtime writes here
  // for as long as runtime lives.
  std::vector<std::string> logs;
  engine::Runtime runtime;
};

TEST_F(LevelDots, TheCentredPagesNameLightsEveryDotWhoseDigitItHolds) {
  struct Case {
    const char* page;
    Lit lit;
  };
  const std::vector<Case> cases = {
      {"Level1", {true, false, false, false}},
      {"3rd city", {false, false, true, false}},  // the digit anywhere in the name
      {"Page", {false, false, false, false}},
      {"Level12", {true, true, false, false}},
      {"4 of 4", {false, false, false, true}},
      {"Level5", {false, false, false, false}},
      {"2-3-4-1", {true, true, true, true}},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.emplace_back(c.page);
  ScrollSnap& snap = makeList(names);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    for (bool before : {false, true}) {  // whatever the dots showed before, all four are set
      setAll(before);
      snap.snapTo(static_cast<int>(i));
      // Clearing just before the frame means the check below sees that frame's lines only: exactly
      // one, the page name.
      logs.clear();
      frame();
      EXPECT_EQ(lit(), cases[i].lit) << cases[i].page;
      EXPECT_EQ(logs, std::vector<std::string>{cases[i].page});
    }
  }
}

TEST_F(LevelDots, WithNothingCentredTheDotsKeepTheirStateAndNothingIsLogged) {
  makeList({});
  // A mixed pattern shows up a write of all on as well as all off.
  const Lit asSet{false, true, false, true};
  for (int i = 0; i < 4; ++i) sprite(i + 1)->enabled = asSet[static_cast<std::size_t>(i)];
  frame();
  frame();
  EXPECT_EQ(lit(), asSet);
  EXPECT_TRUE(logs.empty());
}

TEST_F(LevelDots, DotsAreFoundByNameEveryFrameAndAMissingOneIsSkipped) {
  ScrollSnap& snap = makeList({"Level1", "Level2"});
  frame();
  EXPECT_EQ(lit(), (Lit{true, false, false, false}));

  GameObject::destroy(GameObject::find("Dots2"));
  GameObject::destroy(GameObject::find("Dots4"));
  // This frame runs with two dots gone and must get past them; Dots4 stays missing and reads as
  // dark to the end.
  frame();
  GameObject newDot = GameObject::create("Dots2");
  GameObject on = GameObject::create("DotOn");
  on.setParent(newDot);
  Sprite& sprite = on.addComponent<Sprite>();
  // Starts dark so that only the behaviour can have lit it.
  sprite.enabled = false;
  snap.snapTo(1);
  frame();
  EXPECT_TRUE(sprite.enabled);  // made after the behaviour started, found all the same
  EXPECT_EQ(lit(), (Lit{false, true, false, false}));
}

}  // namespace
}  // namespace cd
