#include "platform/routine.h"

#include <array>
#include <new>

#include "engine/core/block_pool.h"
#include "engine/core/routine_frames.h"
#include "platform/log.h"
#include "platform/time.h"

namespace cd {

namespace {
/// Blocks by size: a race's routines hold a few handles and numbers, and a few dozen run at once.
std::array<engine::BlockPool, 3>& framePools() {
  static std::array<engine::BlockPool, 3> pools{
      engine::BlockPool(256, 128), engine::BlockPool(1024, 32), engine::BlockPool(4096, 8)};
  return pools;
}
}  // namespace

namespace engine {
void reserveRoutineFrames() { framePools(); }
}  // namespace engine

void* Routine::promise_type::operator new(std::size_t size) {
  for (engine::BlockPool& pool : framePools()) {
    if (size > pool.blockSize()) continue;
    if (void* frame = pool.take()) return frame;
  }
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  for (engine::BlockPool& pool : framePools()) {
    if (pool.owns(frame)) {
      pool.give(frame);
      return;
    }
  }
  ::operator delete(frame, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Nothing may throw out of a step: the routine ends here and the game goes on.
  Log::error("a routine ended with an exception");
}

std::suspend_always Routine::promise_type::await_transform(WaitFrame) {
  wait = Wait::Frame;
  frame = Time::frameCount();
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Scaled;
  frame = Time::frameCount();
  until = Time::time() + static_cast<double>(w.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = Wait::Real;
  frame = Time::frameCount();
  until = Time::unscaledTime() + static_cast<double>(w.seconds);
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

}  // namespace cd
