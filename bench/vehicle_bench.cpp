// Cost of a physics step of the proving ground with 12 cars and 400 static boxes: stepped
// through the engine (behaviours, contact callbacks, the vehicle package on Bullet) and, in
// the same run, the same world in Bullet alone with its own ray-cast vehicles. Also counts
// heap allocations per step once the world has settled (ours and Bullet's). Run by hand;
// compare within one run.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../tests/support/counting_new.h"
#include "engine/core/runtime.h"
#include "engine/physics/system.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle.h"
#include "scenes/car_builder.h"
#include "scenes/car_templates.h"
#include "scenes/scene_builders.h"

namespace {

// Bullet aligns within the blocks it is given.
void* bulletAlloc(std::size_t size) { return cd::test::countedAllocate(size, 0); }
void bulletFree(void* p) { std::free(p); }

}  // namespace

namespace {

using namespace cd;

constexpr int carCount = 12;
constexpr int buildingCount = 400;
constexpr float step = VehicleController::physicsStep;
constexpr int settleSteps = 300;
// A fixed count, so every run times the same stretch of driving: left to the timer, a faster
// build would drive further, into other situations.
constexpr int timedSteps = 3000;

float buildingX(int i) { return -190.0f + 19.0f * static_cast<float>(i % 20); }
float buildingZ(int i) { return 100.0f + 4.5f * static_cast<float>(i / 20); }
// Far enough apart that their circles never meet, clear of the ramp, the wall and the buildings.
Vector3 carStart(int i) {
  return {-150.0f + 60.0f * static_cast<float>(i % 6), 0.0f, -130.0f + 70.0f * static_cast<float>(i / 6)};
}
// Each car circles on part throttle, so the tyres work in every step and it stays on the ground.
constexpr float circleSteer = 0.6f;

/// The proving ground, 12 cars and 400 static boxes, through the engine.
struct EngineWorld {
  engine::Runtime runtime;
  engine::PhysicsSystem physics;
  std::vector<VehicleController*> cars;

  EngineWorld() {
    Time::setFixedDeltaTime(step);
    scenes::registerCarTemplates();
    scenes::buildProvingGround();
    for (int i = 0; i < buildingCount; ++i) {
      GameObject b = GameObject::create("Building" + std::to_string(i));
      b.setPosition({buildingX(i), 5.0f, buildingZ(i)});
      b.addComponent<BoxCollider>(Vector3{8.0f, 10.0f, 3.0f});
    }
    cars.push_back(GameObject::find("Car").getComponent<VehicleController>().get());
    for (int i = 1; i < carCount; ++i) {
      GameObject car = scenes::buildCar(Color::white());
      car.setPosition(carStart(i));
      cars.push_back(car.getComponent<VehicleController>().get());
    }
    cars.front()->gameObject().setPosition(carStart(0));
    for (VehicleController* c : cars) c->hasDriver = false;
  }

  double meanSpeed() const {
    double sum = 0.0;
    for (const VehicleController* c : cars) sum += c->speed();
    return sum / static_cast<double>(cars.size());
  }

  void stepOnce() {
    for (VehicleController* c : cars) c->command = {.throttle = 0.3f, .steer = circleSteer};
    runtime.step(step);
  }
};

/// The same world in Bullet alone: a ground, the ramp, wall and boxes, 400 buildings and 12
/// cars on Bullet's ray-cast vehicle.
struct BulletWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  btTriangleMesh groundMesh;

  btRigidBody* body(btCollisionShape* shape, float mass, const btTransform& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(at));
    bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  btCollisionShape* box(btVector3 half) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    return shapes.back().get();
  }

  BulletWorld() {
    world.setGravity({0, -9.81f, 0});
    // Springs and dampers near our car's: its stiffness is per kilogram of chassis.
    tuning.m_suspensionStiffness = 40.0f;
    tuning.m_suspensionCompression = 3.8f;
    tuning.m_suspensionDamping = 6.3f;
    tuning.m_maxSuspensionTravelCm = 15.0f;
    groundMesh.addTriangle({-200, 0, -200}, {-200, 0, 200}, {200, 0, 200});
    groundMesh.addTriangle({-200, 0, -200}, {200, 0, 200}, {200, 0, -200});
    shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(&groundMesh, true));
    body(shapes.back().get(), 0.0f, btTransform::getIdentity());
    body(box({4, 0.5f, 20}), 0.0f, btTransform(btQuaternion(btVector3(1, 0, 0), 0.0996f), {30, 1.5f, 60}));
    body(box({0.5f, 1.5f, 30}), 0.0f, btTransform(btQuaternion::getIdentity(), {-40, 1.5f, 40}));
    for (int i = 0; i < 4; ++i) {
      const float z = 20.0f + 6.0f * static_cast<float>(i);
      body(box({0.5f, 0.5f, 0.5f}), 0.0f, btTransform(btQuaternion::getIdentity(), {-20, 0.5f, z}));
      body(box({0.5f, 0.5f, 0.5f}), 40.0f, btTransform(btQuaternion::getIdentity(), {-25, 0.5f, z}));
    }
    for (int i = 0; i < buildingCount; ++i) {
      body(box({4, 5, 1.5f}), 0.0f, btTransform(btQuaternion::getIdentity(), {buildingX(i), 5, buildingZ(i)}));
    }
    btCollisionShape* chassis = box({0.85f, 0.3f, 2.0f});
    for (int i = 0; i < carCount; ++i) {
      const Vector3 p = carStart(i);
      btRigidBody* car = body(chassis, 1200.0f, btTransform(btQuaternion::getIdentity(), {p.x, 0.75f, p.z}));
      car->setActivationState(DISABLE_DEACTIVATION);
      vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, car, &raycaster));
      btRaycastVehicle& v = *vehicles.back();
      v.setCoordinateSystem(0, 1, 2);
      for (int w = 0; w < 4; ++w) {
        const btVector3 mount(w % 2 == 0 ? -0.75f : 0.75f, -0.33f, w < 2 ? 1.35f : -1.2f);
        v.addWheel(mount, {0, -1, 0}, {-1, 0, 0}, 0.15f, 0.32f, tuning, w < 2);
      }
      world.addAction(&v);
    }
  }

  ~BulletWorld() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  double meanSpeed() const {
    double sum = 0.0;
    for (const auto& v : vehicles) sum += v->getRigidBody()->getLinearVelocity().length();
    return sum / static_cast<double>(vehicles.size());
  }

  void stepOnce() {
    for (auto& vehicle : vehicles) {
      btRaycastVehicle& v = *vehicle;
      v.setSteeringValue(0.35f * circleSteer, 0);
      v.setSteeringValue(0.35f * circleSteer, 1);
      v.applyEngineForce(1500.0f, 2);
      v.applyEngineForce(1500.0f, 3);
    }
    world.stepSimulation(step, 0);
  }
};

template <class World>
void measure(benchmark::State& state, World& w) {
  for (int i = 0; i < settleSteps; ++i) w.stepOnce();
  constexpr int counted = 200;
  long made = 0;
  {
    test::AllocationCount count;
    for (int i = 0; i < counted; ++i) w.stepOnce();
    made = count.count();
  }
  const double perStep = static_cast<double>(made) / counted;
  for (auto _ : state) w.stepOnce();
  state.counters["allocs_per_step"] = perStep;
  // The cars are driving, not parked or fallen off the world.
  state.counters["mean_speed"] = w.meanSpeed();
}

void BM_ProvingGroundThroughTheEngine(benchmark::State& state) {
  EngineWorld w;
  measure(state, w);
}
BENCHMARK(BM_ProvingGroundThroughTheEngine)->Unit(benchmark::kMicrosecond)->Iterations(timedSteps);

void BM_ProvingGroundInBulletAlone(benchmark::State& state) {
  BulletWorld w;
  measure(state, w);
}
BENCHMARK(BM_ProvingGroundInBulletAlone)->Unit(benchmark::kMicrosecond)->Iterations(timedSteps);

}  // namespace

int main(int argc, char** argv) {
  btAlignedAllocSetCustom(bulletAlloc, bulletFree);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
