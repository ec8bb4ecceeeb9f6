#pragma once
// Runs one call inside the next frame's per-frame step, as a control's handler would.

#include <functional>
#include <utility>

#include "platform/behaviour.h"

namespace cd::test {

class NextFrameCall : public Behaviour {
 public:
  std::function<void()> next;
  void update() override {
    if (!next) return;
    auto call = std::move(next);
    next = nullptr;
    call();
  }
};

}  // namespace cd::test
