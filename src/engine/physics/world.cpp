#include "engine/physics/world.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace cd::engine {

namespace {

/// Bullet's small blocks (the arrays of a pair's algorithm, say) come and go as pairs of
/// objects do. Freed ones wait on a list of their size, so a warm world never asks the heap
/// again; the heap behind them is operator new's, counted and checked like the engine's own.
/// Bullet runs on the main thread only, so the lists need no lock.
class BlockLists {
 public:
  /// Fills the lists before the first world steps: a pile of cars brings more pairs at once
  /// than any moment before it, and each new pair's blocks would otherwise come from the heap
  /// in the middle of a step. Like Bullet's own pools, the reserve is never given back.
  void reserve() {
    for (std::size_t list = 0; list < sizes.size(); ++list) {
      const std::size_t stride = header + sizes[list];
      auto* slab = static_cast<std::byte*>(::operator new(stride* reserved[list]));
      for (std::size_t i = 0; i < reserved[list]; ++i) {
        std::byte* block = slab + i * stride;
        std::memcpy(block, &heads_[list], sizeof heads_[list]);
        heads_[list] = block;
      }
    }
  }

  void* allocate(std::size_t size) {
    const std::size_t list = listFor(size);
    std::byte* block = nullptr;
    if (list < sizes.size() && heads_[list]) {
      block = heads_[list];
      std::memcpy(&heads_[list], block, sizeof heads_[list]);
    } else {
      block = static_cast<std::byte*>(::operator new(header + (list < sizes.size() ? sizes[list] : size)));
    }
    std::memcpy(block, &list, sizeof list);
    return block + header;
  }

  void release(void* memory) {
    if (!memory) return;
    std::byte* block = static_cast<std::byte*>(memory) - header;
    std::size_t list = 0;
    std::memcpy(&list, block, sizeof list);
    if (list >= sizes.size()) {
      ::operator delete(block);
      return;
    }
    std::memcpy(block, &heads_[list], sizeof heads_[list]);
    heads_[list] = block;
  }

 private:
  static constexpr std::size_t header = 16;  // the list's number; keeps the block 16-byte aligned
  static constexpr std::array<std::size_t, 7> sizes{32, 64, 128, 256, 512, 1024, 2048};
  // Blocks of each size held by a world of a few hundred touching pairs, with room to spare: 0.3 MB.
  static constexpr std::array<std::size_t, 7> reserved{1024, 256, 512, 64, 64, 64, 16};

  static std::size_t listFor(std::size_t size) {
    std::size_t list = 0;
    while (list < sizes.size() && sizes[list] < size) ++list;
    return list;
  }

  std::array<std::byte*, sizes.size()> heads_{};
};

// Constant-initialised and with nothing to destroy: usable by Bullet whenever it runs.
constinit BlockLists blocks;

void* bulletAllocate(std::size_t size) { return blocks.allocate(size); }
void bulletFree(void* block) { blocks.release(block); }

void routeBulletAllocations() {
  // Before Bullet's first allocation, so that no block is freed by a function it did not come from.
  static const bool routed = [] {
    blocks.reserve();
    btAlignedAllocSetCustom(bulletAllocate, bulletFree);
    return true;
  }();
  (void)routed;
}

/// Room in its list of manifolds for every one its configuration's pool holds: a new manifold
/// never grows the list in the middle of a step.
class Dispatcher final : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btDefaultCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
    m_manifoldsPtr.reserve(btDefaultCollisionConstructionInfo().m_defaultMaxPersistentManifoldPoolSize);
  }
};

}  // namespace

BulletWorld::BulletWorld() {
  routeBulletAllocations();
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
  // Static objects keep their boxes until they are moved; sleeping ones too.
  world_->setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() = default;

float BulletWorld::damping(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
}

}  // namespace cd::engine
