// Cost of one physics step of the vehicle models for one car: the four wheels' tyres and
// spin sub-steps with drivetrain and steering, and the car in the plane around them. Run
// by hand (tools/bench.sh build); compare within one run.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "engine/vehicle/plane_car.h"
#include "engine/vehicle/vehicle_model.h"

namespace {

using namespace cd::engine::vehicle;

constexpr float step = 0.02f;

/// Four sliding contacts as in a 25 degree drift at 14 m/s with full throttle: every tyre
/// past its peak, the rear ones spinning, the costliest case for the spin sub-steps.
void BM_VehicleModelStep(benchmark::State& state) {
  VehicleSettings settings;
  settings.wheelSubsteps = static_cast<int>(state.range(0));
  VehicleModel model(settings);
  const float slide = 25.0f * cd::math::deg2Rad;
  const float forward = 14.0f * std::cos(slide);
  const float lateral = -14.0f * std::sin(slide);
  std::array<WheelContact, wheelCount> contacts{};
  for (std::size_t i = 0; i < wheelCount; ++i) {
    contacts[i] = {true, {forward, lateral, i < 2 ? 3200.0f : 2700.0f, 1.0f}};
  }
  const DriverInput input{1.0f, 0.0f, 0.0f, -0.6f};
  for (auto _ : state) {
    model.control(step, input, {forward, lateral, 0.6f});
    benchmark::DoNotOptimize(model.stepWheels(step, contacts));
  }
}
BENCHMARK(BM_VehicleModelStep)->Arg(8)->Arg(10)->Arg(20);

/// The whole car in the plane, circling at part throttle.
void BM_PlaneCarStep(benchmark::State& state) {
  PlaneCar car;
  const DriverInput cruise{0.5f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 200; ++i) car.step(step, cruise);
  const DriverInput circle{0.3f, 0.0f, 0.0f, 0.5f};
  for (auto _ : state) car.step(step, circle);
}
BENCHMARK(BM_PlaneCarStep);

}  // namespace

BENCHMARK_MAIN();
