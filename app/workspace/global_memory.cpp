// Global-memory helpers.
#include "errors.h"
#include "utilities.h"

extern "C" WORD GetGlobalLockCount(HGLOBAL hMem) { return WORD(GlobalFlags(hMem) & 0xFF); }

extern "C" void FreeGlobalHandle(HGLOBAL FAR* lphMem) {
  if (!lphMem || !*lphMem) return;
  if (GetGlobalLockCount(*lphMem)) {
    SHOW_ERROR(IDS_CANTUNLOCK, HWND(), 0);
    return;
  }
  if (GlobalFree(*lphMem)) {
    SHOW_ERROR(IDS_CANTFREE, HWND(), 0);
    return;
  }
  *lphMem = HGLOBAL();
}

extern "C" void UnlockAndFreeGlobal(HGLOBAL hMem) {
  if (!hMem) return;
  if (GetGlobalLockCount(hMem) && GlobalUnlock(hMem)) {
    // Someone else still holds it: freeing it now would pull it from under them.
    SHOW_ERROR(IDS_UNSPECIFIED, HWND(), 0);
    return;
  }
  FreeGlobalHandle(&hMem);
}

extern "C" LPVOID GlobalAllocLock(UINT uFlags, DWORD dwBytes) {
  HGLOBAL h = GlobalAlloc(uFlags, dwBytes);
  if (!h) return nullptr;
  LPVOID p = GlobalLock(h);
  if (!p) GlobalFree(h);
  return p;
}

extern "C" LPVOID GlobalReAllocLock(LPVOID lpMem, DWORD dwBytes, UINT uFlags) {
  if (!lpMem) return nullptr;
  HGLOBAL h = HGLOBAL(LOWORD(GlobalHandle(lpMem)));
  if (!h) return nullptr;
  GlobalUnlock(h);
  HGLOBAL moved = GlobalReAlloc(h, dwBytes, uFlags);
  if (!moved) {
    // The old block is still there: give it back locked, as the caller had it.
    GlobalLock(h);
    return nullptr;
  }
  return GlobalLock(moved);
}
