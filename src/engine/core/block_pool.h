#pragma once
// Fixed-size blocks carved out of one buffer made up front, handed out and taken back
// without touching the heap.

#include <cstddef>
#include <memory>

namespace cd::engine {

class BlockPool {
 public:
  /// blockSize bytes each (rounded up to the strictest alignment), count of them; the buffer
  /// lives as long as the pool.
  BlockPool(std::size_t blockSize, std::size_t count);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  std::size_t blockSize() const { return blockSize_; }
  /// A free block, or nullptr when all are taken.
  void* take();
  /// Whether block is one of this pool's.
  bool owns(const void* block) const;
  /// Takes back a block of this pool's.
  void give(void* block);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  std::size_t blockSize_;
  std::size_t count_;
  std::unique_ptr<std::byte[]> buffer_;
  FreeBlock* free_ = nullptr;
};

}  // namespace cd::engine
