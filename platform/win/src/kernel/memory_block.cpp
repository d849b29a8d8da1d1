/*
 * Keeps a block's bytes in heap storage with spare capacity, so that some growth needs no copy.
 * ResizeInPlace works within that capacity and returns false beyond it; MoveTo copies into storage
 * the caller supplies. Moving a block empties the source, so the storage is freed once.
 */
#include "kernel/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace w16 {

// A quarter more, in 16-byte steps: code that appends to a locked buffer is
// common.
BlockStorage BlockStorage::For(size_t size, bool zero) {
  size_t slack = size / 4;
  if (slack < 16) slack = 16;
  // Size 100 gets slack 25, and 140 rounds down to 128; size 0 still gets 16 bytes.
  size_t cap = (size + slack + 15) & ~size_t(15);
  void* p = zero ? std::calloc(1, cap) : std::malloc(cap);
  if (!p) return {};
  return {static_cast<std::byte*>(p), cap};
}

void BlockStorage::Release() {
  std::free(data);
  data = nullptr;
  capacity = 0;
}

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : moveable(other.moveable),
      discardable(other.discardable),
      storage_(std::exchange(other.storage_, BlockStorage{})),
      size_(std::exchange(other.size_, 0)),
      locks_(std::exchange(other.locks_, 0)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    storage_.Release();
    moveable = other.moveable;
    discardable = other.discardable;
    storage_ = std::exchange(other.storage_, BlockStorage{});
    size_ = std::exchange(other.size_, 0);
    locks_ = std::exchange(other.locks_, 0);
  }
  return *this;
}

MemoryBlock::~MemoryBlock() { storage_.Release(); }

bool MemoryBlock::ResizeInPlace(size_t size, bool zero) {
  if (!storage_.data || size > storage_.capacity) return false;
  // Bytes past size_ may hold old data after a shrink, so even storage from calloc is cleared
  // again here.
  if (zero && size > size_) std::memset(storage_.data + size_, 0, size - size_);
  size_ = size;
  return true;
}

void MemoryBlock::MoveTo(BlockStorage fresh, size_t size, bool zero) {
  size_t kept = size < size_ ? size : size_;
  if (kept) std::memcpy(fresh.data, storage_.data, kept);
  if (zero && size > kept) std::memset(fresh.data + kept, 0, size - kept);
  storage_.Release();
  storage_ = fresh;
  size_ = size;
}

// Keeps the flags and lock count; ResizeInPlace then returns false until the block is given new
// storage.
void MemoryBlock::Discard() {
  storage_.Release();
  size_ = 0;
}

}  // namespace w16
