#pragma once
// The 32-bit FNV-1a checksum the ghost's formats end with.

#include <cstddef>
#include <cstdint>

namespace cd {

inline std::uint32_t fnv1a32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 16777619u;
  }
  return h;
}

}  // namespace cd
