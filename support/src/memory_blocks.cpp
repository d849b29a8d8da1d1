// Allocate-and-lock helpers: one call gives a locked, zero-filled block and
// one call frees it again from any pointer into it.
#include <qz_memory.h>

#include <memcheck.h>

#include "string_seam.h"

extern "C" {

// The global and local pairs share one scheme: a movable block is locked once at allocation and
// stays locked until its free call, so callers keep only the pointer.
LPVOID QZGlobalAllocPtr(DWORD dwBytes) {
  HGLOBAL block = GlobalAlloc(GHND, dwBytes);
  if (!block) return nullptr;
  LPVOID p = GlobalLock(block);
  // Without the pointer the caller could never free the block, so it is released here.
  if (!p) GlobalFree(block);
  return p;
}

BOOL QZGlobalFreePtr(LPVOID lp) {
  if (!lp) return TRUE;
  // GlobalHandle returns a DWORD with the handle in its low word.
  HGLOBAL block(LOWORD(GlobalHandle(lp)));
  if (!block) return FALSE;
  GlobalUnlock(block);
  GlobalFree(block);
  return TRUE;
}

LPVOID QZLocalAllocPtr(UINT uBytes) {
  HLOCAL block = LocalAlloc(LHND, uBytes);
  if (!block) return nullptr;
  LPVOID p = LocalLock(block);
  if (!p) LocalFree(block);
  return p;
}

BOOL QZLocalFreePtr(LPVOID p) {
  if (!p) return TRUE;
  HLOCAL block = LocalHandle(p);
  if (!block) return FALSE;
  // Undoes the lock taken at allocation before the block is freed.
  LocalUnlock(block);
  LocalFree(block);
  return TRUE;
}

LPVOID QZGlobalAllocPtrDbg(DWORD dwBytes, LPCSTR lpszFile, DWORD dwLine) {
  return MCGLOBALALLOCPTR(GHND, dwBytes, lpszFile, dwLine);
}

BOOL QZGlobalFreePtrDbg(LPVOID lp, LPCSTR lpszFile, DWORD dwLine) {
  return MCGLOBALFREEPTR(lp, lpszFile, dwLine);
}

LPVOID QZLocalAllocPtrDbg(UINT uBytes, LPCSTR lpszFile, DWORD dwLine) {
  return MCLOCALALLOCPTR(LHND, uBytes, lpszFile, dwLine);
}

BOOL QZLocalFreePtrDbg(LPVOID p, LPCSTR lpszFile, DWORD dwLine) {
  return MCLOCALFREEPTR(p, lpszFile, dwLine);
}

LPSTR QZLoadString(HINSTANCE hInstance, UINT id, int cbSize) {
  // Tested while still signed: -1 cast to UINT would request a huge block.
  if (cbSize <= 0) return nullptr;
  auto text = static_cast<LPSTR>(QZLocalAllocPtr(static_cast<UINT>(cbSize)));
  if (text) qz::LoadText(hInstance, id, text, cbSize);
  return text;
}

// Releases what QZLoadString returned; null is accepted.
BOOL QZFreeString(LPSTR lpsz) {
  QZLocalFreePtr(lpsz);
  return TRUE;
}

}  // extern "C"
