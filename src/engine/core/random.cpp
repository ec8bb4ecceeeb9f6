#include "platform/random.h"

#include "engine/core/runtime.h"

namespace cd {

namespace {

/// The current run's generator; a fixed one when no engine runs (tools, tests of units).
engine::RandomGenerator& generator() {
  static engine::RandomGenerator withoutRuntime;
  auto* runtime = engine::Runtime::current();
  return runtime ? runtime->random() : withoutRuntime;
}

}  // namespace

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(generator().below(span)));
}

float Random::value() {
  // 24 random bits, the float's precision, spread over 0..1 with both ends reachable.
  constexpr std::uint64_t top = (1ULL << 24) - 1;
  return static_cast<float>(generator().next() >> 40) / static_cast<float>(top);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

void Random::initState(std::uint64_t seed) { generator().reseed(seed); }

}  // namespace cd
