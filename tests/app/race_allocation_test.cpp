// Counts heap allocations over a whole race in the city, headless, with the systems the
// program runs: the autopilot drives it to pickups and banks, the test once into a wall with
// points pending, and the player's keys and buttons switch the camera, pause and resume, reset
// the car and decline the continue. Global operator new is replaced for this whole test program
// (support/counting_new.h); it counts only while an AllocationCount is open. Set
// CITYDRIFT_ALLOCATION_TRACE to see where each counted allocation came from.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/system.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/ui/system.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "race/game_manager.h"
#include "scenes/scenes.h"
#include "support/counting_new.h"

namespace cd::app {
namespace {

constexpr float frameTime = 1.0f / 60.0f;

engine::RuntimeConfig raceConfig() {
  engine::RuntimeConfig config;
  config.headless = true;
  config.seed = 3;
  return config;
}

/// What the player does in a frame of the race, by the race's frame number.
struct PlayerMove {
  int frame;
  enum Kind { Key, Click } kind;
  cd::Key key = cd::Key::None;
  const char* button = nullptr;
};

// Each key goes down in its frame and up in the next.
const PlayerMove playerMoves[] = {
    {120, PlayerMove::Key, Key::C},                     // the chase camera
    {300, PlayerMove::Key, Key::P},                     // paused by key
    {330, PlayerMove::Key, Key::P},                     // and resumed
    {600, PlayerMove::Key, Key::Escape},                // the pause menu
    {630, PlayerMove::Key, Key::Escape},                // and back
    {900, PlayerMove::Click, Key::None, "Button_Pause"},
    {930, PlayerMove::Click, Key::None, "Button_Resume"},
    {1200, PlayerMove::Click, Key::None, "Button_Camera"},  // the follow camera again
    {1500, PlayerMove::Key, Key::W},
    {1800, PlayerMove::Click, Key::None, "Button_ResetCar"},
};

class RaceAllocations : public ::testing::Test {
 protected:
  RaceAllocations() {
    runtime.setLogSink([](LogLevel, std::string_view) {});
    scenes::registerAll();
    runtime.start("city");
    // The race is set up in its first two frames: its behaviours start and make the pickups,
    // and the first physics step builds the physics world.
    for (int i = 0; i < setUpFrames; ++i) play(i);
  }

  void frame() { runtime.step(frameTime); }
  static bool over() { return GameManager::gameState == GameManager::GameState::GAME_OVER; }
  static bool offeredContinue() { return GameManager::gameState == GameManager::GameState::CONTINUE; }

  /// One race frame with the player's moves due in it; declines the continue when it is offered.
  void play(int number) {
    for (const PlayerMove& m : playerMoves) {
      if (m.kind == PlayerMove::Key && m.frame == number) input.keyDown(m.key);
      if (m.kind == PlayerMove::Key && m.frame + 1 == number) input.keyUp(m.key);
      if (m.kind == PlayerMove::Click && m.frame == number) ui.queueClick(GameObject::find(m.button));
    }
    if (number >= wallRunFrom && !wallRun_ && race().lastScore > 0) {
      driveIntoTheWestWall();
      wallRun_ = true;
    }
    if (offeredContinue() && !declined_) {
      ui.queueClick(GameObject::find("Button_ContinueNo"));
      declined_ = true;
    }
    frame();
  }

  static GameManager& race() { return *GameObject::find("GameManager").getComponent<GameManager>(); }

  /// Puts the car on the city's west street, driving straight at its wall with points pending.
  static void driveIntoTheWestWall() {
    GameObject car = race().ourCar;
    car.setPosition({-298.0f, 1.0f, -125.0f});
    car.setRotation(Quaternion::angleAxis(-90.0f, Vector3::up()));
    if (Rigidbody* body = car.getComponent<Rigidbody>().get()) {
      body->setVelocity({-14.0f, 0.0f, 0.0f});
      body->setAngularVelocity({});
    }
  }

  engine::Runtime runtime{raceConfig()};
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  Autopilot autopilot{runtime, input, AutopilotDrive::City};
  engine::UiSystem ui;
  engine::AudioSystem audio;
  engine::SandboxAdNetwork ads{engine::SandboxAdNetwork::Mode::Ok};
  engine::LocalGameServices services{engine::LocalGameServices::Mode::Ok, std::nullopt};

  static constexpr int setUpFrames = 2;

 private:
  static constexpr int wallRunFrom = 2100;
  bool wallRun_ = false;
  bool declined_ = false;
};

// The allocations still made are bounded here, by where they happen, so that none is added:
// in play (the autopilot's rays, a first contact beyond the contact lists' room, the tutorial
// label's tweens) and in the game-over frame (saving the purse and the best, the results' texts).
TEST_F(RaceAllocations, AWholeRaceWithEveryKindOfEventAllocatesNoMoreThanItsKnownFew) {
  constexpr long inPlayAtMost = 40;
  constexpr long atGameOverAtMost = 22;
  // A race lasts 60 s and every clock adds 5: far fewer frames than this.
  constexpr int limit = 200 * 60;
  std::vector<long> perFrame;
  perFrame.reserve(limit);
  int overAt = -1;
  for (int n = setUpFrames; n < limit && overAt < 0; ++n) {
    long made = 0;
    {
      test::AllocationCount count;
      play(n);
      made = count.count();
    }
    perFrame.push_back(made);
    if (over()) overAt = n;
  }
  ASSERT_GE(overAt, 0) << "the race never ended";
  long inPlay = 0;
  std::string allocating;
  for (std::size_t i = 0; i + 1 < perFrame.size(); ++i) {
    inPlay += perFrame[i];
    if (perFrame[i] > 0 && allocating.size() < 300) {
      allocating += " " + std::to_string(static_cast<int>(i) + setUpFrames) + ":" + std::to_string(perFrame[i]);
    }
  }
  const long atGameOver = perFrame.back();
  EXPECT_LE(inPlay, inPlayAtMost) << "frame:allocations" << allocating;
  EXPECT_LE(atGameOver, atGameOverAtMost);
  const DriveTally& t = autopilot.tally();
  EXPECT_GT(t.pickups, 0);
  EXPECT_GT(t.comboLosses, 0);
  EXPECT_GT(race().totalScore, 0) << "nothing banked";
  std::printf("%d frames of play: %ld allocations; the game-over frame: %ld\n", overAt - setUpFrames, inPlay,
              atGameOver);
}

}  // namespace
}  // namespace cd::app
