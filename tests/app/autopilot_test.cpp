/*
 * Runs real scenes headless under the autopilot and judges it by what comes out: the car's
 * position, speed and damage, the race score, the control axes and the autopilot's own tally. A
 * test builds a game, whose constructor starts the scene, advances it in whole frames of a fixed
 * length and looks the car up by its tag. The fixed length is what lets two runs be compared
 * exactly. Two tests go another way: one asks the planner directly about a single other vehicle,
 * and one runs the whole program on a script file.
 */
#include "app/autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>

#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/ui/system.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "program_runner.h"
#include "race/game_manager.h"
#include "race/vehicle_hooks.h"
#include "scenes/car_models.h"
#include "scenes/city/city_layout.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

constexpr float dt = 0.02f;

/// A headless game with the autopilot on, stepped at 50 frames a second unless told, driving
/// player car `carNumber` (the race's own: its wheels pay for drifts and its body reports what
/// it touches).
struct AutopilotGame {
  explicit AutopilotGame(const char* scene, int carNumber = 0, float frameTime = dt,
                         app::AutopilotDrive drive = app::AutopilotDrive::City)
      : frame(frameTime), autopilot(runtime, input, drive) {
    // These globals outlive a game, so both are set before the scene starts; otherwise the
    // previous test's car or pending scene would carry over into this one.
    Globals::selectedCar = carNumber;
    Globals::sceneToLoad.clear();
    scenes::registerAll();
    runtime.start(scene);
  }
  void run(float seconds) {
    // Adding a half before the cast rounds to the nearest frame, so a quotient that lands just
    // under a whole number loses none: 3 s at 0.02 gives 150 steps, and run(dt) gives exactly one
    // at the default frame time.
    for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i) runtime.step(frame);
  }
  // Looked up afresh at each call and dereferenced unchecked, so it must not be called in a scene
  // without a car or after the car is destroyed.
  VehicleController& car() const {
    return *GameObject::findWithTag("carCoinCollider").root().getComponent<VehicleController>();
  }

  float frame;
  engine::Runtime runtime;
  engine::PhysicsSystem physics;
  engine::InputState input;
  engine::UiSystem ui;
  // Declared after runtime and input because it is constructed from both, and members are built in
  // the order they are declared.
  app::Autopilot autopilot;
};

/// A static wall `size` big at `centre`, added to the running scene.
void wall(Vector3 centre, Vector3 size) {
  GameObject o = GameObject::create("TestWall");
  o.setPosition(centre);
  o.addComponent<BoxCollider>(size);
}

TEST(Autopilot, DrivesOffThenSlidesWithoutTouchingAnything) {
  AutopilotGame game("proving_ground");
  game.run(3.0f);
  EXPECT_GT(game.car().speed(), 5.0f);
  bool slid = false;
  // Looks at 250 single frames, 5 s in all, because a slide may be over by the end. Slip and speed
  // must pass their limits in the same frame, so a wheel slipping at a crawl does not count.
  for (int i = 0; i < 250; ++i) {
    game.run(dt);
    const VehicleController& c = game.car();
    const float rear =
        std::max(c.wheel(WheelPlace::RearLeft)->sidewaysSlip(), c.wheel(WheelPlace::RearRight)->sidewaysSlip());
    slid = slid || (rear > 0.5f && c.speed() > 10.0f);
  }
  EXPECT_TRUE(slid) << "the rear never slid at speed";
  EXPECT_EQ(game.car().damage(), 0.0f);
}

TEST(Autopilot, KeepsOffAWallAcrossItsWay) {
  // Frames shorter than the physics step see the world as the last step left it, and some
  // frames take two steps.
  for (float frame : {dt, 1.0f / 60.0f, 1.0f / 144.0f, 0.03f}) {
    SCOPED_TRACE(frame);
    AutopilotGame game("proving_ground", 0, frame);
    // The wall reaches 150 m to either side of x = 0, and its near face stands at z = 44.5, half
    // its thickness before the centre.
    wall({0.0f, 1.5f, 45.0f}, {300.0f, 3.0f, 1.0f});
    game.run(15.0f);
    EXPECT_EQ(game.car().damage(), 0.0f);
    EXPECT_LT(game.car().gameObject().position().z, 44.0f);
  }
}

TEST(Autopilot, BacksAwayFromAWallAtItsNoseAndDrivesOff) {
  AutopilotGame game("proving_ground");
  // The car's nose is 2 m ahead of its origin: the wall stands half a metre from it.
  wall({0.0f, 1.5f, 3.0f}, {30.0f, 3.0f, 1.0f});
  // The car starts at z = 0 and faces +z, so the smallest z over these 4 s is how far it backed
  // up.
  float closest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    game.run(dt);
    closest = std::min(closest, game.car().gameObject().position().z);
  }
  EXPECT_LT(closest, -2.0f) << "it never backed up";
  game.run(6.0f);
  EXPECT_GT(game.car().speed(), 5.0f);
  // Not exactly 0 as in the open runs: with half a metre to spare, a light touch is tolerated.
  EXPECT_LT(game.car().damage(), 1.0f);
}

TEST(Autopilot, LeavesTheMenuAlone) {
  AutopilotGame game("menu");
  // A value the autopilot would not leave behind by accident: writing the axis at all, even to
  // zero, would show.
  game.input.setAxis("Vertical", 0.5f);
  game.run(1.0f);
  EXPECT_EQ(game.input.axis("Vertical"), 0.5f);
  EXPECT_EQ(game.input.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(game.input.key(Key::Space));
}

TEST(Autopilot, HandsTheControlsBackWhenTheCarGoes) {
  AutopilotGame game("proving_ground");
  // Into the first slide, when it holds the handbrake.
  for (int i = 0; i < 500 && !game.input.key(Key::Space); ++i) game.run(dt);
  ASSERT_TRUE(game.input.key(Key::Space));
  GameObject::destroy(game.car().gameObject());
  game.run(3 * dt);
  EXPECT_EQ(game.input.axis("Vertical"), 0.0f);
  EXPECT_EQ(game.input.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(game.input.key(Key::Space));
}

TEST(Autopilot, TheSameRunTwiceEndsInTheSamePlace) {
  Vector3 ends[2];
  for (Vector3& end : ends) {
    AutopilotGame game("proving_ground");
    game.run(12.0f);
    end = game.car().gameObject().position();
  }
  // Compared bit for bit, with no tolerance: any dependence on real time or on state left by the
  // first game would show after 600 frames.
  EXPECT_EQ(ends[0].x, ends[1].x);
  EXPECT_EQ(ends[0].z, ends[1].z);
}

class AutopilotCityRace : public testing::TestWithParam<std::tuple<int, app::AutopilotDrive>> {};

// The parameters are the car number and the drive, so a failure names the pair that caused it. One
// damaging contact anywhere in the 59 s fails the race.
TEST_P(AutopilotCityRace, ScoresAMinuteWithoutHittingAnything) {
  AutopilotGame game("city", std::get<0>(GetParam()), dt, std::get<1>(GetParam()));
  game.run(59.0f);
  const GameManager& race = *GameObject::find("GameManager").getComponent<GameManager>();
  EXPECT_GT(race.totalScore + race.lastScore, 5000);
  EXPECT_EQ(game.car().damage(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryPlayerCar, AutopilotCityRace,
                         testing::Combine(testing::Range(0, scenes::playerCarCount),
                                          testing::Values(app::AutopilotDrive::City, app::AutopilotDrive::Plaza)));

class AutopilotCityTour : public testing::TestWithParam<int> {};

TEST_P(AutopilotCityTour, LeavesThePlazaSoonAndTakesAPickup) {
  AutopilotGame game("city", GetParam(), 1.0f / 60.0f, app::AutopilotDrive::City);
  const scenes::city::Area plaza = scenes::city::plazaArea();
  float left = -1.0f;
  float took = -1.0f;
  // Stops at the first pickup or after 1800 frames, 30 s. A pickup taken before the car leaves the
  // plaza also ends the loop, leaving left at -1, so the order of the two events is tested as
  // well.
  for (int frame = 1; frame <= 30 * 60 && took < 0.0f; ++frame) {
    game.run(game.frame);
    const Vector3 at = game.car().gameObject().position();
    if (left < 0.0f && !plaza.contains({at.x, at.z})) left = static_cast<float>(frame) / 60.0f;
    if (game.autopilot.tally().pickups > 0) took = static_cast<float>(frame) / 60.0f;
  }
  EXPECT_GE(left, 0.0f) << "it never left the plaza";
  EXPECT_LE(left, 10.0f);
  EXPECT_GE(took, 0.0f) << "no pickup in 30 s";
}

INSTANTIATE_TEST_SUITE_P(EveryPlayerCar, AutopilotCityTour, testing::Range(0, scenes::playerCarCount));

TEST(Autopilot, StartsAgainFromWhereTheCarIsResetTo) {
  // The reset puts the car on the plaza's corner facing out of it, with the speed it had: the
  // drive plans from there, on the tour and after it, and is back sliding on the plaza soon
  // without a wall taking pending points on the way.
  for (const float resetAt : {10.0f, 15.5f, 20.0f}) {
    AutopilotGame game("city", 0, 1.0f / 60.0f, app::AutopilotDrive::City);
    game.run(resetAt);
    const float slidBefore = game.autopilot.tally().slideSeconds;
    game.car().gameObject().getComponent<RaceVehicleController>()->myResetCar();
    game.run(25.0f);
    const Vector3 at = game.car().gameObject().position();
    EXPECT_TRUE(scenes::city::plazaArea().contains({at.x, at.z})) << "reset at " << resetAt << " s";
    // The tally runs on across the reset, so the slide time is compared with its value just before
    // it, while the combo losses must be zero for the whole run.
    EXPECT_GT(game.autopilot.tally().slideSeconds, slidBefore + 5.0f) << "reset at " << resetAt << " s";
    EXPECT_EQ(game.autopilot.tally().comboLosses, 0) << "reset at " << resetAt << " s";
  }
}

TEST(Autopilot, TheSameCityTourTwiceIsTheSameRace) {
  struct End {
    Vector3 at;
    std::int32_t score;
    int pickups;
  };
  End ends[2];
  for (End& end : ends) {
    AutopilotGame game("city", 2, 1.0f / 60.0f, app::AutopilotDrive::City);
    game.run(25.0f);
    const GameManager& race = *GameObject::find("GameManager").getComponent<GameManager>();
    end = {game.car().gameObject().position(), race.totalScore + race.lastScore, game.autopilot.tally().pickups};
  }
  EXPECT_EQ(ends[0].at, ends[1].at);
  EXPECT_EQ(ends[0].score, ends[1].score);
  EXPECT_EQ(ends[0].pickups, ends[1].pickups);
  // Keeps the comparison from passing on two races in which nothing was picked up.
  EXPECT_GT(ends[0].pickups, 0);
}

TEST(Autopilot, BrakesOnlyForTrafficAboutToCrossItsWay) {
  struct Case {
    const char* what;
    app::Mover other;  // relative to the car, in the frame of its travel
    bool brakes;
  };
  // Positions are metres right and ahead, speeds are relative to a car doing 12 m/s. The first
  // mover reaches the car's line after 12 / 10 = 1.2 s, when it is 15 - 12 x 1.2 = 0.6 m ahead: a
  // collision. The stopped car is closed on at 12 m/s, so its 20 m last under 1.7 s.
  const Case cases[] = {
      {"a car coming from the right to cross 15 m ahead", {{12.0f, 15.0f}, {-10.0f, -12.0f}}, true},
      {"the same car, gone by and driving away", {{-12.0f, 15.0f}, {-10.0f, -12.0f}}, false},
      {"a car in the next lane at the same speed", {{3.5f, 5.0f}, {0.0f, 0.0f}}, false},
      {"a car stopped in the lane ahead", {{0.0f, 20.0f}, {0.0f, -12.0f}}, true},
      {"a car in the lane ahead, faster", {{0.0f, 10.0f}, {0.0f, 3.0f}}, false},
  };
  for (const Case& c : cases) {
    app::Clearance open;
    // Every direction is clear to full range, so the mover is the one thing that can make the
    // planner brake. A new planner for each case carries nothing over from the last.
    open.distance.fill(app::clearanceRange);
    open.movers.items[0] = c.other;
    open.movers.count = 1;
    app::DriftPlanner planner;
    app::CarState cruising;
    cruising.speed = 12.0f;
    cruising.forwardSpeed = 12.0f;
    const app::DrivingInput in = planner.decide(cruising, open, 0.02f);
    EXPECT_EQ(in.vertical < 0.0f, c.brakes) << c.what;
    EXPECT_FALSE(in.handbrake) << c.what;
  }
}

TEST(Autopilot, DrivesAScriptedRunOverTheScriptsOwnAxes) {
  const auto dir = freshTestFolder("autopilot");
  const auto script = dir / "script.txt";
  // The script pushes both axes to -1, so a car obeying it could not be going forward at over 5.
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(script) << "axis Vertical -1\naxis Horizontal -1\nwait 3\ndump\n";
  const ProgramResult r = runProgramApart("--headless --autopilot --dt 0.02 --scene proving_ground --data-dir " +
                                          (dir / "data").string() + " --script " + script.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string key = "\"forwardSpeed\":";
  const auto at = r.out.find(key);
  ASSERT_NE(at, std::string::npos) << r.out;
  // Parsing starts right after the key, and stod stops at the first character that is not part of
  // the number, so the rest of the dump does no harm.
  EXPECT_GT(std::stod(r.out.substr(at + key.size())), 5.0);
}

}  // namespace
}  // namespace cd::test
