/*
 * Starts the real city scene on a headless engine and checks that what the race needs is there and
 * stands where it can be used. CityRun sets the global options first, starts the scene and keeps
 * its log. Tests that need colliders, pickups or traffic then run two frames before they look.
 * Rays that skip bodies decide whether a spot is open ground or a street is clear. The option
 * tests build a new city for each case, because the options are set before the scene starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/system.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "race/pickups.h"
#include "race/traffic_spawner.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

// Where myResetCar() puts the car. The ground below and around it must be free.
constexpr Vector3 resetPoint{-177.0f, 3.0f, -35.0f};
/// Free ground around the start: a plaza some 80 m across.
constexpr float plazaRadius = 40.0f;
// Metres that must be clear in front of a traffic spawn point.
constexpr float freeStreetAhead = 30.0f;
constexpr std::size_t triangleBudget = 50000;

/// The city scene on a headless engine with physics, started with the given options.
struct CityRun {
  CityRun(ControlMode mode = ControlMode::TOUCH, float sensitivity = 0.5f) {
    // Set before the scene starts, so that messages from its start are kept too.
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    // Globals outlive a single city, so each run writes all those it depends on and takes nothing
    // over from the test before.
    Globals::selectedCar = 0;
    Globals::carColor = Color::white();
    Globals::controlMode = mode;
    Globals::sensitivity = sensitivity;
    Globals::sceneToLoad.clear();
    scenes::registerAll();
    runtime.start("city");
    race = GameObject::find("GameManager").getComponent<GameManager>().get();
  }

  /// Two frames hold the first physics step: colliders join the world there.
  void frames(int n) {
    for (int i = 0; i < n; ++i) runtime.step(1.0f / 60.0f);
  }

  template <class Visit>
  void eachObject(Visit visit) {
    for (Id id : runtime.world().objects()) visit(GameObject(id));
  }

  VehicleController& car() const { return *race->ourCar.getComponent<VehicleController>(); }

  // Declared before the runtime and so destroyed after it: the log sink writes here for as long as
  // the runtime lives.
  std::vector<std::string> logs;
  engine::Runtime runtime;
  engine::InputState input;
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  GameManager* race = nullptr;
};

// Each test gets a fresh city with touch controls and neutral sensitivity.
class CityScene : public ::testing::Test {
 protected:
  CityRun city;
};

/// The first static, solid collider a ray meets, skipping the cars and every other body.
std::string firstStaticHit(Vector3 from, Vector3 direction, float distance) {
  // Relies on the hits coming nearest first. An empty result means that nothing static lies within
  // the distance.
  std::vector<RaycastHit> hits;
  Physics::raycastAll(from, direction, distance, Physics::allLayers, hits);
  for (const RaycastHit& hit : hits) {
    if (!hit.rigidbody) return hit.object.name();
  }
  return "";
}

// Uses the spawner's own yaw, so the test looks the way the traffic will drive.
Vector3 heading(const std::string& direction) {
  return Quaternion::euler(0.0f, TrafficSpawner::yawFor(direction), 0.0f) * Vector3::forward();
}

// Height is left out, so objects at different levels compare by their place on the map.
float groundDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// An object counts as inside itself, which lets a parent's own renderer be included.
bool insideOf(GameObject o, GameObject ancestor) {
  for (GameObject p = o; p; p = p.parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

TEST_F(CityScene, TheRaceFindsEveryObjectItLooksUpAndItsButtonsAreBound) {
  GameManager& race = *city.race;
  for (GameObject o : {race.labelTutorial, race.InGameHUD, race.continuePanel, race.gameOverMenu, race.pauseMenu,
                       race.labelPlusCoinsTransform, race.labelPlusTimeTransform, race.ourCar}) {
    EXPECT_TRUE(o);
  }
  for (const Ref<Label>& l : {race.labelTotalCoins, race.labelFinalScore, race.labelPlusCoins, race.labelPlusTime,
                              race.labelCoins, race.labelScore, race.labelLastScore, race.labelTimeLeft}) {
    EXPECT_TRUE(l);
  }
  EXPECT_TRUE(race.crowdAudioSource);
  EXPECT_FALSE(race.crowdSounds.empty());
  EXPECT_EQ(race.labelScore->text, "SCORE: 0");
  EXPECT_EQ(race.labelCoins->text, "COINS: 0");
  EXPECT_EQ(race.labelPlusTime->text, "+5 SEC");
  EXPECT_FALSE(race.labelLastScore->gameObject().activeSelf()) << "no points pending yet";
  EXPECT_TRUE(Camera::main());
  EXPECT_EQ(Camera::main().gameObject().getComponent<VehicleCamera>()->target().gameObject(), race.ourCar);
  EXPECT_TRUE(GameObject::find("SkidMarks").getComponent<SkidMarks>());
  EXPECT_TRUE(GameObject::find("Sun").getComponent<Light>());

  // One button press: the menu that holds the button, its name, and what must be true right after
  // the click.
  struct Press {
    GameObject menu;
    const char* button;
    std::function<bool()> done;
  };
  // The order matters. Pause has to come before Resume, which undoes it, and ContinueNo is last
  // because it ends the game. The two entries that just return true check that the button is bound
  // and that its click runs.
  const Press presses[] = {
      {race.InGameHUD, "Button_Pause", [&] { return race.isPaused && race.pauseMenu.activeSelf(); }},
      {race.pauseMenu, "Button_Resume", [&] { return !race.isPaused && !race.pauseMenu.activeSelf(); }},
      {race.pauseMenu, "Button_Restart", [] { return Globals::sceneToLoad == "city"; }},
      {race.pauseMenu, "Button_Home", [] { return Globals::sceneToLoad == "garage"; }},
      {race.gameOverMenu, "Button_Restart2", [] { return Globals::sceneToLoad == "city"; }},
      {race.gameOverMenu, "Button_Home2", [] { return Globals::sceneToLoad == "garage"; }},
      {race.InGameHUD, "Button_ResetCar", [] { return true; }},
      {race.continuePanel, "Button_ContinueYes", [] { return true; }},
      {race.continuePanel, "Button_ContinueNo",
       [&] { return GameManager::gameState == GameManager::GameState::GAME_OVER && race.gameOverMenu.activeSelf(); }},
  };
  for (const Press& p : presses) {
    // Looked up through its menu, since a menu may be hidden at this point.
    GameObject o = p.menu.findChild(p.button);
    ASSERT_TRUE(o) << p.button;
    Button* b = o.getComponent<Button>().get();
    ASSERT_TRUE(b && b->onClick) << p.button;
    // Cleared before each click, so that a scene name left by an earlier button cannot satisfy
    // this one.
    Globals::sceneToLoad.clear();
    b->onClick();
    EXPECT_TRUE(p.done()) << p.button;
  }
  for (const char* name : {"Label_ContinueQuestion", "Label_Final_Score", "Label_Coins_Earned"}) {
    // The labels are spread over two menus, and either place will do.
    EXPECT_TRUE(race.continuePanel.findChild(name) || race.gameOverMenu.findChild(name)) << name;
  }
}

TEST_F(CityScene, NamesAreUniqueAndTheOnlyComplaintIsTheMissingMusic) {
  std::map<std::string, int> seen;
  city.eachObject([&](GameObject o) {
    // The car's own parts are left out. Counting happens before any frame runs, so the rule covers
    // the scene as it started.
    if (!insideOf(o, city.race->ourCar)) ++seen[o.name()];
  });
  for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
  city.frames(2);
  // The whole log is compared, so one more message of any kind fails the test.
  EXPECT_EQ(city.logs, (std::vector<std::string>{"no \"MenuMusic\" object: the race runs without music"}));
}

// Checks the tags and solid colliders that the collision hooks depend on. A prop must start
// without a Rigidbody, because it gets one when it is hit.
TEST_F(CityScene, BuildingsAndWallsBreakCombosAndPropsBreakLooseOnlyWhenHit) {
  const struct {
    const char* parent;
    const char* tag;
    std::size_t atLeast;
  } groups[] = {{"Buildings", "combo_breaker", 60}, {"Walls", "combo_breaker", 4}, {"Props", "breakable", 200}};
  std::map<std::string, int> kinds;
  for (const auto& g : groups) {
    GameObject parent = GameObject::find(g.parent);
    ASSERT_TRUE(parent) << g.parent;
    ASSERT_GE(static_cast<std::size_t>(parent.childCount()), g.atLeast) << g.parent;
    for (int i = 0; i < parent.childCount(); ++i) {
      GameObject o = parent.child(i);
      SCOPED_TRACE(o.name());
      EXPECT_EQ(o.tag(), g.tag);
      ASSERT_TRUE(o.getComponent<BoxCollider>());
      EXPECT_FALSE(o.getComponent<BoxCollider>()->isTrigger());
      EXPECT_FALSE(o.getComponent<Rigidbody>());
      EXPECT_TRUE(o.getComponentInChildren<MeshRenderer>()) << "seen";
      if (std::string(g.parent) == "Props") {
        // The kind is the name up to its first digit: "Cone12" counts as "Cone".
        ++kinds[o.name().substr(0, o.name().find_first_of("0123456789"))];
        EXPECT_GT(groundDistance(o.position(), GameManager::carStart), plazaRadius);
      }
    }
  }
  // Checked before the loop below, because kinds[kind] would itself add an entry for a missing
  // kind.
  EXPECT_EQ(kinds.size(), 4u);
  for (const char* kind : {"LampPost", "Cone", "Bin", "Fence"}) EXPECT_GT(kinds[kind], 0) << kind;
}

TEST_F(CityScene, EveryLampPostHoldsAPointLightAtItsLamp) {
  GameObject props = GameObject::find("Props");
  ASSERT_TRUE(props);
  int lamps = 0;
  for (int i = 0; i < props.childCount(); ++i) {
    GameObject o = props.child(i);
    if (!o.name().starts_with("LampPost")) continue;
    ++lamps;
    auto light = o.getComponentInChildren<Light>();
    ASSERT_TRUE(light) << o.name();
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_GT(light->gameObject().position().y, o.position().y) << "up at the lamp";
  }
  // Without this, a city with no lamp posts would pass.
  EXPECT_GT(lamps, 0);
}

TEST_F(CityScene, SpawnPointsMakePickupsOnOpenStreetWhereTheCarsTriggerPassesThem) {
  GameObject coins = GameObject::find("COIN_SPAWN_POINTS");
  GameObject clocks = GameObject::find("CLOCK_SPAWN_POINTS");
  ASSERT_TRUE(coins && clocks);
  EXPECT_GE(coins.childCount(), 30);
  EXPECT_GE(clocks.childCount(), 8);
  for (int i = 0; i < coins.childCount(); ++i) {
    const Ref<CoinSpawner> s = coins.child(i).getComponent<CoinSpawner>();
    ASSERT_TRUE(s);
    // The template is named by a string, so a misspelt name would otherwise show up only when the
    // pickup is made.
    EXPECT_TRUE(Templates::hasTemplate(s->coinTemplate)) << s->coinTemplate;
  }
  for (int i = 0; i < clocks.childCount(); ++i) {
    const Ref<ClockSpawner> s = clocks.child(i).getComponent<ClockSpawner>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(Templates::hasTemplate(s->clockTemplate)) << s->clockTemplate;
  }
  EXPECT_EQ(city.race->coinSpawnPoints.size(), static_cast<std::size_t>(coins.childCount()));
  EXPECT_EQ(city.race->clockSpawnPoints.size(), static_cast<std::size_t>(clocks.childCount()));

  // Lets the spawners make their pickups and the colliders join the physics world.
  city.frames(2);
  // The car's pickup trigger, as a band of heights above the ground.
  GameObject trigger = city.race->ourCar.findChild("CoinCollider");
  const BoxCollider& band = *trigger.getComponent<BoxCollider>();
  // The band is the trigger's centre plus and minus half its height: a box 1 m tall centred at 0.5
  // m reaches from 0 to 1 m.
  const float low = trigger.position().y - band.size().y * 0.5f;
  const float high = trigger.position().y + band.size().y * 0.5f;
  int coinCount = 0;
  int clockCount = 0;
  city.eachObject([&](GameObject o) {
    const bool coin = static_cast<bool>(o.getComponent<CoinController>());
    const bool clock = static_cast<bool>(o.getComponent<ClockController>());
    if (!coin && !clock) return;
    SCOPED_TRACE(o.name());
    coinCount += coin ? 1 : 0;
    clockCount += clock ? 1 : 0;
    EXPECT_TRUE(o.getComponent<MeshRenderer>());
    const Ref<SphereCollider> volume = o.getComponent<SphereCollider>();
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isTrigger());
    // Two spans overlap when each begins below the other's end. A pickup of radius 0.5 at 1 m
    // spans 0.5 to 1.5 m and meets a band that reaches from 0 to 1 m.
    EXPECT_LT(o.position().y - volume->radius(), high);
    EXPECT_GT(o.position().y + volume->radius(), low);
    // The ray starts 50 m above the pickup and ends 10 m below it. A building over the spot would
    // be met before the ground.
    EXPECT_EQ(firstStaticHit(o.position() + Vector3{0.0f, 50.0f, 0.0f}, -Vector3::up(), 60.0f), "Ground")
        << "on open ground at " << o.position().x << ", " << o.position().z;
  });
  // One pickup for each spawn point, so none was skipped or made twice.
  EXPECT_EQ(coinCount, coins.childCount());
  EXPECT_EQ(clockCount, clocks.childCount());
}

TEST_F(CityScene, TheCarCollectsACoinAndAClockItDrivesThrough) {
  city.frames(2);
  GameObject coin;
  GameObject clock;
  city.eachObject([&](GameObject o) {
    // The first of each kind is enough; later ones are passed over once a handle is set.
    if (!coin && o.getComponent<CoinController>()) coin = o;
    if (!clock && o.getComponent<ClockController>()) clock = o;
  });
  ASSERT_TRUE(coin && clock);
  GameManager& race = *city.race;
  for (GameObject pickup : {coin, clock}) {
    SCOPED_TRACE(pickup.name());
    const float timeBefore = race.timeLeft;
    // Puts the car straight onto the pickup instead of steering it there. Three frames are enough
    // for the triggers to meet.
    race.ourCar.setPosition({pickup.position().x, 0.0f, pickup.position().z});
    city.frames(3);
    // A handle to a destroyed object tests false, so the pickup is gone.
    EXPECT_FALSE(pickup);
    if (pickup == coin) {
      EXPECT_EQ(race.coinsEarned, 25);
    } else {
      // Three frames take 0.05 s off the clock, which the tolerance of 0.1 covers.
      EXPECT_NEAR(race.timeLeft, timeBefore + 5.0f, 0.1f);
    }
  }
}

TEST_F(CityScene, ThePlazaAroundTheStartAndTheResetPointAreOpenGround) {
  city.frames(2);
  const Vector3 start = GameManager::carStart;
  EXPECT_LT(groundDistance(city.race->ourCar.position(), start), 1.0f);
  int rays = 0;
  for (float dx = -plazaRadius; dx <= plazaRadius; dx += 1.0f) {
    for (float dz = -plazaRadius; dz <= plazaRadius; dz += 1.0f) {
      // Trims the square grid to a circle.
      if (std::hypot(dx, dz) > plazaRadius) continue;
      ++rays;
      const Vector3 above{start.x + dx, 40.0f, start.z + dz};
      ASSERT_EQ(firstStaticHit(above, -Vector3::up(), 50.0f), "Ground") << "at " << above.x << ", " << above.z;
    }
  }
  // A circle of radius 40 holds about 3.14 x 40 x 40 = 5027 points of a one-metre grid, so this
  // shows that the loops covered the whole plaza.
  EXPECT_GT(rays, 5000);

  RaycastHit down;
  ASSERT_TRUE(Physics::raycast(resetPoint, -Vector3::up(), 10.0f, Physics::allLayers, down));
  EXPECT_EQ(down.object.name(), "Ground");
  // The ground lies at height 0, so the distance down equals the point's own height.
  EXPECT_NEAR(down.distance, resetPoint.y, 0.01f);
  for (int a = 0; a < 360; a += 30) {
    const Vector3 out = Quaternion::euler(0.0f, static_cast<float>(a), 0.0f) * Vector3::forward();
    // One ray runs low enough to meet small obstacles and one at about the height of a car's body.
    for (const float y : {0.3f, 1.5f}) {
      EXPECT_EQ(firstStaticHit({resetPoint.x, y, resetPoint.z}, out, 8.0f), "") << a << " degrees, " << y << " m up";
    }
  }
}

TEST_F(CityScene, TrafficStartsOnStreetsWithRoomAheadAndKeepsOutOfThePlaza) {
  GameObject points = GameObject::find("TRAFFIC_SPAWN_POINTS");
  ASSERT_TRUE(points);
  EXPECT_GE(points.childCount(), 10);
  city.frames(2);
  const std::set<std::string> headings{"x", "-x", "z", "-z"};
  for (int i = 0; i < points.childCount(); ++i) {
    GameObject p = points.child(i);
    SCOPED_TRACE(p.name());
    const Ref<TrafficSpawner> spawner = p.getComponent<TrafficSpawner>();
    ASSERT_TRUE(spawner);
    ASSERT_TRUE(headings.contains(spawner->direction)) << spawner->direction;
    // Raised by 1 m so that the ray along the street does not start in the ground.
    const Vector3 from = p.position() + Vector3{0.0f, 1.0f, 0.0f};
    const Vector3 ahead = heading(spawner->direction);
    EXPECT_EQ(firstStaticHit(p.position() + Vector3{0.0f, 50.0f, 0.0f}, -Vector3::up(), 60.0f), "Ground");
    EXPECT_EQ(firstStaticHit(from, ahead, freeStreetAhead), "");
    // Along its whole lane, up to the first thing in its way, it stays clear of the plaza.
    std::vector<RaycastHit> hits;
    Physics::raycastAll(from, ahead, 1000.0f, Physics::allLayers, hits);
    // With nothing static in the way, the whole 1000 m lane is checked.
    float reach = 1000.0f;
    for (const RaycastHit& h : hits) {
      if (!h.rigidbody) {
        reach = h.distance;
        break;
      }
    }
    // Samples the lane every 2 m up to the first obstacle, since traffic could otherwise start
    // well away from the plaza and still cross it.
    for (float d = 0.0f; d <= reach; d += 2.0f) {
      ASSERT_GT(groundDistance(from + ahead * d, GameManager::carStart), plazaRadius) << d << " m along";
    }
  }
}

TEST_F(CityScene, TheWholeRaceStaysWellUnderItsTriangleBudgetOnSharedMeshes) {
  city.frames(2);
  std::size_t triangles = 0;
  // Sets of pointers: a mesh or material used by many objects counts once, so the limits below
  // fail when objects stop sharing them.
  std::set<const Mesh*> cityMeshes;
  std::set<const Material*> cityMaterials;
  std::vector<GameObject> built;
  for (const char* part : {"Ground", "Streets", "Pavements", "Buildings", "Walls", "Props"}) {
    built.push_back(GameObject::find(part));
  }
  city.eachObject([&](GameObject o) {
    std::vector<MeshRenderer*> renderers;
    o.getComponents(renderers);
    for (const MeshRenderer* r : renderers) {
      // Triangles are added for everything in the scene, while meshes and materials are gathered
      // just for the parts of the city listed above.
      triangles += r->mesh->triangleCount();
      for (GameObject part : built) {
        if (!insideOf(o, part)) continue;
        cityMeshes.insert(r->mesh.get());
        cityMaterials.insert(r->sharedMaterial());
      }
    }
  });
  EXPECT_LT(triangles, triangleBudget) << "with the car, the pickups and the traffic";
  EXPECT_LE(cityMeshes.size(), 6u);
  EXPECT_LE(cityMaterials.size(), 20u);
}

TEST(CityDrivingOptions, TheOptionsSetTheCarsSteeringAndWhichButtonsShow) {
  struct Case {
    ControlMode mode;
    float sensitivity;
    SteeringSource source;
    float gain;
  };
  const Case cases[] = {
      {ControlMode::TOUCH, 0.5f, SteeringSource::Controls, 1.0f},
      {ControlMode::TOUCH, 1.0f, SteeringSource::Controls, 2.0f},
      {ControlMode::TILT, 0.5f, SteeringSource::Tilt, 1.0f},
      {ControlMode::TILT, 0.25f, SteeringSource::Tilt, 0.5f},
      {ControlMode::TILT, 1.0f, SteeringSource::Tilt, 2.0f},
      {ControlMode::TILT, 0.0f, SteeringSource::Tilt, 0.0f},
      {ControlMode::TILT, 3.0f, SteeringSource::Tilt, 2.0f},  // past the slider's end
      {ControlMode::TILT, -1.0f, SteeringSource::Tilt, 0.0f},
      {ControlMode::TILT, NAN, SteeringSource::Tilt, 1.0f},  // a damaged setting: neutral
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.mode == ControlMode::TILT ? "TILT " : "TOUCH ") + std::to_string(c.sensitivity));
    CityRun city(c.mode, c.sensitivity);
    // Without a known touch screen the driving buttons stay hidden in both modes, and the checks
    // below could not tell the modes apart.
    city.input.reportTouchScreen();
    city.frames(1);
    const VehicleController& car = city.car();
    EXPECT_EQ(car.steeringSource, c.source);
    EXPECT_FLOAT_EQ(car.tiltSensitivity, c.gain);
    // Tilting replaces the two steering buttons, while the pedals and the handbrake stay on screen
    // in both modes.
    const bool touch = c.mode == ControlMode::TOUCH;
    const struct {
      const char* name;
      const Ref<DrivingButton>& held;
      bool shown;
    } buttons[] = {{"Button_SteerLeft", car.steerLeftButton, touch},
                   {"Button_SteerRight", car.steerRightButton, touch},
                   {"Button_Throttle", car.throttleButton, true},
                   {"Button_Brake", car.brakeButton, true},
                   {"Button_Handbrake", car.handbrakeButton, true}};
    for (const auto& b : buttons) {
      ASSERT_TRUE(b.held) << b.name;
      // Checks the wiring as well: a left button bound to the right one's object would otherwise
      // pass unnoticed.
      EXPECT_EQ(b.held.gameObject().name(), b.name);
      EXPECT_EQ(b.held.gameObject().activeSelf(), b.shown) << b.name;
    }
  }
}

TEST(CityDrivingOptions, TheButtonsShowWhereATouchIsKnownAndTheOpeningLabelNamesTheControls) {
  // Screen means that the device reports a touch screen before the first frame. Finger means that
  // nothing is reported and the first touch itself reveals it.
  enum class Touch { None, Screen, Finger };
  struct Case {
    const char* what;
    ControlMode mode;
    Touch touch;
    bool controller;
    bool steering, pedals;
    const char* prompt;
  };
  const char* keys = "ARROWS OR WASD TO DRIVE, SPACE FOR THE HANDBRAKE, C FOR THE CAMERA";
  const char* pad = "LEFT STICK TO STEER, TRIGGERS TO DRIVE, X FOR THE HANDBRAKE, Y FOR THE CAMERA";
  const char* own = "DRIFT FOR POINTS, GRAB COINS AND CLOCKS!";
  // The prompt follows the controller first, then touch, then the keyboard. A controller changes
  // the text but does not hide the buttons on a touch screen.
  const Case cases[] = {
      {"desktop", ControlMode::TOUCH, Touch::None, false, false, false, keys},
      {"touch screen reported", ControlMode::TOUCH, Touch::Screen, false, true, true, own},
      {"first finger mid-race", ControlMode::TOUCH, Touch::Finger, false, true, true, own},
      {"tilting with a finger seen", ControlMode::TILT, Touch::Finger, false, false, true, own},
      {"controller on a desktop", ControlMode::TOUCH, Touch::None, true, false, false, pad},
      {"controller on a touch screen", ControlMode::TOUCH, Touch::Screen, true, true, true, pad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CityRun city(c.mode);
    if (c.touch == Touch::Screen) city.input.reportTouchScreen();
    if (c.controller) city.input.controllerSeen();
    // Three frames pass before a finger comes down, so that case starts as a desktop race and has
    // to switch while running.
    city.frames(3);
    if (c.touch == Touch::Finger) {
      // Away from every button: only that a finger came counts.
      city.input.touch(0, TouchPhase::Began, {640.0f, 500.0f});
      city.frames(2);
    }
    for (const char* name : {"Button_SteerLeft", "Button_SteerRight"}) {
      // A button counts as shown when find() returns it, so a hidden one must not be found.
      EXPECT_EQ(GameObject::find(name) ? true : false, c.steering) << name;
    }
    for (const char* name : {"Button_Throttle", "Button_Brake", "Button_Handbrake"}) {
      EXPECT_EQ(GameObject::find(name) ? true : false, c.pedals) << name;
    }
    const Label* tutorial = GameObject::find("Label_Tutorial").getComponent<Label>().get();
    ASSERT_TRUE(tutorial);
    // Read after the touch, so the text must have changed along with the buttons.
    EXPECT_EQ(tutorial->text, c.prompt);
  }
}

}  // namespace
}  // namespace cd::test
