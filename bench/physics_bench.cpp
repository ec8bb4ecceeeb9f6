// The physics step through the engine (behaviours pushing the cars, the world synced,
// stepped and written back, callbacks raised) against the same city stepped by Bullet
// alone, in one run: a ground, 400 static blocks and 12 box cars driving among them.
// Prints both per step, their ratio, and the engine's heap allocations per step.
// Run by hand: build/bench/physics_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/counting_new.h"
#include "common/physics_reference_city.h"
#include "engine/core/runtime.h"
#include "engine/physics/system.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "ratio_reporter.h"

namespace {

using namespace cd;

constexpr float force = 6000.0f;   // newtons forward
constexpr float torque = 2500.0f;  // newton metres about up
constexpr float friction = 0.3f;
constexpr float drag = 0.3f;
constexpr float angularDrag = 0.5f;
constexpr int warmUpSteps = 250;

std::vector<engine::ReferenceCity::Block> blocks() {
  std::vector<engine::ReferenceCity::Block> b{{{0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f}}};
  for (int i = 0; i < 400; ++i) {
    b.push_back({{-142.5f + 15.0f * static_cast<float>(i % 20), 5.0f, -142.5f + 15.0f * static_cast<float>(i / 20)},
                 {6.0f, 10.0f, 6.0f}});
  }
  return b;
}

std::vector<engine::ReferenceCity::Car> cars() {
  std::vector<engine::ReferenceCity::Car> c;
  for (int i = 0; i < 12; ++i) {
    // In the streets between the blocks, heading every way.
    c.push_back({{-135.0f + 22.5f * static_cast<float>(i), 0.6f, -135.0f + 15.0f * static_cast<float>(i % 3)},
                 90.0f * static_cast<float>(i % 4),
                 {2.0f, 1.2f, 4.4f},
                 1200.0f});
  }
  return c;
}

class Driver : public Behaviour {
 public:
  void start() override { body_ = gameObject().getComponent<Rigidbody>(); }
  void fixedUpdate() override {
    body_->addForce(gameObject().forward() * force);
    body_->addTorque(gameObject().up() * torque);
  }
  void onCollisionEnter(const Collision&) override { ++contacts; }
  void onCollisionStay(const Collision&) override { ++contacts; }
  long contacts = 0;

 private:
  Ref<Rigidbody> body_;
};

void buildEngineCity() {
  for (const auto& b : blocks()) {
    GameObject o = GameObject::create("Block");
    o.setPosition(b.centre);
    o.addComponent<BoxCollider>(b.size).setMaterial({friction, 0.0f});
  }
  for (const auto& c : cars()) {
    GameObject o = GameObject::create("Car");
    o.setPosition(c.position);
    o.setRotation(Quaternion::euler(0.0f, c.headingDegrees, 0.0f));
    o.addComponent<BoxCollider>(c.size).setMaterial({friction, 0.0f});
    Rigidbody& rb = o.addComponent<Rigidbody>(c.mass);
    rb.setDrag(drag);
    rb.setAngularDrag(angularDrag);
    o.addComponent<Driver>();
  }
}

void BM_PhysicsStepThroughTheEngine(benchmark::State& state) {
  engine::Runtime runtime;
  engine::PhysicsSystem physics;
  buildEngineCity();
  const float dt = Time::fixedDeltaTime();
  for (int i = 0; i < warmUpSteps; ++i) runtime.step(dt);
  long allocations = 0;
  {
    test::AllocationCount count;
    for (auto _ : state) runtime.step(dt);  // one physics step a frame
    allocations = count.count();
  }
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepThroughTheEngine)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepBulletAlone(benchmark::State& state) {
  engine::ReferenceCity city(blocks(), cars(), {friction, drag, angularDrag});
  const float dt = 0.02f;
  for (int i = 0; i < warmUpSteps; ++i) city.step(dt, force, torque);
  for (auto _ : state) city.step(dt, force, torque);
}
BENCHMARK(BM_PhysicsStepBulletAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  cd::bench::RatioReporter reporter(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("engine / Bullet alone, per step", "BM_PhysicsStepThroughTheEngine", "BM_PhysicsStepBulletAlone",
                      "1.2x at most");
  benchmark::Shutdown();
  return 0;
}
