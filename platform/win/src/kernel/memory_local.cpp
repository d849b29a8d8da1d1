// LocalAlloc and its family. Every module shares one local table; there is
// no 64 KB limit.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "kernel/memory_table.h"

using w16::GuardedCall;
using w16::KernelMemory;
using w16::MemoryKind;

namespace {

constexpr MemoryKind kLocal = MemoryKind::Local;

KernelMemory& Memory() { return KernelMemory::Instance(); }

}  // namespace

extern "C" {

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes) {
  return GuardedCall(HLOCAL(), [&] {
    WORD h = Memory().Allocate(kLocal, fuBytes, (fuFlags & LMEM_MOVEABLE) != 0,
                               (fuFlags & LMEM_ZEROINIT) != 0);
    if (h) Memory().Block(h, kLocal)->discardable = (fuFlags & LMEM_DISCARDABLE) != 0;
    return HLOCAL(h);
  });
}

HLOCAL LocalReAlloc(HLOCAL hloc, UINT fuBytes, UINT fuFlags) {
  return GuardedCall(HLOCAL(), [&] {
    WORD h = WORD(hloc);
    // The attribute path returns before Reallocate, so fuBytes is ignored and contents and lock
    // count stay as they are.
    if (fuFlags & LMEM_MODIFY) {
      w16::MemoryBlock* b = Memory().Block(h, kLocal);
      if (!b) return HLOCAL();
      b->discardable = (fuFlags & LMEM_DISCARDABLE) != 0;
      if (fuFlags & LMEM_MOVEABLE) b->moveable = true;
      return hloc;
    }
    // The handle stays the same even when the contents move, but pointers from earlier LocalLock
    // calls may go stale; on failure the block keeps its old storage.
    bool ok = Memory().Reallocate(h, kLocal, fuBytes, (fuFlags & LMEM_MOVEABLE) != 0,
                                  (fuFlags & LMEM_ZEROINIT) != 0);
    return ok ? hloc : HLOCAL();
  });
}

HLOCAL LocalFree(HLOCAL hloc) {
  return GuardedCall(hloc, [&] { return Memory().Free(WORD(hloc), kLocal) ? HLOCAL() : hloc; });
}

// A successful lock raises the count, which pins the storage during LocalReAlloc until the
// matching LocalUnlock; a block of size 0 yields null.
void* LocalLock(HLOCAL hloc) { return Memory().Lock(WORD(hloc), kLocal); }

// A result of 0 does not tell the last unlock from a failed one: a count dropping from 1 to 0 and
// a block that was not locked both give it.
BOOL LocalUnlock(HLOCAL hloc) {
  w16::MemoryBlock* b = Memory().Block(WORD(hloc), kLocal);
  return b && b->Unlock() && b->lockCount() > 0;
}

UINT LocalSize(HLOCAL hloc) {
  w16::MemoryBlock* b = Memory().Block(WORD(hloc), kLocal);
  return b ? UINT(b->size()) : 0;
}

HLOCAL LocalHandle(const void* p) { return HLOCAL(p ? Memory().HandleAt(p, kLocal) : WORD(0)); }

}  // extern "C"
