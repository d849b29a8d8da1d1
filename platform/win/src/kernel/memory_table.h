// The kernel's memory family: one table of handle values for global blocks,
// local blocks and the other kernel memory objects (resource handles), so
// that no two of them share a value and each call checks the kind it was
// given.
#ifndef W16_KERNEL_MEMORY_TABLE_H
#define W16_KERNEL_MEMORY_TABLE_H

#include <w16/handle_table.h>

#include "kernel/memory_address_index.h"
#include "kernel/memory_block.h"
#include "kernel/memory_hooks.h"

#include <optional>

namespace w16 {

enum class MemoryKind : unsigned char { Global, Local, Resource };

struct MemoryEntry {
  MemoryKind kind;
  MemoryBlock block;       // Global and Local entries
  void* object = nullptr;  // other kinds: owned by the code that added it
};

class KernelMemory {
 public:
  static KernelMemory& Instance();

  // Blocks: kind Global or Local. Every call fails softly (0, false, nullptr)
  // for a stale value or one of another kind, and never throws.

  // A new block; 0 when out of memory, over the size limit, or the table is
  // full.
  WORD Allocate(MemoryKind kind, size_t size, bool moveable, bool zero);
  // Resizes as MemoryBlock::Resize, moving only an unlocked block that is
  // moveable or given mayMove; size 0 drops an unlocked block's storage.
  bool Reallocate(WORD h, MemoryKind kind, size_t size, bool mayMove, bool zero);
  bool Free(WORD h, MemoryKind kind);
  MemoryBlock* Block(WORD h, MemoryKind kind) {
    MemoryEntry* e = table_.Get(h);
    return e && e->kind == kind ? &e->block : nullptr;
  }
  // The block's storage with its lock count raised; nullptr (and no count)
  // when the block has no storage.
  void* Lock(WORD h, MemoryKind kind) {
    MemoryBlock* b = Block(h, kind);
    if (!b || !b->data()) return nullptr;
    b->Lock();
    return b->data();
  }
  // The block of the kind that p points into, 0 when none.
  WORD HandleAt(const void* p, MemoryKind kind) const;

  // Entries of the other kinds, for the code that owns such objects: Add
  // gives a fresh value (0 when the table is full), Object finds it again
  // (nullptr when stale or of another kind), Remove frees the value.
  WORD AddObject(MemoryKind kind, void* object);
  void* Object(WORD h, MemoryKind kind) {
    MemoryEntry* e = table_.Get(h);
    return e && e->kind == kind ? e->object : nullptr;
  }
  bool RemoveObject(WORD h, MemoryKind kind);

  // What GetFreeSpace reports.
  DWORD FreeSpace() const;

  void SetFaultHook(AllocationFaultHook hook) { faultHook_ = hook; }
  bool FaultFor(Heap heap, size_t size) const { return faultHook_ && faultHook_(heap, size); }
  void SetFreeSpaceOverride(std::optional<DWORD> bytes) { freeSpace_ = bytes; }

 private:
  KernelMemory() : table_(0x10, 0xFFFE) {}
  bool ShouldFail(MemoryKind kind, size_t size) const;
  AddressIndex& Addresses(MemoryKind kind) {
    return kind == MemoryKind::Global ? globalAt_ : localAt_;
  }
  const AddressIndex& Addresses(MemoryKind kind) const {
    return kind == MemoryKind::Global ? globalAt_ : localAt_;
  }

  HandleTable<MemoryEntry> table_;
  // The storage of every block that has some, for HandleAt.
  AddressIndex globalAt_;
  AddressIndex localAt_;
  AllocationFaultHook faultHook_ = nullptr;
  std::optional<DWORD> freeSpace_;
};

}  // namespace w16

#endif  // W16_KERNEL_MEMORY_TABLE_H
