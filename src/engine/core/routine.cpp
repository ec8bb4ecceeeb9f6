#include "platform/routine.h"

#include "platform/log.h"
#include "platform/time.h"

namespace cd {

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
