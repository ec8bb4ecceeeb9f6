// Whole frames of the city drawn offscreen with OpenGL at 1280x720, the car on autopilot:
// the game's step, the renderer's two passes, the kept copy and the swap. On Mesa's software
// renderer this is the frame time a player without a GPU gets. Reports each frame's median
// and 95th percentile, and what the renderer drew; the same frames headless (argument 0) show
// what of it is the game's own. Run by hand (tools/bench.sh).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

void BM_CityFrameOffscreen(benchmark::State& state) {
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
  if (state.range(0) != 0) {
    display = engine::GlDisplay::open(render, window, error);
    if (!display) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  scenes::registerAll();
  runtime.start("city");
  // Past the race's start, with the car under way.
  for (int i = 0; i < 120; ++i) runtime.step(1.0f / 60.0f);

  std::vector<double> frames;
  frames.reserve(100000);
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
BENCHMARK(BM_CityFrameOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
