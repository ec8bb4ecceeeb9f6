// What sound costs at start-up: every clip synthesised, and the null driver's device opened
// with its clips uploaded. Run by hand (make bench).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/audio/clips.h"
#include "engine/audio/openal_device.h"

namespace {

void BM_SynthesiseEveryClip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(cd::engine::synthesiseClips());
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

void BM_OpenTheNullDevice(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  for (auto _ : state) {
    auto device = cd::engine::OpenAlDevice::open();
    if (!device) state.SkipWithError("OpenAL Soft's null driver did not open");
    benchmark::DoNotOptimize(device);
  }
}
BENCHMARK(BM_OpenTheNullDevice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
