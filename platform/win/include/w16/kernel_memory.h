// Global and local memory.
#ifndef W16_KERNEL_MEMORY_H
#define W16_KERNEL_MEMORY_H

#include <w16/types.h>

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_NOTIFY 0x4000
#define GMEM_VALID_FLAGS 0x7F72
#define GMEM_INVALID_HANDLE 0x8000

#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// What GlobalFlags reports besides GMEM_DISCARDABLE.
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_VALID_FLAGS 0x0F72
#define LMEM_INVALID_HANDLE 0x8000
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF

#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

#ifndef RC_INVOKED

extern "C" {

// A block of size 0 has a handle but no storage: it locks to NULL until a
// reallocation gives it a size. Sizes above 1 GiB are refused.
HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes);
// A locked block never moves: it grows in place within its slack or the call
// fails. An unlocked one moves.
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD dwBytes, UINT uFlags);
// NULL on success, the handle when it is not a block. A locked block is freed
// too.
HGLOBAL GlobalFree(HGLOBAL hglb);
void* GlobalLock(HGLOBAL hglb);
// FALSE once the lock count is 0.
BOOL GlobalUnlock(HGLOBAL hglb);
DWORD GlobalSize(HGLOBAL hglb);
// The lock count (at most 255) with GMEM_DISCARDABLE and GMEM_DISCARDED.
UINT GlobalFlags(HGLOBAL hglb);
// The block that p points into (anywhere inside it): the handle in both
// words, 0 when p lies in no global block.
DWORD GlobalHandle(const void* p);
// The host's available memory, at most 0x7FFFFFFF.
DWORD GetFreeSpace(UINT fuFlags);
// Copies cb bytes; the areas may overlap.
void hmemcpy(void* hpvDest, const void* hpvSource, LONG cbCopy);

HLOCAL LocalAlloc(UINT fuFlags, UINT fuBytes);
HLOCAL LocalReAlloc(HLOCAL hloc, UINT fuBytes, UINT fuFlags);
HLOCAL LocalFree(HLOCAL hloc);
void* LocalLock(HLOCAL hloc);
BOOL LocalUnlock(HLOCAL hloc);
UINT LocalSize(HLOCAL hloc);
// The block that p points into, 0 when it lies in no local block.
HLOCAL LocalHandle(const void* p);

}  // extern "C"

#endif  // RC_INVOKED

#endif  // W16_KERNEL_MEMORY_H
