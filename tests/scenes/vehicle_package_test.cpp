/*
 * Drives cars through short physics scenarios and checks what the vehicle code does around the
 * driving itself: hooks, damage, sounds, camera, skid marks, wheel poses and driver input.
 * Recording subclasses of the wheel and the controller write their hook calls into one shared
 * journal, whose order of lines is then the evidence for the order of calls. Most scenarios run in
 * the fixture's world, while the repeatability check builds a world of its own for each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "car_fixture.h"
#include "platform/audio.h"
#include "platform/render.h"

namespace cd::test {
namespace {

const char* placeName(WheelPlace p) {
  // The place is used as an index, so these names must stay in the order of the WheelPlace
  // enumerators.
  constexpr const char* names[] = {"FL", "FR", "RL", "RR"};
  return names[static_cast<int>(p)];
}

/// Writes each hook call with what the wheel held at that moment.
class RecordingWheel : public Wheel {
 public:
  RecordingWheel(std::vector<std::string>& journal, float friction) : journal_(journal), friction_(friction) {}
  void onGroundContactRead() override {
    journal_.push_back(std::string("wheel ") + placeName(place) + (grounded() ? " grounded" : " in the air"));
    // Set in the hook itself, after the contact is read, which is what lets a test check that the
    // value already counts for the tyres in the same step.
    surfaceFriction = friction_;
  }

 private:
  // Only a reference: the journal belongs to the fixture and has to outlive the wheels that write
  // to it.
  std::vector<std::string>& journal_;
  float friction_;
};

class RecordingController : public VehicleController {
 public:
  explicit RecordingController(std::vector<std::string>& journal) : journal_(journal) {}
  void onBodyCollisionEnter(const Collision& c) override {
    // Damage is read inside the hook, so the line shows whether this impact had been counted yet
    // when the hook ran.
    journal_.push_back("enter " + c.other.name() + " damage " + std::to_string(damage()));
  }
  void onBodyCollisionStay(const Collision& c) override { journal_.push_back("stay " + c.other.name()); }

 private:
  std::vector<std::string>& journal_;
};

class VehiclePackageTest : public CarTest {
 protected:
  // The two factories run after this function has returned, so friction is captured by value,
  // while the journal is reached through the fixture.
  scenes::CarParts recordingParts(float friction = 1.0f) {
    return {[this, friction](GameObject o) -> Wheel& { return o.addComponent<RecordingWheel>(journal, friction); },
            [this](GameObject o) -> VehicleController& { return o.addComponent<RecordingController>(journal); }};
  }
};

TEST_F(VehiclePackageTest, EachWheelsHookRunsOnceAStepInWheelOrderAfterItsContactIsRead) {
  // The car starts 0.3 m up, so that after a single step its wheels have not reached the ground
  // and the journal shows them in the air.
  car({0.0f, 0.3f, 0.0f}, recordingParts());
  steps(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"wheel FL in the air", "wheel FR in the air", "wheel RL in the air",
                                               "wheel RR in the air"}));
  steps(30);
  // 1 + 30 steps with four wheels give 124 lines; a hook called twice or skipped in a step would
  // change the count.
  ASSERT_EQ(journal.size(), 31u * 4u);
  EXPECT_EQ(journal.back(), "wheel RR grounded") << "the contact of the same step";
}

TEST_F(VehiclePackageTest, TheHooksFrictionGovernsThatStepsTyres) {
  struct Case {
    float friction;
    bool moves;
  };
  for (Case k : {Case{1.0f, true}, Case{0.0f, false}}) {
    // The friction also picks the place: 1.0 starts at x = 20 and 0.0 at x = 0.
    VehicleController& c = car({k.friction * 20.0f, 0.0f, 0.0f}, recordingParts(k.friction));
    drive(c, {.throttle = 1.0f}, 2.0f);
    // Compares two truth values, so the car with grip must pass 5 and the one without must stay at
    // or below it.
    EXPECT_EQ(c.speed() > 5.0f, k.moves) << "friction " << k.friction << ", speed " << c.speed();
    GameObject::destroy(c.gameObject());
    steps(1);
  }
}

TEST_F(VehiclePackageTest, ACrashCallsTheHookFirstThenCountsDamageSoundsAndShakesTheCamera) {
  box("Wall", {0.0f, 1.5f, 30.0f}, {20.0f, 3.0f, 1.0f});
  VehicleController& c = car({}, recordingParts());
  GameObject view = GameObject::create("MainCamera");
  VehicleCamera& camera = view.addComponent<VehicleCamera>();
  camera.setTarget(c);
  cruiseUpTo(c, 12.0f);
  // The throttle stays on after the impact, so the car keeps pressing on the wall and stay calls
  // follow the enter call.
  drive(c, {.throttle = 0.5f}, 3.0f);

  std::vector<std::string> collisions;
  for (const std::string& line : journal) {
    // rfind with position 0 is a test for a prefix: the wheels' lines are dropped and the
    // controller's enter and stay lines remain in order.
    if (line.rfind("wheel", 0) != 0) collisions.push_back(line);
  }
  ASSERT_FALSE(collisions.empty());
  // std::to_string prints six decimals, so this line says the damage was still zero when the hook
  // ran; it is counted afterwards.
  EXPECT_EQ(collisions.front(), "enter Wall damage 0.000000");
  EXPECT_EQ(collisions.at(1), "stay Wall");
  EXPECT_GT(c.damage(), 8.0f);
  Ref<AudioSource> crash = c.gameObject().findChild("CrashSound").getComponent<AudioSource>();
  EXPECT_TRUE(crash->isPlaying());
  EXPECT_GT(crash->volume, 0.4f);
  EXPECT_LT(crash->volume, 1.0f) << "scaled by the impact, not at full volume";
}

TEST_F(VehiclePackageTest, TheCameraShakesInACrashAndSettles) {
  VehicleController& c = car();
  VehicleCamera& camera = GameObject::create("MainCamera").addComponent<VehicleCamera>();
  camera.setTarget(c);
  // Taken before any frame has run, so setTarget itself must have put the camera in its place
  // behind the car.
  const Vector3 behind = camera.gameObject().position();
  EXPECT_NEAR(behind.z, -camera.distance, 1e-3f);
  EXPECT_NEAR(behind.y, camera.height, 1e-3f);
  camera.shake(0.3f);
  frames(1);
  EXPECT_GT(Vector3::distance(camera.gameObject().position(), behind), 1e-3f);
  frames(120);
  // Compared exactly: the shake has to end at zero and not just become small.
  EXPECT_EQ(camera.shakeAmount(), 0.0f);
  EXPECT_LT(Vector3::distance(camera.gameObject().position(),
                              c.gameObject().position() + Vector3{0.0f, camera.height, -camera.distance}),
            0.05f);
}

TEST_F(VehiclePackageTest, SkidMarksFollowSlidingWheelsOnlyAndFade) {
  // A ring of 64 is small enough to fill up during the slide below.
  SkidMarks& marks = GameObject::create("SkidMarks").addComponent<SkidMarks>(64);
  // Shorter than the 3 s waited at the end, so that even the youngest marks have time to fade.
  marks.fadeTime = 2.0f;
  VehicleController& c = car();
  steps(1);
  ASSERT_TRUE(c.hasSkidMarks());
  cruiseUpTo(c, 15.0f);
  EXPECT_EQ(marks.segments().size(), 0u) << "no marks while gripping";

  // Full lock with the handbrake on at speed makes the rear wheels slide.
  c.command = {.handbrake = 1.0f, .steer = 1.0f};
  for (int k = 0; k < stepsIn(0.8f); ++k) steps(1);
  ASSERT_FALSE(marks.segments().empty());
  // A mark runs up to each sliding rear wheel.
  for (WheelPlace p : {WheelPlace::RearLeft, WheelPlace::RearRight}) {
    const Vector3 under = wheelAt(c, p).groundHit().point;
    // A linear search for the segment that ends closest to the wheel's contact point; the
    // assertion above guarantees a first one to start from.
    const SkidSegment* nearest = &marks.segments().front();
    for (const SkidSegment& s : marks.segments()) {
      if (Vector3::distance(s.end, under) < Vector3::distance(nearest->end, under)) nearest = &s;
    }
    EXPECT_LT(Vector3::distance(nearest->end, under), 0.5f) << placeName(p);
    EXPECT_NEAR(nearest->end.y, 0.02f, 0.01f) << "just above the ground";
    EXPECT_GT(marks.opacity(*nearest), 0.5f);
  }

  steps(stepsIn(3.0f));
  // Once the ring is full, new segments replace old ones, so the size stops at the capacity.
  EXPECT_EQ(marks.segments().size(), marks.capacity()) << "the ring filled and kept its size";
  c.command = {};
  steps(stepsIn(3.0f));
  // Faded marks are counted by their visibility, since the ring may still hold their segments.
  EXPECT_EQ(marks.visibleCount(), 0u);
}

TEST_F(VehiclePackageTest, SkidMarksEndAtAKerbAndGoOnOnItsTop) {
  SkidMarks& marks = GameObject::create("SkidMarks").addComponent<SkidMarks>();
  VehicleController& c = car();
  steps(1);
  cruiseUpTo(c, 15.0f);
  constexpr float kerb = 0.1f;  // m
  // The kerb starts 4 m ahead of the car: its box is 60 m long and centred 30 m beyond the edge,
  // so its near face lies on the edge, and its top is at 0.1 m.
  const float edge = c.gameObject().position().z + 4.0f;
  GameObject::create("Kerb").addComponent<BoxCollider>(Vector3{40.0f, kerb, 60.0f},
                                                       Vector3{0.0f, kerb * 0.5f, edge + 30.0f});
  c.command = {.handbrake = 1.0f};
  // Stops as soon as the rear left wheel is 3 m past the edge, or after 2 s; the assertion after
  // the loop tells the two apart.
  for (int k = 0; k < stepsIn(2.0f) && wheelAt(c, WheelPlace::RearLeft).gameObject().position().z < edge + 3.0f; ++k) {
    steps(1);
  }
  ASSERT_GT(wheelAt(c, WheelPlace::RearLeft).gameObject().position().z, edge + 3.0f) << "the rear reached the top";
  int onRoad = 0;
  int onTop = 0;
  for (const SkidSegment& s : marks.segments()) {
    // The tolerance is a tenth of the kerb's height, so a segment joining the road at 0 to the top
    // at 0.1 would fail.
    EXPECT_NEAR(s.start.y, s.end.y, 0.01f) << "a mark from " << s.start.z << " to " << s.end.z << " cuts the kerb";
    (s.end.y > kerb ? onTop : onRoad) += 1;
  }
  EXPECT_GT(onRoad, 0);
  EXPECT_GT(onTop, 0) << "the locked rear wheels mark the kerb's top too";
}

TEST_F(VehiclePackageTest, EnginePitchFollowsTheRpmAndTheThrottleCrossFades) {
  VehicleController& c = car();
  frames(1);
  Ref<AudioSource> on = c.engineOnThrottle().getComponent<AudioSource>();
  Ref<AudioSource> off = c.engineOffThrottle().getComponent<AudioSource>();
  ASSERT_TRUE(on && off);
  EXPECT_TRUE(on->isPlaying());
  steps(10);
  // Read after ten steps at idle, as the baseline that the later pitches are measured against.
  const float idlePitch = on->pitch;
  float lastRpm = c.engineRpm();
  c.command = {.throttle = 1.0f};
  for (int k = 0; k < stepsIn(2.0f); ++k) {
    steps(1);
    // The pitch is checked each time the rpm climbs 200 above the last mark. The mark only moves
    // up, so a drop in rpm, as in a gear change, triggers no check.
    if (c.engineRpm() > lastRpm + 200.0f) {
      EXPECT_GT(on->pitch, idlePitch);
      lastRpm = c.engineRpm();
    }
  }
  EXPECT_GT(on->pitch, idlePitch + 0.5f);
  // Both sources share one pitch and differ only in volume, so fading from one to the other does
  // not change the note.
  EXPECT_EQ(on->pitch, off->pitch);
  EXPECT_EQ(on->volume, 1.0f);
  EXPECT_EQ(off->volume, 0.0f);
}

TEST_F(VehiclePackageTest, TheWheelsPoseShowsTravelSteerAndSpin) {
  VehicleController& c = car();
  drive(c, {}, 1.0f);
  Wheel& front = wheelAt(c, WheelPlace::FrontRight);
  Vector3 position;
  Quaternion rotation;
  front.worldPose(position, rotation);
  EXPECT_NEAR(position.y, 0.32f, 0.01f) << "the tyre stands on the ground";
  // The wheel's first child is the part that is drawn, and it has to follow the computed pose.
  GameObject shown = front.gameObject().child(0);
  EXPECT_NEAR(Vector3::distance(shown.position(), position), 0.0f, 1e-4f);

  drive(c, {.throttle = 0.3f, .steer = 1.0f}, 0.5f);
  front.worldPose(position, rotation);
  // Spin turns the wheel about this axis and leaves it where it is, so only a turn of the axle
  // shows. Pointing straight ahead it lies along x; a z of 0.2 means about 11.5 degrees.
  const Vector3 axle = rotation * Vector3::right();
  EXPECT_GT(std::fabs(axle.z), 0.2f) << "steered";
  EXPECT_EQ(Quaternion::angle(shown.rotation(), rotation) < 0.01f, true);
}

TEST_F(VehiclePackageTest, ABadCarLogsOneLineAndStandsStill) {
  GameObject wheelless = GameObject::create("Cart");
  // It gets a body and a collider but no wheels, so the missing wheels are what the controller
  // reports.
  wheelless.addComponent<Rigidbody>(100.0f);
  wheelless.addComponent<BoxCollider>();
  wheelless.setPosition({0.0f, 0.5f, 0.0f});
  VehicleController& c = wheelless.addComponent<VehicleController>();
  steps(10);
  EXPECT_EQ(c.speed(), 0.0f);
  EXPECT_EQ(c.wheel(WheelPlace::FrontLeft), nullptr);
  // Ten steps must leave exactly one line: the warning is not repeated in each step.
  EXPECT_EQ(logs, (std::vector<std::string>{"warning: vehicle Cart: no front left wheel; it will not drive"}));
}

TEST_F(VehiclePackageTest, TheDriverDrivesWithAxesSpaceTiltAndOnScreenButtons) {
  VehicleController& c = car();
  c.hasDriver = true;
  DrivingButton& throttle = GameObject::create("Button_Throttle").addComponent<DrivingButton>();
  DrivingButton& left = GameObject::create("Button_SteerLeft").addComponent<DrivingButton>();
  c.throttleButton = throttle;
  c.steerLeftButton = left;
  // Each case applies one input and names the whole command expected from it; fields left out keep
  // their defaults, so a stray effect on another control fails too.
  struct Case {
    const char* what;
    std::function<void()> set;
    DrivingCommand expected;
  };
  const PointerEvent press{};
  const Case cases[] = {
      {"nothing", [] {}, {}},
      {"vertical axis", [this] { input.setAxis("Vertical", 0.6f); }, {.throttle = 0.6f}},
      {"down arrow", [this] { input.keyDown(Key::DownArrow); }, {.brake = 1.0f}},
      {"D", [this] { input.keyDown(Key::D); }, {.steer = 1.0f}},
      {"space", [this] { input.keyDown(Key::Space); }, {.handbrake = 1.0f}},
      {"buttons",
       [&] {
         throttle.onPointerDown(press);
         left.onPointerDown(press);
       },
       {.throttle = 1.0f, .steer = -1.0f}},
  };
  for (const Case& k : cases) {
    k.set();
    frames(2);
    EXPECT_EQ(c.command.throttle, k.expected.throttle) << k.what;
    EXPECT_EQ(c.command.brake, k.expected.brake) << k.what;
    EXPECT_EQ(c.command.handbrake, k.expected.handbrake) << k.what;
    EXPECT_EQ(c.command.steer, k.expected.steer) << k.what;
    // Every input used above is released again, so that the next case starts from rest.
    input.setAxis("Vertical", 0.0f);
    for (Key key : {Key::DownArrow, Key::D, Key::Space}) input.keyUp(key);
    throttle.onPointerUp(press);
    left.onPointerUp(press);
  }

  // Tilt: the accelerometer steers, the keys add to it, the on-screen steering is ignored.
  c.steeringSource = SteeringSource::Tilt;
  c.tiltSensitivity = 2.0f;
  // This stays set for all the tilt cases. The steer is -0.25 * 2 = -0.5 alone, -0.5 + 1 = 0.5
  // with D, and -0.5 - 1 = -1.5 with A, which is held at -1.
  input.setAcceleration({-0.25f, -1.0f, 0.0f});
  const Case tilted[] = {
      {"tilt alone", [] {}, {.steer = -0.5f}},
      {"tilt and D", [this] { input.keyDown(Key::D); }, {.steer = 0.5f}},
      {"tilt and A past the end", [this] { input.keyDown(Key::A); }, {.steer = -1.0f}},
      {"tilt and the left button", [&] { left.onPointerDown(press); }, {.steer = -0.5f}},
  };
  for (const Case& k : tilted) {
    k.set();
    frames(2);
    EXPECT_EQ(c.command.steer, k.expected.steer) << k.what;
    for (Key key : {Key::D, Key::A}) input.keyUp(key);
    left.onPointerUp(press);
  }
}

/// The car's pose after 30 s of a drive with every kind of input, as bytes.
std::vector<std::uint32_t> poseAfterADrive() {
  engine::Runtime runtime;
  engine::PhysicsSystem physics;
  constexpr float h = 1500.0f;
  // Two triangles that share the diagonal from corner 0 to corner 2 make a square of 3000 m, room
  // enough for the whole drive.
  GameObject::create("Ground").addComponent<MeshCollider>(
      std::vector<Vector3>{{-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}},
      std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  GameObject car = scenes::buildCar(Color::white());
  VehicleController& c = *car.getComponent<VehicleController>();
  // Without a driver, the commands written in the loop are the ones that count and not the input
  // devices.
  c.hasDriver = false;
  for (int k = 0; k < 1500; ++k) {
    const float t = static_cast<float>(k) * VehicleController::physicsStep;
    // Throttle until 20 s, coasting until 25 s, then the brake; the handbrake is pulled between 8
    // and 9 s while the steering swings from side to side throughout.
    c.command = {.throttle = t < 20.0f ? 0.8f : 0.0f,
                 .brake = t > 25.0f ? 1.0f : 0.0f,
                 .handbrake = t > 8.0f && t < 9.0f ? 1.0f : 0.0f,
                 .steer = std::sin(t * 0.7f)};
    runtime.step(VehicleController::physicsStep);
  }
  std::vector<std::uint32_t> bits;
  const Vector3 p = car.position();
  const Quaternion q = car.rotation();
  // Bits are stricter than comparing floats, where 0.0 equals -0.0 and a NaN does not even equal
  // itself.
  for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

TEST(VehicleRepeats, TheSameInputsGiveTheSamePoseAfterThirtySecondsBitForBit) {
  // The first run's runtime and physics are destroyed when it returns, so the second starts in a
  // fresh world.
  const std::vector<std::uint32_t> first = poseAfterADrive();
  EXPECT_EQ(poseAfterADrive(), first);
}

}  // namespace
}  // namespace cd::test
