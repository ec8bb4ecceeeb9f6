#pragma once
// The best race kept for each car, for its ghost: the score it came to, the paint it was
// raced in and its track (race/ghost_track.h's bytes). Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace cd {

struct GhostRecord {
  int car = 0;  ///< the garage car raced, 0 to 5
  std::int32_t score = 0;
  Color paint;
  std::vector<std::uint8_t> track;
};

class GhostStore {
 public:
  virtual ~GhostStore() = default;
  /// The race kept for car `car`, if any.
  virtual std::optional<GhostRecord> best(int car) const = 0;
  /// Keeps the race as its car's best when it scored more than the one kept (or none is),
  /// durably at once; true when it is kept.
  virtual bool offer(const GhostRecord& race) = 0;
};

/// The store of the running engine (an in-memory one when no engine runs).
GhostStore& ghostStore();

}  // namespace cd
