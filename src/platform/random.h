#pragma once
// The engine's shared random generator: one sequence per run, started from the run's seed
// (the program's --seed), so that a run can be replayed. Main thread only.

#include <cstdint>

namespace cd {

class Random {
 public:
  /// A whole number from min up to maxExclusive - 1, every one equally likely; min when the
  /// range is empty.
  static int range(int min, int maxExclusive);
  /// A number from min to max, both included.
  static float range(float min, float max);
  /// A number from 0 to 1, both included.
  static float value();
  /// Starts the sequence again from seed.
  static void initState(std::uint64_t seed);
};

}  // namespace cd
