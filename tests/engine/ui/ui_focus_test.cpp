/*
 * Walks a menu's focus with queued moves and checks which object holds it after each frame. The
 * fixture lays out three buttons, and focusAfter sends a batch of moves, steps the runtime once
 * and names the focused object. Focus carries over from call to call, so the order of the
 * expectations matters. Further tests add a covering dialog, a surface that holds a press while
 * moves drag it, and a slider that keeps the sideways moves for itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/ui.h"

namespace cd {
namespace {

using engine::MenuMove;

/// A dialog of three buttons: Top alone, Left and Right in a row beneath it, made out of order.
class UiFocusTest : public test::EngineTest {
 protected:
  UiFocusTest() {
    runtime.setScreen(1280, 720, 96.0f);
    // Creation order is Right, Top, Left while the walk is Top, Left, Right, so a focus that
    // followed creation would fail. Right sits 0.4 below Left, near enough to share its row, where
    // x decides.
    right = make("Right", {200, -100.4f});
    top = make("Top", {0, 100});
    left = make("Left", {-200, -100});
  }

  GameObject make(const std::string& name, Vector2 centre) {
    GameObject o = GameObject::create(name);
    o.setPosition({centre.x, centre.y, 0.0f});
    // The name is captured by value, since the parameter is a reference that may be gone when the
    // button is clicked. Each click appends to pressed, so order and repeats show.
    o.addComponent<Button>().onClick = [this, name] { pressed += name + " "; };
    return o;
  }
  // The moves of one call reach the UI in the same frame and are worked through in order. An empty
  // list still runs a frame, letting the focus react to objects hidden or disabled since.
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

TEST_F(UiFocusTest, InactiveAndDisabledButtonsAreSkippedAndLoseTheFocus) {
  left.getComponent<Button>()->enabled = false;
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Down}), "Right");
  right.setActive(false);
  // No move is needed to lose the focus: a frame with Right inactive is enough.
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
  // From Left, Up focuses Top and Press hides Right. Down is held back, so Top still has the focus
  // when the frame ends.
  focusAfter({MenuMove::Up, MenuMove::Press, MenuMove::Down});
  EXPECT_EQ(ui.focused(), top);
}

TEST_F(UiFocusTest, ADialogOverTheButtonsKeepsTheFocusToWhatAPointerCouldPress) {
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
  GameObject dialog = GameObject::create("Dialog");
  dialog.setPosition({-100, 0, 0});
  // The panel spans x -350 to 150 and y -200 to 200, over the centres of Top and Left. Right,
  // centred at x 200, stays reachable.
  dialog.addComponent<Panel>().size = {500, 400};
  GameObject close = make("Close", {-100, 0});
  close.setParent(dialog, true);
  EXPECT_EQ(focusAfter({}), "none") << "the covered button lets go of the focus";
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Close");
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Right");
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Press}), "Close");
  EXPECT_EQ(pressed, "Close ");
  dialog.setActive(false);
  // Close goes with its parent, so the focus is lost and Down starts afresh at Top. Walking on
  // from Close's height would have reached Left.
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
}

/// A surface that takes held presses from the focus, at its marker, and logs what it got.
class Pad : public Component, public PointerListener {
 public:
  std::optional<Vector2> marker;
  std::string log;
  std::optional<Vector2> focusPressPoint() const override { return marker; }
  void onPointerDown(const PointerEvent& e) override { note("down", e.position); }
  void onDrag(const PointerEvent& e) override { note("drag", e.position); }
  void onPointerUp(const PointerEvent& e) override { note("up", e.position); }

 private:
  void note(const char* what, Vector2 at) {
    log += std::string(what) + " " + std::to_string(static_cast<int>(at.x)) + "," +
           std::to_string(static_cast<int>(at.y)) + " ";
  }
};

TEST_F(UiFocusTest, APressOnAFocusedSurfaceIsHeldAndTheMovesDragItInsideUntilTheNextPress) {
  GameObject o = GameObject::create("Field");
  o.setPosition({0, -300, 0});
  o.addComponent<TexturedWidget>().size = {320, 160};
  Pad& pad = o.addComponent<Pad>();
  pad.marker = Vector2{100, -260};
  EXPECT_EQ(focusAfter({MenuMove::Up}), "Field") << "below the buttons, so last";
  EXPECT_EQ(focusAfter({MenuMove::Press}), "Field");
  EXPECT_EQ(ui.grabbed(), o);
  // Steps of a sixteenth of the surface (20 by 10), held inside its edges (x 160, y -220).
  focusAfter({MenuMove::Right, MenuMove::Right, MenuMove::Right, MenuMove::Up, MenuMove::Up, MenuMove::Up, MenuMove::Up,
              MenuMove::Up});
  // An arrow key drags like a menu move: one frame with it down gives one step, x 160 to 140. The
  // fifth Up above logs nothing, as y already stood at -220.
  input.keyDown(Key::LeftArrow);
  focusAfter({});
  input.keyUp(Key::LeftArrow);
  EXPECT_EQ(focusAfter({MenuMove::Press}), "Field");
  EXPECT_EQ(pad.log,
            "down 100,-260 drag 120,-260 drag 140,-260 drag 160,-260 drag 160,-250 drag 160,-240 drag 160,-230 "
            "drag 160,-220 drag 140,-220 up 140,-220 ");
  EXPECT_FALSE(ui.grabbed());
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top") << "let go, the moves walk the focus again";
  EXPECT_TRUE(pressed.empty());

  pad.marker.reset();
  EXPECT_EQ(focusAfter({MenuMove::Up}), "Right") << "a surface without a press point is never focused";
}

TEST_F(UiFocusTest, AHeldPressEndsWhenItsSurfaceGoes) {
  GameObject o = GameObject::create("Field");
  o.setPosition({0, -300, 0});
  o.addComponent<TexturedWidget>();
  o.addComponent<Pad>().marker = Vector2{0, -300};
  focusAfter({MenuMove::Up, MenuMove::Press});
  ASSERT_EQ(ui.grabbed(), o);
  o.setActive(false);
  EXPECT_EQ(focusAfter({MenuMove::Down}), "Top");
  EXPECT_FALSE(ui.grabbed());
}

TEST_F(UiFocusTest, AFocusedSliderMovesATenthByLeftRightAndTheArrowKeysAndUpDownPassIt) {
  GameObject o = GameObject::create("Slider");
  Slider& slider = o.addComponent<Slider>();
  slider.setValueWithoutNotify(0.5f);
  // The release stays queued for the next frame, so the second of two calls in a row delivers an
  // up and a down together, which must still count as a new press.
  const auto arrow = [this](Key k) {
    input.keyDown(k);
    focusAfter({});
    input.keyUp(k);
  };
  EXPECT_EQ(focusAfter({MenuMove::Down, MenuMove::Down}), "Slider");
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
  // Up from Left skips the disabled slider. It also shows that the right arrow had not moved the
  // focus on to Right, from where Up would give Left.
  EXPECT_EQ(focusAfter({MenuMove::Up}), "Top");
}

}  // namespace
}  // namespace cd
