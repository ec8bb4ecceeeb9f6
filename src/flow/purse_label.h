#pragma once
// The purse on a screen that does not show it by itself (the main menu): the label follows
// Globals.totalMoney, which rewards and the start-up load change under it.

#include <cstdint>
#include <optional>

#include "platform/behaviour.h"
#include "platform/ui.h"

namespace cd {

class PurseLabel : public Behaviour {
 public:
  Ref<Label> label;

  void update() override;

 private:
  std::optional<std::int32_t> shown_;
};

}  // namespace cd
