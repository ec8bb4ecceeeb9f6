// Cost of the render system's visibility pass headless, and heap allocations in it: boxes
// on a grid around the main camera, about a quarter of them in its view. Run by hand (tools/bench.sh); compare
// sizes within one run. Global operator new is replaced for this program to count
// allocations, only while a measured loop runs.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "../tests/support/counting_new.h"
#include "engine/core/runtime.h"
#include "engine/render/system.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace {

using namespace cd;

class Watcher : public Behaviour {
 public:
  int changes = 0;
  void onBecameVisible() override { ++changes; }
  void onBecameInvisible() override { ++changes; }
};

/// A camera 2 m above the origin looking along +z and n boxes 4 m apart on the ground, as
/// many behind it as ahead; every other one has a behaviour that hears of its changes.
Camera& populate(int n, bool withRenderers) {
  GameObject eye = GameObject::create("Camera");
  eye.setTag("MainCamera");
  eye.setPosition({0, 2, 0});
  Camera& camera = eye.addComponent<Camera>();
  camera.farClipPlane = 10000.0f;
  const auto mesh = Mesh::box();
  const auto paint = std::make_shared<Material>();
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<float>(n)));
  for (int i = 0; i < n; ++i) {
    GameObject o = GameObject::create("Box" + std::to_string(i));
    o.setPosition({static_cast<float>(i % side - side / 2) * 4.0f, 0, static_cast<float>(i / side - side / 2) * 4.0f});
    if (withRenderers) o.addComponent<MeshRenderer>(mesh, paint);
    if (i % 2 == 0) o.addComponent<Watcher>();
  }
  return camera;
}

/// Counts allocations over the measured loop and fails the run if there are any.
template <class Step>
void measure(benchmark::State& state, Step step) {
  long made = 0;
  {
    test::AllocationCount count;
    for (auto _ : state) step();
    made = count.count();
  }
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
  if (made != 0) state.SkipWithError("the measured loop allocated");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

/// The pass alone over a still scene: no renderer changes, so no calls.
void BM_VisibilityPass(benchmark::State& state) {
  engine::Runtime runtime;
  engine::RenderSystem render;
  populate(static_cast<int>(state.range(0)), true);
  runtime.step(1.0f / 60.0f);
  measure(state, [&render] { render.present(); });
}
BENCHMARK(BM_VisibilityPass)->Arg(1000)->Arg(10000);

/// The pass when the camera turns round every frame: the boxes in view leave it, those
/// behind come in, and their behaviours are told.
void BM_VisibilityPassEveryoneChanging(benchmark::State& state) {
  engine::Runtime runtime;
  engine::RenderSystem render;
  Camera& camera = populate(static_cast<int>(state.range(0)), true);
  GameObject eye = camera.gameObject();
  float yaw = 0.0f;
  measure(state, [&] {
    yaw = 180.0f - yaw;
    eye.setRotation(Quaternion::euler(0, yaw, 0));
    render.present();
  });
}
BENCHMARK(BM_VisibilityPassEveryoneChanging)->Arg(1000)->Arg(10000);

/// Whole frames of the same objects with and without renderers and the render system.
void BM_Frame(benchmark::State& state) {
  engine::Runtime runtime;
  const bool renderers = state.range(1) != 0;
  std::unique_ptr<engine::RenderSystem> render;
  if (renderers) render = std::make_unique<engine::RenderSystem>();
  populate(static_cast<int>(state.range(0)), renderers);
  runtime.step(1.0f / 60.0f);
  measure(state, [&runtime] { runtime.step(1.0f / 60.0f); });
  state.SetLabel(renderers ? "with renderers" : "without renderers");
}
BENCHMARK(BM_Frame)->ArgsProduct({{1000, 10000}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
