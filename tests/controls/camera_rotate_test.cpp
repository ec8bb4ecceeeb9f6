/*
 * Steps an orbiting camera through fixed frames of a sixtieth of a second and compares its wanted
 * yaw, pitch and distance, and where it really stands, with worked numbers. The fixture builds a
 * target and one orbit camera; tests that need another starting pose build a further camera
 * through the same helper and destroy it at the end of each case. Input is set before a frame is
 * run, because the camera reacts while the runtime steps. Axis values are put back to zero
 * afterwards so that one case does not leak into the next.
 */
#include "controls/camera_rotate.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace cd {
namespace {

void expectNear(Vector3 actual, Vector3 expected, const std::string& what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// An orbit camera round a target at the origin, with the defaults.
class CameraRotateTest : public ::testing::Test {
 protected:
  CameraRotateTest() {
    target = GameObject::create("Target");
    // The camera starts five behind the target and level with it, so wanted yaw and pitch begin at
    // 0 and the wanted distance at 5, the figures the tests count from.
    orbit = &orbitCamera({0.0f, 0.0f, -5.0f}, Quaternion::identity(), target);
  }

  /// Set up inactive, so that its fields are in place before it first takes up its orbit.
  static CameraRotate& orbitCamera(Vector3 at, Quaternion facing, GameObject around) {
    GameObject camera = GameObject::create("Camera");
    camera.setActive(false);
    camera.setPosition(at);
    camera.setRotation(facing);
    CameraRotate& made = camera.addComponent<CameraRotate>();
    made.targetObject = around;
    camera.setActive(true);
    return made;
  }

  // Tests count frames rather than seconds: 60 of these steps make one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.step(1.0f / 60.0f);
  }

  // Declared first, so the runtime exists before the constructor body creates objects and is
  // destroyed after the other members.
  engine::Runtime runtime;
  engine::InputState input;
  GameObject target;
  CameraRotate* orbit = nullptr;
};

TEST_F(CameraRotateTest, WithoutATargetItOrbitsACamTargetMadeAverageDistanceAheadOfTheCamera) {
  // Yaw 90 faces along +x, so a target five ahead of (1, 2, 3) belongs at (6, 2, 3).
  CameraRotate& own = orbitCamera({1.0f, 2.0f, 3.0f}, Quaternion::euler(0.0f, 90.0f, 0.0f), {});
  frames(3);
  GameObject made = GameObject::find("Cam Target");
  ASSERT_TRUE(made);
  EXPECT_EQ(own.targetObject, made);
  expectNear(made.position(), {6.0f, 2.0f, 3.0f}, "five ahead along +x");
  expectNear(own.gameObject().position(), {1.0f, 2.0f, 3.0f}, "the camera five behind it");
  // Renaming takes the known object out of the search, so a hit on the old name could only be a
  // second one.
  made.setName("Seen");
  EXPECT_FALSE(GameObject::find("Cam Target")) << "taking the orbit up again at start makes no second one";
}

TEST_F(CameraRotateTest, TheStartingAnglesAreUnsignedSoATurnedCameraSwingsToTheMirrorImage) {
  struct Case {
    const char* what;
    float pitch;
    float yaw;
    float xDeg;
    float yDeg;
  };
  const Case cases[] = {
      {"yaw -30", 0.0f, -30.0f, 30.0f, 0.0f},
      {"pitch -20", -20.0f, 0.0f, 0.0f, 20.0f},
      {"both positive are kept", 20.0f, 30.0f, 30.0f, 20.0f},
      {"yaw -150", 10.0f, -150.0f, 150.0f, 10.0f},
  };
  for (const Case& c : cases) {
    // The wanted angles are read before any frame runs: they are already set once the helper has
    // switched the camera on.
    CameraRotate& turned = orbitCamera({}, Quaternion::euler(c.pitch, c.yaw, 0.0f), target);
    EXPECT_NEAR(turned.wantedYaw(), c.xDeg, 1e-3f) << c.what;
    EXPECT_NEAR(turned.wantedPitch(), c.yDeg, 1e-3f) << c.what;
    // Forty frames are enough to ease to within 0.05 degrees, yet fewer than the fifty or so after
    // which an idle camera starts turning by itself and would spoil the yaw.
    frames(40);
    const Vector3 euler = turned.gameObject().rotation().eulerAngles();
    EXPECT_NEAR(euler.y, c.xDeg, 0.05f) << c.what;
    EXPECT_NEAR(euler.x, c.yDeg, 0.05f) << c.what;
    GameObject::destroy(turned.gameObject());
  }
}

TEST_F(CameraRotateTest, ADragTurnsItThePitchHeldWithinItsLimitsAndTheYawUnbounded) {
  struct Case {
    const char* what;
    const char* axis;
    float value;
    int frames;
    float xDeg;
    float yDeg;
  };
  // A unit of an axis turns 200 x 0.02 = 4 degrees a frame.
  const Case cases[] = {
      {"pointer down: pitch up to the top", "Mouse Y", -1.0f, 30, 0.0f, 80.0f},
      {"pointer up: pitch down to the bottom", "Mouse Y", 1.0f, 30, 0.0f, -80.0f},
      {"sideways past a whole turn", "Mouse X", 1.0f, 100, 400.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // A new camera for each case starts from zero angles; 30 frames of 4 degrees would give 120
    // and are held at 80, while 100 frames sideways add up to the full 400.
    CameraRotate& dragged = orbitCamera({0.0f, 0.0f, -5.0f}, Quaternion::identity(), target);
    input.pointerDown({100.0f, 100.0f});
    input.setAxis(c.axis, c.value);
    frames(c.frames);
    EXPECT_NEAR(dragged.wantedYaw(), c.xDeg, 1e-3f) << c.what;
    EXPECT_FLOAT_EQ(dragged.wantedPitch(), c.yDeg) << c.what;
    input.setAxis(c.axis, 0.0f);
    input.pointerUp({100.0f, 100.0f});
    GameObject::destroy(dragged.gameObject());
    // The frame between this release and the next case's press keeps the two from falling into the
    // same frame.
    frames(1);
  }
}

TEST_F(CameraRotateTest, ClampAngleUnwindsOneTurnAtMostThenClamps) {
  struct Case {
    float angle;
    float min;
    float max;
    float clamped;
  };
  // The wide bounds show the single turn: -725 becomes -365, not -5. Exactly 360 is left alone, so
  // only larger angles are unwound, and -20 is clamped to 0 rather than first being read as 340.
  const Case cases[] = {
      {-370.0f, -80.0f, 80.0f, -10.0f},    {370.0f, -80.0f, 80.0f, 10.0f},    {100.0f, -80.0f, 80.0f, 80.0f},
      {-725.0f, -900.0f, 900.0f, -365.0f}, {360.0f, -900.0f, 900.0f, 360.0f}, {-20.0f, 0.0f, 45.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(c.angle, c.min, c.max), c.clamped) << c.angle;
  }
}

TEST_F(CameraRotateTest, LeftAloneItStartsTurningAfterAboutFiftyFramesAndEasesUpToAFifthOfADegree) {
  int firstTurn = 0;
  // The loop ends at the first frame that changes the yaw. If none does within 60 frames,
  // firstTurn stays 0 and fails the lower bound below.
  for (int frame = 1; frame <= 60 && firstTurn == 0; ++frame) {
    frames(1);
    if (orbit->wantedYaw() != 0.0f) firstTurn = frame;
  }
  EXPECT_GE(firstTurn, 50);
  EXPECT_LE(firstTurn, 52);

  // About 13 seconds, long enough for the ramp to reach its full value of 1, after which the yaw
  // gains a steady 0.2 degrees a frame.
  frames(800);
  EXPECT_FLOAT_EQ(orbit->idleRamp(), 1.0f);
  const float before = orbit->wantedYaw();
  frames(1);
  EXPECT_NEAR(orbit->wantedYaw() - before, 0.2f, 1e-3f);

  // A press without a move turns nothing but starts the idle wait over.
  input.pointerDown({100.0f, 100.0f});
  frames(1);
  input.pointerUp({100.0f, 100.0f});
  const float held = orbit->wantedYaw();
  // Forty-five frames stay short of the idle wait. Had the press not restarted it, the yaw would
  // have gone on changing here.
  frames(45);
  EXPECT_FLOAT_EQ(orbit->wantedYaw(), held);
  EXPECT_FLOAT_EQ(orbit->idleRamp(), 0.0f);
}

TEST_F(CameraRotateTest, WithNoIdleTimeItNeverTurnsByItself) {
  for (const float off : {0.0f, -1.0f}) {
    orbit->rotateOnOff = off;
    orbit->Init();
    // Roughly four times the usual idle wait, so a camera that still had an idle time would have
    // turned by now.
    frames(200);
    EXPECT_FLOAT_EQ(orbit->wantedYaw(), 0.0f) << off;
  }
}

TEST_F(CameraRotateTest, TheWheelZoomsByAFractionOfTheDistanceStoppingAtItsBounds) {
  struct Case {
    const char* what;
    float wheel;
    int frames;
    float distance;
  };
  // Each wheel unit takes 0.02 x 40 = 0.8 of the wanted distance off.
  const Case cases[] = {
      {"a tenth: 8 per cent nearer", 0.1f, 1, 4.6f},
      {"in past the nearest", 1.0f, 10, 0.6f},
      {"out past the farthest", -1.0f, 10, 20.0f},
  };
  for (const Case& c : cases) {
    // Init takes up the orbit afresh, so that no case starts from the distance the one before it
    // wanted.
    orbit->Init();
    input.setAxis("Mouse ScrollWheel", c.wheel);
    frames(c.frames);
    input.setAxis("Mouse ScrollWheel", 0.0f);
    EXPECT_FLOAT_EQ(orbit->wantedDistance(), c.distance) << c.what;
    // The distance in use follows by a tenth of the gap a frame.
    const float inUse = orbit->distanceInUse();
    // The wheel is back at zero, so this frame leaves the wanted distance alone and moves just the
    // distance in use.
    frames(1);
    EXPECT_NEAR(orbit->distanceInUse(), inUse + (c.distance - inUse) * 0.1f, 1e-4f) << c.what;
    // The target is at the origin, so the length of the camera's position is its distance from the
    // target.
    EXPECT_NEAR(orbit->gameObject().position().magnitude(), orbit->distanceInUse(), 1e-3f) << c.what;
  }
}

TEST_F(CameraRotateTest, TheWheelOverAControlOrAnOpenDialogLeavesTheDistance) {
  engine::UiSystem ui;
  runtime.setScreen(1280, 720, 96.0f);
  GameObject button = GameObject::create("Button_Options");
  button.setPosition({-400.0f, 0.0f, 0.0f});
  button.addComponent<Button>().size = {200.0f, 100.0f};
  GameObject dialog = GameObject::create("OptionsDialog");
  dialog.addComponent<Panel>().size = {300.0f, 200.0f};
  GameObject backdrop = GameObject::create("OptionsDialogBackdrop");
  // As a child of the dialog, the backdrop is shown and hidden along with it by the one setActive
  // in the loop.
  backdrop.setParent(dialog, false);
  backdrop.addComponent<Backdrop>();
  struct Case {
    const char* what;
    Vector2 pointer;  ///< pixels
    bool dialogOpen;
    bool zooms;
  };
  // The first and last cases share a pointer position, so the open dialog alone accounts for the
  // difference between them.
  const Case cases[] = {
      {"over nothing", {640.0f, 600.0f}, false, true},
      {"over a button", {265.0f, 360.0f}, false, false},
      {"over nothing, a dialog open", {640.0f, 600.0f}, true, false},
  };
  for (const Case& c : cases) {
    orbit->Init();
    dialog.setActive(c.dialogOpen);
    input.pointerMove(c.pointer);
    input.setAxis("Mouse ScrollWheel", 0.1f);
    frames(1);
    input.setAxis("Mouse ScrollWheel", 0.0f);
    // One frame at 0.1 brings the wanted distance to 4.6 when the wheel gets through; otherwise it
    // stays at the 5 that Init restored.
    EXPECT_EQ(orbit->wantedDistance() < 5.0f, c.zooms) << c.what;
  }
}

TEST_F(CameraRotateTest, AMiddleDragWithAltAndControlZoomsLeavesTheRotationAndTheWheelStillZooms) {
  struct Case {
    const char* what;
    bool alt;
    bool control;
    float wheel;
    float distance;
    bool turned;
  };
  // "Mouse Y" 1 takes 0.02 x 40 x 0.125 = 0.1 of the wanted distance off; the wheel then 0.8 a unit of the rest.
  const Case cases[] = {
      {"both modifiers", true, true, 0.0f, 4.5f, false},
      {"both modifiers and the wheel", true, true, 0.25f, 4.5f * 0.8f, false},
      {"alt alone: an idle frame", true, false, 0.0f, 5.0f, true},
      {"control alone: an idle frame", false, true, 0.0f, 5.0f, true},
  };
  for (const Case& c : cases) {
    // Pitched 10 the other way: an idle frame turns it toward +10.
    CameraRotate& zoomed = orbitCamera({0.0f, 0.0f, -5.0f}, Quaternion::euler(-10.0f, 0.0f, 0.0f), target);
    const Quaternion start = zoomed.gameObject().rotation();
    if (c.alt) input.keyDown(Key::LeftAlt);
    if (c.control) input.keyDown(Key::LeftControl);
    input.pointerDown({100.0f, 100.0f}, Input::middleButton);
    input.setAxis("Mouse Y", 1.0f);
    input.setAxis("Mouse ScrollWheel", c.wheel);
    frames(1);
    EXPECT_FLOAT_EQ(zoomed.wantedDistance(), c.distance) << c.what;
    // The wanted pitch is +10 while the camera stands at -10, so a frame that eases the rotation
    // must change it. An unchanged rotation shows that the zoom drag skipped that step.
    EXPECT_EQ(zoomed.gameObject().rotation() != start, c.turned) << c.what;
    input.setAxis("Mouse Y", 0.0f);
    input.setAxis("Mouse ScrollWheel", 0.0f);
    input.pointerUp({100.0f, 100.0f}, Input::middleButton);
    // Both keys are lifted whichever the case pressed, and the frame at the end of the loop
    // separates this from the next case's key presses.
    input.keyUp(Key::LeftAlt);
    input.keyUp(Key::LeftControl);
    GameObject::destroy(zoomed.gameObject());
    frames(1);
  }
}

}  // namespace
}  // namespace cd
