/*
 * Expands one 64-bit seed into four state words, then steps them with next(); below() draws from
 * next() until a value leaves no bias.
 */
#include "engine/core/random_generator.h"

namespace cd::engine {

namespace {

// Holds for k from 1 to 63; at 0 the right shift would be by 64, which is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void RandomGenerator::reseed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : state_) s = splitmix(x);
}

std::uint64_t RandomGenerator::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

std::uint64_t RandomGenerator::below(std::uint64_t span) {
  if (span == 0) return 0;
  // Values under the threshold would make the low results a little more likely.
  const std::uint64_t threshold = (0 - span) % span;
  // For span 10 the threshold is 6 (2^64 mod 10): draws 0 to 5 are repeated.
  for (;;) {
    const std::uint64_t r = next();
    if (r >= threshold) return r % span;
  }
}

}  // namespace cd::engine
