#pragma once
// A small, fast generator with a sequence that is the same on every machine and standard
// library (xoshiro256**, seeded through splitmix64), and unbiased ranges over it.

#include <array>
#include <cstdint>

namespace cd::engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t next();
  /// Uniform in [0, span); 0 when span is 0.
  std::uint64_t below(std::uint64_t span);
  std::uint64_t seed() const { return seed_; }

 private:
  std::array<std::uint64_t, 4> state_{};
  std::uint64_t seed_ = 0;
};

}  // namespace cd::engine
