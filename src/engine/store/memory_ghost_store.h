#pragma once
// A ghost store that lives in memory only: the default, and the one tests use.

#include <array>
#include <optional>

#include "platform/ghost_store.h"

namespace cd::engine {

class MemoryGhostStore final : public GhostStore {
 public:
  std::optional<GhostRecord> best(int car) const override {
    if (car < 0 || car >= static_cast<int>(kept_.size())) return std::nullopt;
    return kept_[static_cast<std::size_t>(car)];
  }
  bool offer(const GhostRecord& race) override {
    if (race.car < 0 || race.car >= static_cast<int>(kept_.size())) return false;
    auto& kept = kept_[static_cast<std::size_t>(race.car)];
    if (kept && kept->score >= race.score) return false;
    kept = race;
    return true;
  }

 private:
  std::array<std::optional<GhostRecord>, 6> kept_;
};

}  // namespace cd::engine
