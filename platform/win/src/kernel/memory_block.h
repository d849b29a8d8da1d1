// One global or local memory block: its storage, its size and its lock
// count.
#ifndef W16_KERNEL_MEMORY_BLOCK_H
#define W16_KERNEL_MEMORY_BLOCK_H

#include <w16/types.h>

#include <cstddef>

namespace w16 {

// Host memory for a block: more than the block's size, so that a locked
// block can grow a little in place.
struct BlockStorage {
  std::byte* data = nullptr;
  size_t capacity = 0;

  // Storage for size bytes (size > 0), zero-filled when asked; data is null
  // when the host has no memory.
  static BlockStorage For(size_t size, bool zero);
  void Release();
};

class MemoryBlock {
 public:
  // The largest block the kernel hands out.
  static constexpr size_t kMaxSize = size_t(1) << 30;

  MemoryBlock() = default;
  MemoryBlock(MemoryBlock&& other) noexcept;
  MemoryBlock& operator=(MemoryBlock&& other) noexcept;
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;
  ~MemoryBlock();

  // Changes the size within the storage; false when it does not fit (or the
  // block has none). Bytes gained are zeroed when asked.
  bool ResizeInPlace(size_t size, bool zero);
  // Moves the contents (as many as fit) into fresh storage, which the block
  // then owns, and frees the old one. Bytes gained are zeroed when asked.
  void MoveTo(BlockStorage fresh, size_t size, bool zero);
  // Drops the storage: the block keeps its handle but has size 0.
  void Discard();

  std::byte* data() const { return storage_.data; }
  size_t size() const { return size_; }
  size_t capacity() const { return storage_.capacity; }
  bool Contains(const void* p) const {
    auto* b = static_cast<const std::byte*>(p);
    return storage_.data && b >= storage_.data && b < storage_.data + size_;
  }

  unsigned lockCount() const { return locks_; }
  void Lock() { ++locks_; }
  // False when the block was not locked.
  bool Unlock() {
    if (!locks_) return false;
    --locks_;
    return true;
  }

  bool moveable = false;     // may move on reallocation while unlocked
  bool discardable = false;  // reported by GlobalFlags; never discarded here

 private:
  BlockStorage storage_;
  size_t size_ = 0;
  unsigned locks_ = 0;
};

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_BLOCK_H
