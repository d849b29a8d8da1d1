// One global or local memory block: its storage, its size and its lock
// count.
#ifndef W16_KERNEL_MEMORY_BLOCK_H
#define W16_KERNEL_MEMORY_BLOCK_H

#include <w16/types.h>

#include <cstddef>

namespace w16 {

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

  // Storage for size bytes (none for 0), zero-filled when asked. False when
  // the host has no memory; the block is then unchanged.
  bool Allocate(size_t size, bool zero);

  // Changes the size. In place when the new size fits the storage (blocks
  // keep slack for that); otherwise, only when mayMove, on fresh storage with
  // the contents copied. Bytes gained are zeroed when asked. False leaves the
  // block as it was.
  bool Resize(size_t size, bool mayMove, bool zero);

  // Drops the storage: the block keeps its handle but has size 0.
  void Discard();

  std::byte* data() const { return data_; }
  size_t size() const { return size_; }
  bool Contains(const void* p) const {
    auto* b = static_cast<const std::byte*>(p);
    return data_ && b >= data_ && b < data_ + size_;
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
  static size_t CapacityFor(size_t size);

  std::byte* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  unsigned locks_ = 0;
};

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_BLOCK_H
