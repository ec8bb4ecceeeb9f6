#pragma once
// Tells, from the race manager's pending and banked points seen once a frame, when pending
// points were banked and when a combo breaker took them, and how long that drift lasted.

#include <cstdint>

namespace cd {

struct PendingChange {
  enum class Kind { None, Banked, Lost };
  Kind kind = Kind::None;
  std::int32_t points = 0;
  /// From the drift's first point to its last one, in the seconds given to observe.
  float driftSeconds = 0.0f;
};

class PendingWatch {
 public:
  /// Compares with the last look. Banking is the only thing that raises the banked score, and
  /// it takes every pending point; pending points that shrink without it were taken.
  PendingChange observe(std::int32_t pending, std::int32_t banked, float now);
  /// Pending points as last seen.
  std::int32_t pending() const { return pending_; }

 private:
  bool seen_ = false;
  std::int32_t pending_ = 0;
  std::int32_t banked_ = 0;
  float startedAt_ = 0.0f;
  float grewAt_ = 0.0f;
};

}  // namespace cd
