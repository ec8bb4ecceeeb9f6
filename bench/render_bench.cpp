// Cost of the render system's visibility pass headless, and heap allocations in it: boxes
// on a grid around the main camera, about a quarter of them in its view. Run by hand (tools/bench.sh); compare
// sizes within one run. Global operator new is replaced for this program to count
// allocations, only while a measured loop runs.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/render_system.h"
#include "engine/runtime.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size, std::size_t alignment) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, static_cast<std::size_t>(a));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(size, a, t);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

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
  allocations.store(0);
  counting.store(true);
  for (auto _ : state) step();
  counting.store(false);
  const long made = allocations.load();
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
