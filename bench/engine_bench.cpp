// Frame cost of the engine core headless: behaviours stepped, routines resumed, objects
// found by name, and a frame with the audio and UI systems in it. Run by hand (make bench);
// compare sizes within one run.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

using namespace cd;

class Spinner : public Behaviour {
 public:
  float angle = 0.0f;
  void update() override { angle += 90.0f * Time::deltaTime(); }
};

class Waiter : public Behaviour {
 public:
  void start() override { startRoutine(loop()); }
  Routine loop() {
    for (;;) co_await WaitSeconds{0.05f};
  }
};

void populate(int objects, bool withAudio = false) {
  for (int i = 0; i < objects; ++i) {
    GameObject o = GameObject::create("object" + std::to_string(i));
    o.addComponent<Spinner>();
    if (i % 4 == 0) o.addComponent<Waiter>();
    if (!withAudio) continue;
    AudioSource& source = o.addComponent<AudioSource>();
    source.loop = true;
    source.clipLength = 10.0f;
    source.play();
  }
}

void BM_Frame(benchmark::State& state) {
  engine::Runtime runtime;
  populate(static_cast<int>(state.range(0)));
  runtime.step(1.0f / 60.0f);
  for (auto _ : state) runtime.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(1000)->Arg(10000);

/// The frame of BM_Frame with input, UI and audio systems and a menu's worth of buttons;
/// the second argument gives every object a playing audio source. The cost of the sources
/// should be small next to that of the objects' behaviours.
void BM_FrameWithSystems(benchmark::State& state) {
  engine::Runtime runtime;
  engine::InputState input;
  engine::UiSystem ui;
  engine::AudioSystem audio;
  const bool sources = state.range(1) != 0;
  populate(static_cast<int>(state.range(0)), sources);
  for (int i = 0; i < 20; ++i) GameObject::create("Button_" + std::to_string(i)).addComponent<Button>();
  runtime.step(1.0f / 60.0f);
  for (auto _ : state) runtime.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(sources ? "with audio sources" : "without audio sources");
}
BENCHMARK(BM_FrameWithSystems)->ArgsProduct({{100, 1000, 10000}, {0, 1}});

void BM_FindByName(benchmark::State& state) {
  engine::Runtime runtime;
  const int objects = static_cast<int>(state.range(0));
  populate(objects);
  const std::string last = "object" + std::to_string(objects - 1);
  for (auto _ : state) benchmark::DoNotOptimize(GameObject::find(last));
}
BENCHMARK(BM_FindByName)->Arg(100)->Arg(1000)->Arg(10000);

void BM_CreateAndDestroy(benchmark::State& state) {
  engine::Runtime runtime;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) GameObject::destroy(GameObject::create("temp"));
    runtime.step(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_CreateAndDestroy);

}  // namespace

BENCHMARK_MAIN();
