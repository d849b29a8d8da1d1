#include "kernel/memory_block.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace w16 {

MemoryBlock::MemoryBlock(MemoryBlock&& other) noexcept
    : moveable(other.moveable),
      discardable(other.discardable),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      locks_(std::exchange(other.locks_, 0)) {}

MemoryBlock& MemoryBlock::operator=(MemoryBlock&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    moveable = other.moveable;
    discardable = other.discardable;
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    locks_ = std::exchange(other.locks_, 0);
  }
  return *this;
}

MemoryBlock::~MemoryBlock() { std::free(data_); }

// A quarter more, in 16-byte steps, so that a locked block can still grow a
// little: code that appends to a locked buffer is common.
size_t MemoryBlock::CapacityFor(size_t size) {
  size_t slack = size / 4;
  if (slack < 16) slack = 16;
  return (size + slack + 15) & ~size_t(15);
}

bool MemoryBlock::Allocate(size_t size, bool zero) {
  if (size > kMaxSize) return false;
  if (size == 0) {
    Discard();
    return true;
  }
  size_t cap = CapacityFor(size);
  void* p = zero ? std::calloc(1, cap) : std::malloc(cap);
  if (!p) return false;
  std::free(data_);
  data_ = static_cast<std::byte*>(p);
  size_ = size;
  capacity_ = cap;
  return true;
}

bool MemoryBlock::Resize(size_t size, bool mayMove, bool zero) {
  if (size > kMaxSize) return false;
  if (data_ && size <= capacity_ && !mayMove) {
    if (zero && size > size_) std::memset(data_ + size_, 0, size - size_);
    size_ = size;
    return true;
  }
  if (!mayMove) return false;
  if (size == 0) {
    Discard();
    return true;
  }
  // Always fresh storage, so that code which keeps a pointer across the
  // reallocation of an unlocked block fails at once instead of by chance.
  size_t cap = CapacityFor(size);
  void* p = std::malloc(cap);
  if (!p) return false;
  auto* fresh = static_cast<std::byte*>(p);
  size_t kept = size < size_ ? size : size_;
  if (kept) std::memcpy(fresh, data_, kept);
  if (zero && size > kept) std::memset(fresh + kept, 0, size - kept);
  std::free(data_);
  data_ = fresh;
  size_ = size;
  capacity_ = cap;
  return true;
}

void MemoryBlock::Discard() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace w16
