#pragma once
// The smallest city a race runs in, on a headless engine with physics and input: the race
// manager's named HUD and menus, the real car "cars/car0" with the race's wheel and controller,
// coin and clock templates, spawn points a test adds, and the scenes the buttons lead to.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/state.h"
#include "engine/physics/physics_fixture.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "race/game_manager.h"
#include "race/pickups.h"
#include "race/vehicle_hooks.h"
#include "scenes/car_builder.h"
#include "state/globals.h"

namespace cd::test {

inline scenes::CarParts raceCarParts() {
  return {[](GameObject o) -> Wheel& { return o.addComponent<RaceWheel>(); },
          [](GameObject o) -> VehicleController& { return o.addComponent<RaceVehicleController>(); }};
}

class RaceTest : public PhysicsTest {
 protected:
  // A power of two: timers add it up exactly.
  static constexpr float frame = 1.0f / 16.0f;

  RaceTest() {
    Globals::selectedCar = 0;
    Globals::totalMoney = 0;
    Globals::sceneToLoad.clear();
    Time::setTimeScale(1.0f);
    Templates::registerTemplate("cars/car0", [] { return scenes::buildCar(Color::white(), {}, raceCarParts()); });
    registerPickup<CoinController>("pickups/coin");
    registerPickup<ClockController>("pickups/clock");
    SceneManager::registerScene("city", [this] { buildCity(); });
    SceneManager::registerScene("loader", [] {});
  }

  /// Builds the city and runs its first frame (the run starts in it).
  void startRace() {
    runtime.start("city");
    frames(1, frame);
    manager = GameObject::find("GameManager").getComponent<GameManager>().get();
    ASSERT_NE(manager, nullptr);
  }
  /// Loads the city again, as the loader would, and runs up to its first frame.
  void restartRace() {
    SceneManager::loadScene("city");
    frames(2, frame);
    manager = GameObject::find("GameManager").getComponent<GameManager>().get();
    ASSERT_NE(manager, nullptr);
  }
  void run(int n) { frames(n, frame); }
  /// Down in one frame, up in the next.
  void press(Key key) {
    input.keyDown(key);
    run(1);
    input.keyUp(key);
    run(1);
  }
  static bool active(const char* name) { return static_cast<bool>(GameObject::find(name)); }
  static GameObject car() { return GameObject::find("Car"); }
  static RaceVehicleController& controller() { return *car().getComponent<RaceVehicleController>(); }

  /// Spawn points under "CLOCK_SPAWN_POINTS" / "COIN_SPAWN_POINTS", made with the city.
  struct Spawn {
    bool clock;
    Vector3 at;
    bool active = true;
  };
  std::vector<Spawn> spawns;
  bool withMusic = true;
  /// Runs last in the city's build.
  std::function<void()> alsoInCity;
  /// The template paths in the order pickups were made.
  std::vector<std::string> made;

  GameManager* manager = nullptr;
  engine::InputState input;

 private:
  template <class Controller>
  void registerPickup(const std::string& path) {
    Templates::registerTemplate(path, [this, path] {
      made.push_back(path);
      GameObject pickup = GameObject::create(path);
      pickup.setTag("Pickup");
      pickup.addComponent<SphereCollider>(0.7f).setTrigger(true);
      pickup.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>());
      pickup.addComponent<Controller>();
      return pickup;
    });
  }

  static Label& labelObject(const std::string& name, GameObject parent = {}, std::string text = {}) {
    GameObject o = GameObject::create(name);
    if (parent) o.setParent(parent, false);
    Label& l = o.addComponent<Label>();
    l.text = std::move(text);
    return l;
  }

  void buildCity() {
    GameObject::create("Ground").addComponent<BoxCollider>(Vector3{2000.0f, 1.0f, 2000.0f}, Vector3{0.0f, -0.5f, 0.0f});
    if (withMusic) GameObject::create("MenuMusic").addComponent<AudioSource>();
    GameObject hud = GameObject::create("InGameHUD");
    Label& coins = labelObject("Label_Coins", hud, "COINS: 0");
    Label& score = labelObject("Label_Score", hud, "SCORE: 0");
    Label& pending = labelObject("Label_Last_Score", hud);
    pending.gameObject().setActive(false);
    Label& timeLeft = labelObject("Label_Time", hud);
    labelObject("Label_Tutorial");
    labelObject("Label_Added_Coins");
    labelObject("Label_Added_Time", {}, "+5 s");
    GameObject::create("ContinuePanel").addComponent<Panel>();
    GameObject over = GameObject::create("GameOverMenu");
    labelObject("Label_Final_Score", over);
    labelObject("Label_Coins_Earned", over);
    GameObject::create("PauseMenu").addComponent<Panel>();
    GameObject points[2] = {GameObject::create("CLOCK_SPAWN_POINTS"), GameObject::create("COIN_SPAWN_POINTS")};
    for (const Spawn& s : spawns) {
      GameObject point = GameObject::create(s.clock ? "ClockSpawn" : "CoinSpawn");
      point.setParent(points[s.clock ? 0 : 1], false);
      point.setLocalPosition(s.at);
      if (s.clock) {
        point.addComponent<ClockSpawner>().clockTemplate = "pickups/clock";
      } else {
        point.addComponent<CoinSpawner>().coinTemplate = "pickups/coin";
      }
      point.setActive(s.active);
    }
    GameManager& gm = GameObject::create("GameManager").addComponent<GameManager>();
    gm.labelCoins = coins;
    gm.labelScore = score;
    gm.labelLastScore = pending;
    gm.labelTimeLeft = timeLeft;
    if (alsoInCity) alsoInCity();
  }
};

}  // namespace cd::test
