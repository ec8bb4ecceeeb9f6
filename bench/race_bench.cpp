// A race as the game runs it headless: the city with its traffic, the autopilot driving the
// player's car through its controls, the runtime and every system as the app builds them.
// Each runs with the autopilot's two drives: /0 round the start plaza, /1 through the city to
// the pickups.
// - BM_Race: whole races of 60 s at the game's frame time, as simulated seconds per wall
//   second (goal: 300x at least), and heap allocations per frame once the race is under way.
// - BM_RaceStepThroughTheEngine / BM_RaceStepInBulletAlone: one physics step of the race's
//   world through the engine (behaviours, the vehicle package, sync, callbacks), and the same
//   world mirrored in plain Bullet once it has settled: every collision object (sharing the
//   engine's shapes) and each car on Bullet's ray-cast vehicle, with the wheels at the same
//   mounts and replaying the commands the engine's cars were given. Prints their ratio (goal:
//   1.2x at most) and the engine's allocations per step.
// Run by hand: build/bench/race_bench

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../tests/support/counting_new.h"
#include "app/autopilot/autopilot.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/proxies.h"
#include "engine/physics/scene.h"
#include "engine/physics/system.h"
#include "engine/physics/world.h"
#include "engine/render/system.h"
#include "engine/ui/system.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "race/game_manager.h"
#include "race/traffic_mover.h"
#include "ratio_reporter.h"
#include "scenes/scenes.h"

namespace {

using namespace cd;

constexpr const char* raceScene = "city";
constexpr float frameTime = 1.0f / 60.0f;
constexpr float raceSeconds = GameManager::runSeconds;
constexpr float step = VehicleController::physicsStep;
constexpr int settleSteps = 150;
// A fixed count, so both worlds time the same stretch of driving from the same start.
constexpr int timedSteps = 1500;
constexpr int countedFrames = 300;

engine::RuntimeConfig headless() {
  engine::RuntimeConfig config;
  config.headless = true;
  config.seed = 1;
  return config;
}

app::AutopilotDrive driveOf(const benchmark::State& state) {
  return state.range(0) == 0 ? app::AutopilotDrive::Plaza : app::AutopilotDrive::City;
}

/// The runtime and the systems in the order the app adds them, in the race scene.
struct Game {
  engine::Runtime runtime{headless()};
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  app::Autopilot autopilot;
  engine::UiSystem ui;
  engine::AudioSystem audio;

  explicit Game(app::AutopilotDrive drive) : autopilot(runtime, input, drive) {
    scenes::registerAll();
    runtime.start(raceScene);
  }

  bool raceOver() const { return GameManager::gameState == GameManager::GameState::GAME_OVER; }
  void frame() { runtime.step(frameTime); }
};

void BM_Race(benchmark::State& state) {
  // A race that never ends is cut off at twice its length, and shows as races_over below 1.
  const int limit = static_cast<int>(2.0f * raceSeconds / frameTime);
  const int countFrom = static_cast<int>(raceSeconds / 2.0f / frameTime);
  double simulated = 0.0;
  double allocationsPerFrame = 0.0;
  double over = 0.0;
  for (auto _ : state) {
    Game game(driveOf(state));
    std::optional<test::AllocationCount> count;
    int frame = 0;
    // The race's state is the last race's until the race manager starts, in the first frame.
    for (; frame < limit && (frame == 0 || !game.raceOver()); ++frame) {
      if (frame == countFrom) count.emplace();
      game.frame();
      if (frame == countFrom + countedFrames - 1) {
        allocationsPerFrame = static_cast<double>(count->count()) / countedFrames;
        count.reset();
      }
    }
    simulated += static_cast<double>(frame) * frameTime;
    over += game.raceOver() ? 1.0 : 0.0;
  }
  state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["allocs_per_frame"] = allocationsPerFrame;
  state.counters["races_over"] = benchmark::Counter(over, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Race)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/// One car's command in one step as the engine's car was given it, with the angle its front
/// wheels were turned to.
struct Command {
  float throttle;
  float brake;
  float handbrake;
  float steerDegrees;
};

VehicleController* controllerOf(const btCollisionObject& o) {
  if (o.getUserIndex() != static_cast<int>(engine::ProxyKind::Body)) return nullptr;
  const auto* proxy = static_cast<const engine::BodyProxy*>(o.getUserPointer());
  if (!proxy || !proxy->component) return nullptr;
  return proxy->component->gameObject().getComponent<VehicleController>().get();
}

/// The race's world stepped through the engine, one physics step a frame; only the physics
/// system and the autopilot, so a frame is a physics step, the behaviours' frame work and the
/// autopilot's look ahead, nothing drawn. Two built alike are alike: the same seed, the same steps.
struct EngineRace {
  engine::Runtime runtime{headless()};
  engine::PhysicsSystem physics;
  engine::InputState input;
  app::Autopilot autopilot;
  std::vector<VehicleController*> cars;  // in the order of their bodies in the Bullet world

  explicit EngineRace(app::AutopilotDrive drive) : autopilot(runtime, input, drive) {
    scenes::registerAll();
    runtime.start(raceScene);
    for (int i = 0; i < settleSteps; ++i) stepOnce();
    btCollisionObjectArray& all = bullet().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      if (VehicleController* c = controllerOf(*all[i])) cars.push_back(c);
    }
  }

  btDiscreteDynamicsWorld& bullet() { return physics.scene()->bulletWorld(); }

  void stepOnce() { runtime.step(step); }

  void recordCommands(std::vector<Command>& commands) const {
    for (const VehicleController* c : cars) {
      commands.push_back({c->command.throttle, c->command.brake, c->command.handbrake, c->steerAngle()});
    }
  }

  double meanSpeed() const {
    double sum = 0.0;
    for (const VehicleController* c : cars) sum += c->speed();
    return cars.empty() ? 0.0 : sum / static_cast<double>(cars.size());
  }
};

/// The commands of the timed steps through the engine, cars.size() a step, for Bullet to replay;
/// one list for each drive.
std::array<std::vector<Command>, 2> recorded;

/// A settled engine world in plain Bullet; the engine world must stay as it is while this
/// lives, since the shapes are its own.
struct BulletRace {
  engine::BulletWorld bullet;
  btDefaultVehicleRaycaster raycaster{&bullet.world()};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  struct Car {
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool traffic;
  };
  std::vector<Car> cars;
  const std::vector<Command>& commands;
  std::size_t next = 0;  // the first command of the next step

  BulletRace(EngineRace& engine, const std::vector<Command>& replayed) : commands(replayed) {
    // Springs and dampers near our cars': Bullet's stiffness is per kilogram of chassis.
    tuning.m_suspensionStiffness = 40.0f;
    tuning.m_suspensionCompression = 3.8f;
    tuning.m_suspensionDamping = 6.3f;
    btCollisionObjectArray& all = engine.bullet().getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
      const btCollisionObject& from = *all[i];
      const btBroadphaseProxy* handle = from.getBroadphaseHandle();
      const int group = handle ? handle->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
      const int mask = handle ? handle->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
      const btRigidBody* body = btRigidBody::upcast(&from);
      if (!body) {
        // A static body: Bullet's vehicles stand only on rigid bodies.
        auto o = std::make_unique<btRigidBody>(0.0f, nullptr, const_cast<btCollisionShape*>(from.getCollisionShape()));
        copyCommon(from, *o);
        bullet.world().addRigidBody(o.get(), group, mask);
        objects.push_back(std::move(o));
        continue;
      }
      btRigidBody& copy = mirror(*body);
      bullet.world().addRigidBody(&copy, group, mask);
      if (VehicleController* c = controllerOf(from)) addCar(*c, copy);
    }
  }

  double meanSpeed() const {
    double sum = 0.0;
    for (const Car& c : cars) sum += c.vehicle->getRigidBody()->getLinearVelocity().length();
    return cars.empty() ? 0.0 : sum / static_cast<double>(cars.size());
  }

  ~BulletRace() {
    for (Car& c : cars) bullet.world().removeAction(c.vehicle.get());
    for (auto& o : objects) bullet.world().removeCollisionObject(o.get());
  }

  static void copyCommon(const btCollisionObject& from, btCollisionObject& to) {
    to.setCollisionShape(const_cast<btCollisionShape*>(from.getCollisionShape()));
    to.setWorldTransform(from.getWorldTransform());
    to.setFriction(from.getFriction());
    to.setRollingFriction(from.getRollingFriction());
    to.setRestitution(from.getRestitution());
    // The engine's material callback mixes the two sides' materials: Bullet's own mix here.
    to.setCollisionFlags(from.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  }

  btRigidBody& mirror(const btRigidBody& from) {
    const float inverseMass = from.getInvMass();
    const btVector3 inverseInertia = from.getInvInertiaDiagLocal();
    auto inverse = [](btScalar x) { return x > 0.0f ? 1.0f / x : 0.0f; };
    const btVector3 inertia(inverse(inverseInertia.x()), inverse(inverseInertia.y()), inverse(inverseInertia.z()));
    btRigidBody::btRigidBodyConstructionInfo info(inverse(inverseMass), nullptr,
                                                  const_cast<btCollisionShape*>(from.getCollisionShape()), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    copyCommon(from, *body);
    body->setInterpolationWorldTransform(from.getWorldTransform());
    body->setLinearVelocity(from.getLinearVelocity());
    body->setAngularVelocity(from.getAngularVelocity());
    body->setDamping(from.getLinearDamping(), from.getAngularDamping());
    body->setSleepingThresholds(from.getLinearSleepingThreshold(), from.getAngularSleepingThreshold());
    body->setFlags(from.getFlags());
    body->setGravity(from.getGravity());
    body->forceActivationState(from.getActivationState());
    btRigidBody& made = *body;
    objects.push_back(std::move(body));
    return made;
  }

  void addCar(const VehicleController& c, btRigidBody& chassis) {
    chassis.setActivationState(DISABLE_DEACTIVATION);
    const bool traffic = c.gameObject().getComponent<TrafficMover>().alive();
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, &raycaster);
    vehicle->setCoordinateSystem(0, 1, 2);
    const btTransform toChassis = chassis.getWorldTransform().inverse();
    constexpr std::array places{WheelPlace::FrontLeft, WheelPlace::FrontRight, WheelPlace::RearLeft,
                                WheelPlace::RearRight};
    for (WheelPlace place : places) {
      const Wheel* w = c.wheel(place);
      if (!w) continue;
      const Vector3 m = w->gameObject().position();
      btRaycastVehicle::btVehicleTuning t = tuning;
      t.m_maxSuspensionTravelCm = 100.0f * c.tuning.suspensionTravel;
      const bool front = place == WheelPlace::FrontLeft || place == WheelPlace::FrontRight;
      vehicle->addWheel(toChassis * btVector3(m.x, m.y, m.z), {0, -1, 0}, {-1, 0, 0}, c.tuning.suspensionTravel,
                        c.tuning.wheelRadius, t, front);
    }
    bullet.world().addAction(vehicle.get());
    cars.push_back({std::move(vehicle), traffic});
  }

  void stepOnce() {
    const bool replaying = next + cars.size() <= commands.size();
    for (std::size_t i = 0; i < cars.size(); ++i) {
      btRaycastVehicle& v = *cars[i].vehicle;
      const Command c = replaying ? commands[next + i] : Command{};
      for (int w = 0; w < v.getNumWheels(); ++w) {
        const bool front = v.getWheelInfo(w).m_bIsFrontWheel;
        v.setSteeringValue(front ? c.steerDegrees * SIMD_RADS_PER_DEG : 0.0f, w);
        v.applyEngineForce(front ? 0.0f : 3000.0f * c.throttle, w);
        v.setBrake(1500.0f * c.brake + (front ? 0.0f : 3000.0f * c.handbrake), w);
      }
      if (cars[i].traffic) {
        // What the traffic's mover does: a push forward while slow.
        btRigidBody& body = *v.getRigidBody();
        if (body.getLinearVelocity().length() < TrafficMover::pushBelowSpeed) {
          body.applyCentralForce(body.getWorldTransform().getBasis().getColumn(2) * TrafficMover::pushForce);
        }
      }
    }
    if (replaying) next += cars.size();
    bullet.step(step);
  }
};

void BM_RaceStepThroughTheEngine(benchmark::State& state) {
  EngineRace race(driveOf(state));
  std::vector<Command>& commands = recorded[static_cast<std::size_t>(state.range(0))];
  commands.clear();
  commands.reserve(race.cars.size() * timedSteps);
  long made = 0;
  {
    test::AllocationCount count;
    for (auto _ : state) {
      race.stepOnce();
      race.recordCommands(commands);
    }
    made = count.count();
  }
  state.counters["allocs_per_step"] = static_cast<double>(made) / static_cast<double>(state.iterations());
  state.counters["cars"] = static_cast<double>(race.cars.size());
  // The cars are driving, not parked or fallen off the world.
  state.counters["mean_speed"] = race.meanSpeed();
}
BENCHMARK(BM_RaceStepThroughTheEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(timedSteps);

/// Replays what the engine's run above recorded: run the two together.
void BM_RaceStepInBulletAlone(benchmark::State& state) {
  EngineRace settled(driveOf(state));
  BulletRace race(settled, recorded[static_cast<std::size_t>(state.range(0))]);
  for (auto _ : state) race.stepOnce();
  state.counters["cars"] = static_cast<double>(race.cars.size());
  state.counters["mean_speed"] = race.meanSpeed();
}
BENCHMARK(BM_RaceStepInBulletAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(timedSteps);

}  // namespace

int main(int argc, char** argv) {
  cd::bench::RatioReporter reporter(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string iterations = "/iterations:" + std::to_string(timedSteps);
  for (const char* drive : {"0", "1"}) {
    const std::string what = std::string("engine / Bullet alone, per physics step, ") +
                             (drive[0] == '0' ? "the plaza drive" : "the city drive");
    reporter.printRatio(what, "BM_RaceStepThroughTheEngine/" + std::string(drive) + iterations,
                        "BM_RaceStepInBulletAlone/" + std::string(drive) + iterations, "1.2x at most");
  }
  benchmark::Shutdown();
  return 0;
}
