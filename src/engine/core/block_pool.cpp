/*
 * Threads the free list through the free blocks themselves, so take() and give() only move its
 * head and the block given back last goes out first.
 */
#include "engine/core/block_pool.h"

#include <functional>

namespace cd::engine {

namespace {
std::size_t aligned(std::size_t size) {
  constexpr std::size_t a = alignof(std::max_align_t);
  // Rounds up to a multiple of a: if a is 16, 20 gives 35 / 16 * 16 = 32, and 32 stays 32.
  return (size + a - 1) / a * a;
}
}  // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t count)
    : blockSize_(aligned(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : blockSize)),
      count_(count),
      buffer_(new std::byte[blockSize_ * count]) {
  // Threaded back to front, so that blocks go out in address order.
  for (std::size_t i = count_; i-- > 0;) give(buffer_.get() + i * blockSize_);
}

void* BlockPool::take() {
  FreeBlock* block = free_;
  if (block) free_ = block->next;
  return block;
}

bool BlockPool::owns(const void* block) const {
  // std::less_equal also orders pointers into unrelated buffers, which the built-in <= does not
  // promise.
  const std::less_equal<const void*> notAfter;
  const std::byte* begin = buffer_.get();
  return notAfter(begin, block) && !notAfter(begin + blockSize_ * count_, block);
}

void BlockPool::give(void* block) { free_ = new (block) FreeBlock{free_}; }

}  // namespace cd::engine
