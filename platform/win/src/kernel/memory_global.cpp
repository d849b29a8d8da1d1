// GlobalAlloc and its family over the kernel's memory table.
#include <windows.h>

#include "kernel/memory_guard.h"
#include "kernel/memory_table.h"

#include <cstring>

using w16::GuardedCall;
using w16::KernelMemory;
using w16::MemoryKind;

namespace {

constexpr MemoryKind kGlobal = MemoryKind::Global;

KernelMemory& Memory() { return KernelMemory::Instance(); }

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes) {
  return GuardedCall(HGLOBAL(), [&] {
    WORD h = Memory().Allocate(kGlobal, dwBytes, (uFlags & GMEM_MOVEABLE) != 0,
                               (uFlags & GMEM_ZEROINIT) != 0);
    // Allocate takes no discardable flag, so it is set on the fresh block afterwards; a 0 handle
    // has no block to set it on.
    if (h) Memory().Block(h, kGlobal)->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
    return HGLOBAL(h);
  });
}

HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD dwBytes, UINT uFlags) {
  return GuardedCall(HGLOBAL(), [&] {
    WORD h = WORD(hglb);
    // GMEM_MODIFY changes attributes only: dwBytes is ignored, and moveable can be switched on
    // here but not off.
    if (uFlags & GMEM_MODIFY) {
      w16::MemoryBlock* b = Memory().Block(h, kGlobal);
      if (!b) return HGLOBAL();
      b->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
      if (uFlags & GMEM_MOVEABLE) b->moveable = true;
      return hglb;
    }
    bool ok = Memory().Reallocate(h, kGlobal, dwBytes, (uFlags & GMEM_MOVEABLE) != 0,
                                  (uFlags & GMEM_ZEROINIT) != 0);
    return ok ? hglb : HGLOBAL();
  });
}

HGLOBAL GlobalFree(HGLOBAL hglb) {
  // The failure value is the handle itself, so a bad handle comes back unchanged and 0 means
  // freed.
  return GuardedCall(hglb, [&] { return Memory().Free(WORD(hglb), kGlobal) ? HGLOBAL() : hglb; });
}

void* GlobalLock(HGLOBAL hglb) { return Memory().Lock(WORD(hglb), kGlobal); }

// TRUE means still locked: from a count of 2 the result is TRUE, from 1 it is FALSE, and an
// unlocked or unknown block also gives FALSE.
BOOL GlobalUnlock(HGLOBAL hglb) {
  w16::MemoryBlock* b = Memory().Block(WORD(hglb), kGlobal);
  return b && b->Unlock() && b->lockCount() > 0;
}

DWORD GlobalSize(HGLOBAL hglb) {
  w16::MemoryBlock* b = Memory().Block(WORD(hglb), kGlobal);
  return b ? DWORD(b->size()) : 0;
}

UINT GlobalFlags(HGLOBAL hglb) {
  w16::MemoryBlock* b = Memory().Block(WORD(hglb), kGlobal);
  if (!b) return GMEM_INVALID_HANDLE;
  // The count is capped to stay in the low byte, below the flag bits: 300 locks read as 255.
  UINT flags = b->lockCount() < 255 ? b->lockCount() : 255;
  if (b->discardable) flags |= GMEM_DISCARDABLE;
  if (!b->data()) flags |= GMEM_DISCARDED;
  return flags;
}

DWORD GlobalHandle(const void* p) {
  WORD h = p ? Memory().HandleAt(p, kGlobal) : 0;
  // The handle fills both words, so 0x0012 gives 0x00120012 and no match gives 0.
  return MAKELONG(h, h);
}

DWORD GetFreeSpace(UINT) {
  return GuardedCall(DWORD(0), [] { return Memory().FreeSpace(); });
}

void hmemcpy(void* hpvDest, const void* hpvSource, LONG cbCopy) {
  // A negative count would turn into a huge size_t, so it copies nothing; memmove allows the
  // ranges to overlap.
  if (cbCopy > 0 && hpvDest && hpvSource) std::memmove(hpvDest, hpvSource, size_t(cbCopy));
}

}  // extern "C"
