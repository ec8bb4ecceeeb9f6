#pragma once
// Counts the calls of global operator new while an AllocationCount is open. The counting
// operators themselves are in counting_new.h, included in exactly one source file of a
// program; any other file of that program includes this one.
//
// With CITYDRIFT_ALLOCATION_TRACE set in the environment, every counted allocation also
// writes its size and raw call stack to standard error (symbolise the addresses with
// addr2line -f -C -e PROGRAM).

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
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

/// Writes the allocation's stack without allocating: backtrace_symbols_fd writes straight to the file.
inline void traceAllocation(std::size_t size) {
  static const bool tracing = std::getenv("CITYDRIFT_ALLOCATION_TRACE") != nullptr;
  // Set while a trace is written, in case the unwinder's first use allocates.
  thread_local bool inTrace = false;
  if (!tracing || inTrace) return;
  inTrace = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  char header[64];
  const int length = std::snprintf(header, sizeof header, "allocation of %zu bytes:\n", size);
  if (length > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(length));
  backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  inTrace = false;
}

inline void* countedAllocate(std::size_t size, std::size_t alignment) {
  if (countingAllocations.load(std::memory_order_relaxed)) {
    allocationsCounted.fetch_add(1, std::memory_order_relaxed);
    traceAllocation(size);
  }
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace cd::test
