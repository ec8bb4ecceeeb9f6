#pragma once
// Counts the calls of global operator new while an AllocationCount is open. The counting
// operators themselves are in counting_new.h, included in exactly one source file of a
// program; any other file of that program includes this one.

#include <atomic>
#include <cstdlib>
#include <new>

namespace cd::test {

inline std::atomic<bool> countingAllocations{false};
inline std::atomic<long> allocationsCounted{0};

/// Counts the allocations made while it lives.
class AllocationCount {
 public:
  AllocationCount() {
    allocationsCounted.store(0);
    countingAllocations.store(true);
  }
  ~AllocationCount() { countingAllocations.store(false); }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  long count() const { return allocationsCounted.load(); }
};

inline void* countedAllocate(std::size_t size, std::size_t alignment) {
  if (countingAllocations.load(std::memory_order_relaxed)) allocationsCounted.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace cd::test
