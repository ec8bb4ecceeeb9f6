// Whole frames of a race in progress in the city, drawn offscreen with OpenGL at 1280x720, the
// car on autopilot: the game's step, the renderer's passes, the kept copy and the swap. On Mesa's
// software renderer this is the frame time a player without a GPU gets. Reports each frame's
// median and 95th percentile, and what the renderer drew; the same frames headless
// (drawn:0) show what of it is the game's own. Drawn runs go on 2 rasteriser threads and on as
// many as the machine has (lp_threads:0); Mesa reads LP_NUM_THREADS when a context is made, and
// the lp_threads counter says how many it started. Drawn at High throughout: Auto would change
// level within the timed frames. Run by hand (tools/bench.sh).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/system.h"
#include "engine/ui/system.h"
#include "scenes/scenes.h"

namespace {

using namespace cd;

/// The race's start and the car getting under way, before the timed frames.
constexpr int leadInFrames = 120;
/// Ten seconds of the race: long enough for steady percentiles, well short of its end.
constexpr int timedFrames = 600;

int rasteriserThreads() {
  int threads = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0) ++threads;
  }
  return threads;
}

void BM_CityRaceFrame(benchmark::State& state) {
  const bool drawn = state.range(0) != 0;
  if (const auto threads = state.range(1); threads > 0) {
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  } else {
    unsetenv("LP_NUM_THREADS");
  }
  Graphics::setQuality(GraphicsQuality::High);
  engine::RuntimeConfig config;
  config.headless = false;
  config.seed = 7;
  engine::Runtime runtime(config);
  runtime.setLogSink([](LogLevel, std::string_view) {});
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  app::Autopilot autopilot(runtime, input);
  engine::UiSystem ui;
  engine::AudioSystem audio;
  engine::GlContextOptions window;
  window.offscreen = true;
  window.vsync = false;
  std::string error;
  std::unique_ptr<engine::GlDisplay> display;
  if (drawn) {
    display = engine::GlDisplay::open(render, window, error);
    if (!display) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.counters["lp_threads"] = rasteriserThreads();
  }
  scenes::registerAll();
  runtime.start("city");
  for (int i = 0; i < leadInFrames; ++i) runtime.step(1.0f / 60.0f);

  std::vector<double> frames;
  frames.reserve(timedFrames);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    runtime.step(1.0f / 60.0f);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
  }
  std::sort(frames.begin(), frames.end());
  const auto at = [&frames](double q) {
    return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  if (display) {
    state.counters["draws"] = display->renderer().lastFrame().draws;
    state.counters["triangles"] = display->renderer().lastFrame().triangles;
  }
}
BENCHMARK(BM_CityRaceFrame)
    ->ArgNames({"drawn", "lp_threads"})
    ->Args({0, 0})
    ->Args({1, 2})
    ->Args({1, 0})
    ->Iterations(timedFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
