#pragma once
// Replaces global operator new in every form for the whole test program, counting calls
// while an AllocationCount is open. Include it in exactly one source file of a program.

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

// Every form, so that no allocation bypasses the count and every block goes back the way it came.
void* operator new(std::size_t size) { return cd::test::countedAllocate(size, 0); }
void* operator new[](std::size_t size) { return cd::test::countedAllocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return cd::test::countedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return cd::test::countedAllocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return cd::test::countedAllocate(size, 0);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return cd::test::countedAllocate(size, static_cast<std::size_t>(a));
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& t) noexcept {
  return operator new(size, a, t);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
