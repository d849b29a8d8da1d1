/*
 * Keeps global blocks, local blocks and other kernel objects in one handle table, with an address
 * index for each block kind that leads from a pointer back to its handle. A block with storage
 * must be in both, so allocating, resizing and freeing update the two together, in an order that
 * lets a failed insertion be undone. The fault hook and the free-space override are state of the
 * single instance, set through the free functions at the end.
 */
#include "kernel/memory_table.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace w16 {

// Never destroyed: objects that free their blocks in static destructors
// (other modules' at exit) must still find the table.
KernelMemory& KernelMemory::Instance() {
  static KernelMemory* memory = new KernelMemory();
  return *memory;
}

bool KernelMemory::ShouldFail(MemoryKind kind, size_t size) const {
  return FaultFor(kind == MemoryKind::Global ? Heap::Global : Heap::Local, size);
}

WORD KernelMemory::Allocate(MemoryKind kind, size_t size, bool moveable, bool zero) {
  if (size > MemoryBlock::kMaxSize || ShouldFail(kind, size)) return 0;
  MemoryEntry entry{kind, MemoryBlock(), nullptr};
  entry.block.moveable = moveable;
  if (size) {
    BlockStorage fresh = BlockStorage::For(size, zero);
    if (!fresh.data) return 0;
    entry.block.MoveTo(fresh, size, false);
  }
  // Read before the entry is moved from, since the index needs these values after Add.
  std::byte* data = entry.block.data();
  size_t capacity = entry.block.capacity();
  size_t used = entry.block.size();
  WORD h = 0;
  try {
    h = table_.Add(std::move(entry));
    if (h && data) Addresses(kind).Insert(data, capacity, used, h);
  } catch (const std::bad_alloc&) {
    // If the insertion failed after the handle was made, the entry goes too, or a block would
    // exist that HandleAt cannot find.
    if (h) table_.Remove(h);
    return 0;
  }
  return h;
}

bool KernelMemory::Reallocate(WORD h, MemoryKind kind, size_t size, bool mayMove, bool zero) {
  MemoryBlock* b = Block(h, kind);
  if (!b || size > MemoryBlock::kMaxSize) return false;
  // Only growth asks the fault hook: going from 100 to 200 bytes does, from 200 to 100 does not.
  if (size > b->size() && ShouldFail(kind, size)) return false;
  AddressIndex& at = Addresses(kind);
  std::byte* oldData = b->data();
  size_t oldCapacity = b->capacity();
  if (size == 0) {
    if (b->lockCount()) return false;
    if (oldData) at.Erase(oldData, oldCapacity, h);
    b->Discard();
    return true;
  }
  // An unlocked block always moves, so that code which keeps a pointer
  // across the reallocation fails at once instead of by chance.
  bool move = !oldData || (b->lockCount() == 0 && (b->moveable || mayMove));
  // A locked block, or one not allowed to move, keeps its address and can grow only up to its
  // capacity.
  if (!move) {
    if (!b->ResizeInPlace(size, zero)) return false;
    at.Resize(oldData, oldCapacity, h, size);
    return true;
  }
  BlockStorage fresh = BlockStorage::For(size, false);
  if (!fresh.data) return false;
  try {
    // Insertion can throw, so it comes before the block is touched; BlockStorage has no
    // destructor, hence the explicit Release on failure.
    at.Insert(fresh.data, fresh.capacity, size, h);
  } catch (const std::bad_alloc&) {
    fresh.Release();
    return false;
  }
  b->MoveTo(fresh, size, zero);
  if (oldData) at.Erase(oldData, oldCapacity, h);
  return true;
}

bool KernelMemory::Free(WORD h, MemoryKind kind) {
  MemoryBlock* b = Block(h, kind);
  if (!b) return false;
  // The index entry must go first: its address and capacity are read from the block that Remove
  // takes away.
  if (b->data()) Addresses(kind).Erase(b->data(), b->capacity(), h);
  return table_.Remove(h);
}

WORD KernelMemory::HandleAt(const void* p, MemoryKind kind) const {
  return Addresses(kind).Find(p);
}

WORD KernelMemory::AddObject(MemoryKind kind, void* object) {
  if (kind == MemoryKind::Global || kind == MemoryKind::Local) return 0;
  try {
    return table_.Add(MemoryEntry{kind, MemoryBlock(), object});
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool KernelMemory::RemoveObject(WORD h, MemoryKind kind) {
  if (kind == MemoryKind::Global || kind == MemoryKind::Local) return false;
  MemoryEntry* e = table_.Get(h);
  // The kind check keeps a caller from freeing a value of another kind; the object itself is left
  // to its owner.
  return e && e->kind == kind && table_.Remove(h);
}

namespace {

// MemAvailable of /proc/meminfo in bytes; the free physical pages when the
// file cannot be read.
uint64_t HostAvailableBytes() {
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    if (found) return uint64_t(kb) * 1024;
  }
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

}  // namespace

DWORD KernelMemory::FreeSpace() const {
  if (freeSpace_) return *freeSpace_;
  uint64_t bytes = HostAvailableBytes();
  // Capped at the largest positive signed 32-bit value, so 8 GB reads as 2147483647; an override
  // is returned uncapped.
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : DWORD(bytes);
}

void SetAllocationFaultHook(AllocationFaultHook hook) {
  KernelMemory::Instance().SetFaultHook(hook);
}

bool AllocationFaultFor(Heap heap, size_t bytes) {
  return KernelMemory::Instance().FaultFor(heap, bytes);
}

void SetFreeSpaceOverride(std::optional<DWORD> bytes) {
  KernelMemory::Instance().SetFreeSpaceOverride(bytes);
}

}  // namespace w16
