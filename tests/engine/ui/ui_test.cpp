/*
 * Exercises widgets, pointer and touch presses, and the input state beneath them, by queueing raw
 * events and stepping the runtime so that they take effect. The fixture's press, move and release
 * each send one event and run one frame; tests that need several events in a frame queue them on
 * the input directly. Positions are sent in pixels while widgets are sized in UI units, hence the
 * 720/768 factor throughout. The last tests leave the UI out and check keys, touches and key names
 * alone.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include "engine/audio/system.h"
#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/input.h"
#include "support/recording_audio_device.h"

namespace cd {
namespace {

/// A 1280x720 screen: 1 pixel is 768/720 UI units, the centre is at pixel (640, 360).
class UiTest : public test::EngineTest {
 protected:
  UiTest() { runtime.setScreen(1280, 720, 96.0f); }

  // The click handler holds a reference to the caller's counter, which must therefore outlive any
  // click on the button.
  Button& makeButton(const std::string& name, Vector2 centre, Vector2 size, int& clicks) {
    GameObject o = GameObject::create(name);
    o.setPosition({centre.x, centre.y, 0.0f});
    Button& b = o.addComponent<Button>();
    b.size = size;
    b.onClick = [&clicks] { ++clicks; };
    return b;
  }
  // Press and release go out in separate frames, as from a real hand, so the UI must remember
  // between frames what was pressed.
  void press(Vector2 pixels) {
    input.pointerDown(pixels);
    runtime.step(1.0f / 60.0f);
  }
  void move(Vector2 pixels) {
    input.pointerMove(pixels);
    runtime.step(1.0f / 60.0f);
  }
  void release(Vector2 pixels) {
    input.pointerUp(pixels);
    runtime.step(1.0f / 60.0f);
  }

  engine::InputState input;
  engine::UiSystem ui;
};

TEST_F(UiTest, ScreenAndUiUnitsMapBothWays) {
  struct Case {
    Vector2 pixels;
    Vector2 ui;
  };
  // Pixel (0, 0) is the bottom left corner, as both axes grow the same way in pixels and in units.
  // Half the width is 640 * 768/720 = 682.667 units, half the height 384.
  const Case cases[] = {{{640, 360}, {0, 0}}, {{0, 0}, {-682.6667f, -384}}, {{1280, 720}, {682.6667f, 384}}};
  for (const Case& c : cases) {
    const Vector2 u = screenToUi(c.pixels);
    EXPECT_NEAR(u.x, c.ui.x, 1e-3f);
    EXPECT_NEAR(u.y, c.ui.y, 1e-3f);
    const Vector2 back = uiToScreen(u);
    EXPECT_NEAR(back.x, c.pixels.x, 1e-3f);
    EXPECT_NEAR(back.y, c.pixels.y, 1e-3f);
  }
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOverAnEnabledActiveButton) {
  int clicks = 0;
  Button& b = makeButton("Button_A", {0, 0}, {200, 100}, clicks);
  struct Case {
    const char* what;
    Vector2 down, up;
    bool enabled, active;
    int expected;
  };
  // Each case starts from its own enabled and active flags, set before the press. The outside
  // point, 900, is 260 pixels or about 277 units from the centre, well past the button's half
  // width of 100.
  const Case cases[] = {
      {"inside", {640, 360}, {650, 370}, true, true, 1},
      {"released outside", {640, 360}, {900, 360}, true, true, 0},
      {"pressed outside", {900, 360}, {640, 360}, true, true, 0},
      {"disabled", {640, 360}, {640, 360}, false, true, 0},
      {"inactive", {640, 360}, {640, 360}, true, false, 0},
      {"edge", {640 + 93, 360}, {640 + 93, 360}, true, true, 1},  // 93 px is 99.2 units, inside the 100
  };
  for (const Case& c : cases) {
    clicks = 0;
    b.enabled = c.enabled;
    b.gameObject().setActive(c.active);
    press(c.down);
    release(c.up);
    EXPECT_EQ(clicks, c.expected) << c.what;
  }
}

TEST_F(UiTest, EveryClickAndOnlyAClickIsHeard) {
  // Declared before the audio system so that it is destroyed after it, since the device in that
  // system writes its frames here.
  test::HeardAudio heard;
  engine::AudioSystem audio(std::make_unique<test::RecordingAudioDevice>(heard));
  int clicks = 0;
  Button& b = makeButton("Button_A", {0, 0}, {200, 100}, clicks);
  press({640, 360});
  release({900, 360});
  EXPECT_TRUE(heard.oneShotClips().empty());
  press({640, 360});
  release({640, 360});
  // A queued click needs no pointer and is carried out in the next step. It must count and sound
  // just like the pressed one.
  ui.queueClick(b.gameObject());
  runtime.step(1.0f / 60.0f);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(heard.oneShotClips(), (std::vector<std::string>{"ui_click", "ui_click"}));
  // The last frame holds the queued click's sound alone, so the earlier one was not played again.
  ASSERT_EQ(heard.frames.back().oneShots.size(), 1u);
  EXPECT_FALSE(heard.frames.back().oneShots[0].spatial);  // heard as if at the listener
}

TEST_F(UiTest, TopmostWidgetTakesThePressAndTextLetsItThrough) {
  int below = 0, above = 0;
  makeButton("Below", {0, 0}, {400, 400}, below);
  makeButton("Above", {0, 0}, {100, 100}, above);
  GameObject caption = GameObject::create("Caption");
  caption.setParent(GameObject::find("Above"));
  caption.addComponent<Label>().size = {1000, 1000};  // text never takes presses
  // All three widgets lie under this point. The caption passes the press on, and of the two
  // buttons the one made later wins.
  press({640, 360});
  release({640, 360});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  // 150 pixels are 160 units: outside Above, whose half width is 50, but inside Below, whose half
  // width is 200. The caption still covers the point and still lets the press through.
  press({640 + 150, 360});
  release({640 + 150, 360});
  EXPECT_EQ(below, 1);

  // A dialog's panel over the buttons blocks them.
  GameObject dialog = GameObject::create("Dialog");
  dialog.addComponent<Panel>().size = {800, 600};
  press({640, 360});
  release({640, 360});
  // Still one click each from before: the panel has no handler of its own, yet it stops the press.
  EXPECT_EQ(above + below, 2);
}

TEST_F(UiTest, AWidgetShownAgainStaysWhereItWasInTheStack) {
  int below = 0, above = 0;
  Button& b = makeButton("Below", {0, 0}, {400, 400}, below);
  makeButton("Above", {0, 0}, {100, 100}, above);
  // Had showing it again put Below on top, its larger square would take the press at the centre.
  // Its place in the stack must come from elsewhere than the last activation.
  b.gameObject().setActive(false);
  b.gameObject().setActive(true);
  press({640, 360});
  release({640, 360});
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
}

TEST_F(UiTest, SliderFollowsPressAndDragAndReportsChanges) {
  GameObject o = GameObject::create("Slider_S");
  Slider& s = o.addComponent<Slider>();
  s.size = {300, 40};
  std::vector<float> seen;
  s.onChanged = [&seen](float v) { seen.push_back(v); };
  const float pxPerUnit = 720.0f / 768.0f;
  // The track runs from -150 to 150. Pressing at -100 sets the value at once, to 50/300, and each
  // move then reports another change.
  press({640 - 100 * pxPerUnit, 360});  // on the track, clear of the knob at the left end
  move({640 + 0 * pxPerUnit, 360});     // middle
  move({640 + 400 * pxPerUnit, 360});   // beyond the right end: clamped
  release({640 + 400 * pxPerUnit, 360});
  // Three reports for one press and two moves: letting go at the place of the last move adds none.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 50.0f / 300.0f, 1e-4f);
  EXPECT_NEAR(seen[1], 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(seen[2], 1.0f);
  s.setValueWithoutNotify(0.25f);
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiTest, ASlidersKnobIsHeldWhereItWasTakenEvenWhereItStandsPastTheTrack) {
  GameObject o = GameObject::create("Slider_S");
  Slider& s = o.addComponent<Slider>();
  s.size = {300, 40};  // the knob is 40 across
  struct Case {
    const char* what;
    float value;
    float pressX, dragBy;  ///< UI units
    float expected;
  };
  // A press on the knob keeps its distance from the knob's centre. At value 0 that centre is at
  // -150, so a press at -165 holds it 15 to the right; dragged 60 to -105, the knob stands at -90,
  // and 60/300 = 0.2. A press on the track brings the knob to the pointer first: 0.5 at x 0, then
  // 0.6 after 30 more. At -175 the press is 25 from the centre, beyond the knob's half width of
  // 20, and takes nothing.
  const Case cases[] = {
      {"the knob's outer half at 0", 0.0f, -165.0f, 60.0f, 0.2f},
      {"the knob's outer half at 1", 1.0f, 165.0f, -60.0f, 0.8f},
      {"the knob off its centre", 0.5f, 10.0f, 30.0f, 0.6f},
      {"the track away from the knob", 0.0f, 0.0f, 30.0f, 0.6f},
      {"past the knob", 0.0f, -175.0f, 60.0f, 0.0f},
  };
  const float pxPerUnit = 720.0f / 768.0f;
  for (const Case& c : cases) {
    s.setValueWithoutNotify(c.value);
    press({640 + c.pressX * pxPerUnit, 360});
    // The 5 pixels of upward drift must not alter the value, which follows the sideways move.
    move({640 + (c.pressX + c.dragBy) * pxPerUnit, 360 + 5});
    release({640 + (c.pressX + c.dragBy) * pxPerUnit, 360 + 5});
    EXPECT_NEAR(s.value(), c.expected, 1e-3f) << c.what;
  }
}

/// Notes, as a camera would ask after the frame's input is latched, whether the UI has the press.
struct PressWatcher : Behaviour {
  std::vector<bool> pointer, finger;
  void lateUpdate() override {
    pointer.push_back(UiPresses::pointerTaken());
    finger.push_back(UiPresses::touchTaken(7));
  }
};

TEST_F(UiTest, APressThatStartsOnAControlOrADialogIsTheUisUntilItsRelease) {
  int clicks = 0;
  makeButton("Button_A", {-400, 0}, {100, 100}, clicks);
  GameObject lone = GameObject::create("Lone");
  lone.setPosition({0.0f, 300.0f, 0.0f});
  lone.addComponent<Sprite>().size = {100, 100};
  GameObject dialog = GameObject::create("Dialog");
  dialog.setPosition({300.0f, 0.0f, 0.0f});
  dialog.addComponent<Panel>().size = {200, 200};
  GameObject backdrop = GameObject::create("DialogBackdrop");
  backdrop.setParent(dialog, false);
  backdrop.addComponent<Backdrop>();
  backdrop.setActive(false);
  PressWatcher& watch = GameObject::create("Watch").addComponent<PressWatcher>();
  const float pixel = 720.0f / 768.0f;
  // Turns UI units into pixels for this screen: (-400, 0) becomes (265, 360).
  const auto at = [pixel](Vector2 u) { return Vector2{640 + u.x * pixel, 360 + u.y * pixel}; };
  struct Case {
    const char* what;
    Vector2 down;
    bool backdrop;
    bool taken;
  };
  // The backdrop claims a press wherever it lands, even over a button. Without it, a plain sprite
  // or empty ground leaves the press to the game.
  const Case cases[] = {
      {"a button", {-400, 0}, false, true},
      {"a dialog", {300, 50}, false, true},
      {"a picture on nothing", {0, 300}, false, false},
      {"nothing", {0, -300}, false, false},
      {"nothing, under a dialog's backdrop", {0, -300}, true, true},
      {"a button, under a dialog's backdrop", {-400, 0}, true, true},
  };
  for (const Case& c : cases) {
    backdrop.setActive(c.backdrop);
    watch.pointer.clear();
    watch.finger.clear();
    press(at(c.down));
    move(at({0, -300}));  // dragged on over nothing
    release(at({0, -300}));
    runtime.step(1.0f / 60.0f);
    // Four frames: press, move, release and one more. The release frame still belongs to the UI,
    // so whoever asks late in that frame does not mistake the lift for its own.
    EXPECT_EQ(watch.pointer, (std::vector<bool>{c.taken, c.taken, c.taken, false})) << c.what;

    input.touch(7, TouchPhase::Began, at(c.down));
    runtime.step(1.0f / 60.0f);
    input.touch(7, TouchPhase::Moved, at({0, -300}));
    runtime.step(1.0f / 60.0f);
    input.touch(7, TouchPhase::Ended, at({0, -300}));
    runtime.step(1.0f / 60.0f);
    runtime.step(1.0f / 60.0f);
    // The first four entries come from the pointer frames above, as the list is cleared once per
    // case. That they are false shows that a mouse press is not taken for a finger's.
    EXPECT_EQ(watch.finger, (std::vector<bool>{false, false, false, false, c.taken, c.taken, c.taken, false}))
        << c.what;
  }
  EXPECT_EQ(clicks, 0) << "no press was let go over the button";
}

/// A listener that notes what reaches it, drags with their sideways move in UI units.
struct Pad : Behaviour, PointerListener {
  std::vector<std::string> got;
  void onPointerDown(const PointerEvent&) override { got.push_back("down"); }
  void onDrag(const PointerEvent& e) override { got.push_back("drag " + std::to_string(static_cast<int>(e.delta.x))); }
  void onPointerUp(const PointerEvent&) override { got.push_back("up"); }
};

TEST_F(UiTest, PressAndDragGoToTheListenerThatWasPressed) {
  GameObject o = GameObject::create("Pad");
  o.addComponent<Widget>().size = {100, 100};
  Pad& pad = o.addComponent<Pad>();
  press({640, 360});
  // The move goes 300 units, far past the widget's edge at 50. The drag goes to whoever took the
  // press, not to what lies under the pointer now.
  move({640 + 720.0f / 768.0f * 300, 360});  // drags go on outside the widget
  release({640 + 720.0f / 768.0f * 300, 360});
  EXPECT_EQ(pad.got, (std::vector<std::string>{"down", "drag 300", "up"}));
}

TEST_F(UiTest, AReleaseAndAPressElsewhereInOneFrameLetGoOfTheFirstAndHoldTheSecond) {
  GameObject a = GameObject::create("A");
  a.setPosition({-300.0f, 0.0f, 0.0f});
  a.addComponent<Widget>().size = {100, 100};
  Pad& first = a.addComponent<Pad>();
  GameObject b = GameObject::create("B");
  b.setPosition({300.0f, 0.0f, 0.0f});
  b.addComponent<Widget>().size = {100, 100};
  Pad& second = b.addComponent<Pad>();
  const float pixel = 720.0f / 768.0f;
  press({640 - 300 * pixel, 360});
  // Both events wait for the same step and must be handled in the order sent. Looking at the
  // button's state at the end of the frame alone would show it held throughout and miss the change
  // of widget.
  input.pointerUp({640 - 300 * pixel, 360});
  input.pointerDown({640 + 300 * pixel, 360});
  runtime.step(1.0f / 60.0f);
  EXPECT_EQ(first.got, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(second.got, (std::vector<std::string>{"down"}));
  EXPECT_EQ(ui.pressed(), b);
  release({640 + 300 * pixel, 360});
  EXPECT_EQ(second.got, (std::vector<std::string>{"down", "up"}));
}

TEST_F(UiTest, EachFingerHoldsItsOwnWidgetAndOnlyALiftOverAButtonClicks) {
  // The return type has to be spelled out: left to deduction the lambda would return by value, to
  // which the Pad references below could not bind.
  const auto pad = [](const std::string& name, float x) -> Pad& {
    GameObject o = GameObject::create(name);
    o.setPosition({x, 0.0f, 0.0f});
    o.addComponent<Widget>().size = {100, 100};
    return o.addComponent<Pad>();
  };
  Pad& left = pad("Left", -300.0f);
  Pad& right = pad("Right", 300.0f);
  const float pixel = 720.0f / 768.0f;
  const auto touch = [this](int finger, TouchPhase phase, Vector2 pixels) {
    input.touch(finger, phase, pixels);
    runtime.step(1.0f / 60.0f);
  };
  touch(0, TouchPhase::Began, {640 - 300 * pixel, 360});
  touch(1, TouchPhase::Began, {640 + 300 * pixel, 360});
  // Finger 0 drags while finger 1 holds the other pad, so each pad's log must show its own
  // finger's events and none of the other's.
  touch(0, TouchPhase::Moved, {640 - 200 * pixel, 360});
  touch(1, TouchPhase::Ended, {640 + 300 * pixel, 360});
  EXPECT_EQ(left.got, (std::vector<std::string>{"down", "drag 100"}));
  EXPECT_EQ(right.got, (std::vector<std::string>{"down", "up"}));

  int clicks = 0;
  makeButton("Button", {0, 200}, {100, 100}, clicks);
  const Vector2 on{640, 360 + 200 * pixel};
  // Three fingers press the button in turn. Finger 2 lifts over it and clicks; finger 3 is
  // cancelled at the same spot and does not; finger 4 lifts at pixel (640, 100), about 277 units
  // below the centre, and does not either.
  touch(2, TouchPhase::Began, on);
  touch(2, TouchPhase::Ended, on);
  touch(3, TouchPhase::Began, on);
  touch(3, TouchPhase::Canceled, on);
  touch(4, TouchPhase::Began, on);
  touch(4, TouchPhase::Ended, {640, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(left.got.size(), 2u) << "the first finger still holds its pad";
}

TEST_F(UiTest, ScrollSnapGlidesToTheNearestPage) {
  GameObject list = GameObject::create("List");
  list.addComponent<Widget>().size = {1365, 768};
  ScrollSnap& snap = list.addComponent<ScrollSnap>();
  snap.spacing = 1000;
  for (const char* name : {"Page1", "Page2", "Page3"}) GameObject::create(name).setParent(list);
  // One frame has to run before the list is asked for its centred page.
  runtime.step(1.0f / 60.0f);
  EXPECT_EQ(snap.centredChild().name(), "Page1");

  const float pxPerUnit = 720.0f / 768.0f;
  press({640, 360});
  // After the drag Page1 is 620 from the centre and Page2 is 380, so Page2 wins.
  move({640 - 620 * pxPerUnit, 360});  // dragged 620 units left: page 2 is nearest
  release({640 - 620 * pxPerUnit, 360});
  // The glide takes time after the release; 120 frames give it two seconds to settle, with half a
  // unit allowed for what remains. Page3 then stands one spacing further on.
  for (int i = 0; i < 120; ++i) runtime.step(1.0f / 60.0f);
  EXPECT_EQ(snap.centredChild().name(), "Page2");
  EXPECT_NEAR(GameObject::find("Page2").localPosition().x, 0.0f, 0.5f);
  EXPECT_NEAR(GameObject::find("Page3").localPosition().x, 1000.0f, 0.5f);
}

TEST(Input, KeyTapIsDownOneFrameAndUpTheNext) {
  engine::Runtime runtime;
  engine::InputState input;
  // Events become visible through Input once a step has taken them in. Down and up each hold for a
  // single frame, while getKey stays true in between.
  input.keyDown(Key::P);
  runtime.step(0.01f);
  EXPECT_TRUE(Input::getKeyDown(Key::P));
  EXPECT_TRUE(Input::getKey(Key::P));
  input.keyUp(Key::P);
  runtime.step(0.01f);
  EXPECT_FALSE(Input::getKeyDown(Key::P));
  EXPECT_TRUE(Input::getKeyUp(Key::P));
  EXPECT_FALSE(Input::getKey(Key::P));
  runtime.step(0.01f);
  EXPECT_FALSE(Input::getKeyUp(Key::P));
}

TEST(Input, TouchesKeepTheirPhasesAcrossFrames) {
  engine::Runtime runtime;
  engine::InputState input;
  struct Step {
    std::optional<TouchPhase> send;
    Vector2 at;
    int count;
    TouchPhase phase;
    float dx;
  };
  const Step steps[] = {
      {TouchPhase::Began, {100, 100}, 1, TouchPhase::Began, 0},
      {std::nullopt, {}, 1, TouchPhase::Stationary, 0},  // held and not moved
      {TouchPhase::Moved, {130, 100}, 1, TouchPhase::Moved, 30},
      {TouchPhase::Ended, {130, 100}, 1, TouchPhase::Ended, 0},
      {std::nullopt, {}, 0, TouchPhase::Began, 0},  // gone after its last frame
  };
  for (const Step& s : steps) {
    if (s.send) input.touch(7, *s.send, s.at);
    runtime.step(0.01f);
    // An assertion, not an expectation, because getTouch(0) below relies on there being a touch to
    // read.
    ASSERT_EQ(Input::touchCount(), s.count);
    if (s.count == 0) continue;
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(0).phase, s.phase);
    EXPECT_FLOAT_EQ(Input::getTouch(0).deltaPosition.x, s.dx);
  }
}

TEST(Input, KeyNames) {
  struct Case {
    const char* name;
    std::optional<Key> key;
  };
  // Single letters match in either case, longer names exactly: "Escape" is a key and "escape" is
  // not. Unknown and empty names give nullopt.
  const Case cases[] = {{"P", Key::P},
                        {"p", Key::P},
                        {"Escape", Key::Escape},
                        {"F9", Key::F9},
                        {"LeftAlt", Key::LeftAlt},
                        {"a", Key::A},
                        {"Z", Key::Z},
                        {"O", Key::O},
                        {"Q", Key::Q},
                        {"UpArrow", Key::UpArrow},
                        {"escape", std::nullopt},
                        {"F10", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
}

}  // namespace
}  // namespace cd
