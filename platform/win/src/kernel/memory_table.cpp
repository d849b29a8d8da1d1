#include "kernel/memory_table.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace w16 {

KernelMemory& KernelMemory::Instance() {
  static KernelMemory memory;
  return memory;
}

bool KernelMemory::ShouldFail(MemoryKind kind, size_t size) const {
  if (!faultHook_) return false;
  return faultHook_(kind == MemoryKind::Global ? Heap::Global : Heap::Local, size);
}

WORD KernelMemory::Allocate(MemoryKind kind, size_t size, bool moveable, bool zero) {
  if (size > MemoryBlock::kMaxSize || ShouldFail(kind, size)) return 0;
  try {
    MemoryEntry entry{kind, MemoryBlock(), nullptr};
    entry.block.moveable = moveable;
    if (!entry.block.Allocate(size, zero)) return 0;
    auto key = reinterpret_cast<uintptr_t>(entry.block.data());
    WORD h = table_.Add(std::move(entry));
    if (!h) return 0;
    if (key) {
      try {
        Addresses(kind).emplace(key, h);
      } catch (...) {
        table_.Remove(h);
        return 0;
      }
    }
    return h;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool KernelMemory::Reallocate(WORD h, MemoryKind kind, size_t size, bool mayMove, bool zero) {
  MemoryBlock* b = Block(h, kind);
  if (!b || size > MemoryBlock::kMaxSize) return false;
  if (size > b->size() && ShouldFail(kind, size)) return false;
  bool move = b->lockCount() == 0 && (b->moveable || mayMove);
  auto& at = Addresses(kind);
  auto oldKey = reinterpret_cast<uintptr_t>(b->data());
  if (size == 0) {
    if (b->lockCount()) return false;
    if (oldKey) at.erase(oldKey);
    b->Discard();
    return true;
  }
  if (!b->Resize(size, move, zero)) return false;
  auto newKey = reinterpret_cast<uintptr_t>(b->data());
  if (newKey == oldKey) return true;
  if (oldKey) {
    // Re-keying the existing node cannot run out of memory.
    auto node = at.extract(oldKey);
    node.key() = newKey;
    at.insert(std::move(node));
    return true;
  }
  try {
    at.emplace(newKey, h);
  } catch (const std::bad_alloc&) {
    b->Discard();
    return false;
  }
  return true;
}

bool KernelMemory::Free(WORD h, MemoryKind kind) {
  MemoryBlock* b = Block(h, kind);
  if (!b) return false;
  if (b->data()) Addresses(kind).erase(reinterpret_cast<uintptr_t>(b->data()));
  return table_.Remove(h);
}

WORD KernelMemory::HandleAt(const void* p, MemoryKind kind) const {
  const auto& at = Addresses(kind);
  auto it = at.upper_bound(reinterpret_cast<uintptr_t>(p));
  if (it == at.begin()) return 0;
  --it;
  const MemoryEntry* e = table_.Get(it->second);
  return e && e->kind == kind && e->block.Contains(p) ? it->second : 0;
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
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : DWORD(bytes);
}

void SetAllocationFaultHook(AllocationFaultHook hook) { KernelMemory::Instance().SetFaultHook(hook); }

void SetFreeSpaceOverride(std::optional<DWORD> bytes) {
  KernelMemory::Instance().SetFreeSpaceOverride(bytes);
}

}  // namespace w16
