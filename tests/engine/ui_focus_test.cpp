/*
 * Checks how menu moves walk the focus over buttons and a slider, and when a press reaches a
 * button. The fixture's buttons append their names to one string when clicked; a test queues moves
 * on the input state, steps the runtime by one frame and reads back the name of the focused
 * object. Focus carries over from one call to the next, so the expectations within a test depend
 * on their order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input_state.h"
#include "engine/ui_system.h"
#include "engine_fixture.h"
#include "platform/ui.h"

namespace cd {
namespace {

using engine::MenuMove;

/// A dialog of three buttons: Top alone, Left and Right in a row beneath it, made out of order.
class UiFocusTest : public test::EngineTest {
 protected:
  UiFocusTest() {
    runtime.setScreen(1280, 720, 96.0f);
    // Right is made first and sits 0.4 units below Left, so neither creation order nor a strict
    // sort by height would give Top, Left, Right.
    right = make("Right", {200, -100.4f});
    top = make("Top", {0, 100});
    left = make("Left", {-200, -100});
  }

  // The handler captures the name by value, because the parameter is gone by the time a click runs
  // it.
  GameObject make(const std::string& name, Vector2 centre) {
    GameObject o = GameObject::create(name);
    o.setPosition({centre.x, centre.y, 0.0f});
    o.addComponent<Button>().onClick = [this, name] { pressed += name + " "; };
    return o;
  }
  // All the moves are queued before a single step, so they fall in the same frame. An empty list
  // still runs a frame, which lets the focus react to changes in the scene.
  std::string focusAfter(std::initializer_list<MenuMove> moves) {
    for (MenuMove m : moves) input.menuMove(m);
    runtime.step(1.0f / 60.0f);
    return ui.focused() ? ui.focused().name() : "none";
  }

  engine::InputState input;
  engine::UiSystem ui;
  GameObject top, left, right;
  std::string pressed;
};

TEST_F(UiFocusTest, DpadWalksTheButtonsInLayoutOrderAndWraps) {
  EXPECT_EQ(focusAfter({}), "none");
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Left");
  EXPECT_EQ(focusAfter({MenuMove::Right}), "Right");  // less than a unit lower: the same row
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
  EXPECT_EQ(focusAfter({MenuMove::Up}), "Right");
  EXPECT_EQ(focusAfter({MenuMove::Left, MenuMove::Left}), "Top");
  EXPECT_TRUE(pressed.empty());
}

TEST_F(UiFocusTest, FirstMoveUpLandsOnTheLastButton) { EXPECT_EQ(focusAfter({MenuMove::Up}), "Right"); }

// The focus is dropped when its button goes inactive, and the next move starts over at the first
// button rather than beside the lost one.
TEST_F(UiFocusTest, InactiveAndDisabledButtonsAreSkippedAndLoseTheFocus) {
  left.getComponent<Button>()->enabled = false;
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Down}), "Right");
  right.setActive(false);
  EXPECT_EQ(focusAfter({}), "none");
  EXPECT_EQ(focusAfter({MenuMove::Right}), "Top");
  EXPECT_EQ(focusAfter({MenuMove::Right}), "Top");  // the only one left
}

TEST_F(UiFocusTest, APressesTheFocusedButtonOnly) {
  EXPECT_EQ(focusAfter({MenuMove::Press}), "none");
  EXPECT_TRUE(pressed.empty());
  focusAfter({MenuMove::Down, MenuMove::Down, MenuMove::Press});
  EXPECT_EQ(pressed, "Left ");

  // The press may open another dialog: moves after it in the same frame wait for its buttons.
  top.getComponent<Button>()->onClick = [this] { right.setActive(false); };
  // Up goes from Left to Top and the press hides Right. Had Down been taken in the same frame, the
  // focus would have left Top.
  focusAfter({MenuMove::Up, MenuMove::Press, MenuMove::Down});
  EXPECT_EQ(ui.focused(), top);
}

TEST_F(UiFocusTest, ADialogOverTheButtonsKeepsTheFocusToWhatAPointerCouldPress) {
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
  GameObject dialog = GameObject::create("Dialog");
  dialog.setPosition({-100, 0, 0});
  // The panel spans x from -350 to 150 and y from -200 to 200, which covers the centres of Top and
  // Left but leaves Right at x = 200 uncovered.
  dialog.addComponent<Panel>().size = {500, 400};
  GameObject close = make("Close", {-100, 0});
  close.setParent(dialog, true);
  EXPECT_EQ(focusAfter({}), "none") << "the covered button lets go of the focus";
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Close");
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Right");
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Press}), "Close");
  EXPECT_EQ(pressed, "Close ");
  dialog.setActive(false);
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
}

TEST_F(UiFocusTest, AFocusedSliderMovesATenthByLeftRightAndTheArrowKeysAndUpDownPassIt) {
  GameObject o = GameObject::create("Slider");
  Slider& slider = o.addComponent<Slider>();
  slider.setValueWithoutNotify(0.5f);
  const auto arrow = [this](Key k) {
    input.keyDown(k);
    focusAfter({});
    input.keyUp(k);
  };
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Down}), "Slider");
  // Two steps right and one left add a net 0.1 to 0.5. The press leaves both the focus and the
  // value alone.
  EXPECT_EQ(focusAfter({MenuMove::Right, MenuMove::Right, MenuMove::Left, MenuMove::Press}), "Slider");
  EXPECT_NEAR(slider.value(), 0.6f, 1e-6f);
  arrow(Key::LeftArrow);
  arrow(Key::LeftArrow);
  EXPECT_NEAR(slider.value(), 0.4f, 1e-6f);
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Left");
  arrow(Key::RightArrow);
  EXPECT_NEAR(slider.value(), 0.4f, 1e-6f) << "the arrows drive unless a slider is focused";
  EXPECT_TRUE(pressed.empty());
  slider.enabled = false;
  EXPECT_EQ(focusAfter({MenuMove::Up}), "Top");
}

}  // namespace
}  // namespace cd
