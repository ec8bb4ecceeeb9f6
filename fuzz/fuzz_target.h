#pragma once
// What every fuzz target provides, and how it reports a broken property.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace cd::fuzz {

/// A broken property ends the run like a crash, so libFuzzer keeps the input and a replay fails.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

}  // namespace cd::fuzz
