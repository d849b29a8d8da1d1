// The checker's exports: the plain allocate-and-lock and unlock-and-free
// pairs, with each live block remembered by file and line.
#include <memcheck.h>

#include "block_tracker.h"

using memcheck::BlockTracker;
using memcheck::Heap;

namespace {

// Passing a null pointer to %s is undefined, so a missing name becomes text before it reaches
// Message.
const char* OrUnknown(LPCSTR file) { return file ? file : "(null)"; }

}  // namespace

extern "C" {

void* MCGLOBALALLOCPTR(UINT uFlags, DWORD dwBytes, LPCSTR lpszFile, DWORD dwLine) {
  HGLOBAL h = GlobalAlloc(uFlags, dwBytes);
  void* p = GlobalLock(h);
  // The lock can fail although the allocation worked, as with a block of size 0. The handle is
  // then freed here, since the caller sees nothing but NULL and could not free it.
  if (!p) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  try {
    BlockTracker::Instance().Add(p, Heap::Global, dwBytes, lpszFile, dwLine);
  } catch (...) {
    // Storing the record can throw when memory runs out. The caller gets NULL instead of a block
    // that the matching free would refuse as unknown, and no exception leaves the C interface.
    GlobalFree(h);
    return nullptr;
  }
  return p;
}

BOOL MCGLOBALFREEPTR(void* ptr, LPCSTR lpszFile, DWORD dwLine) {
  if (!ptr) return TRUE;
  BlockTracker& tracker = BlockTracker::Instance();
  // Looking the pointer up first keeps an unknown address away from GlobalHandle and GlobalFree.
  if (!tracker.Remove(ptr, Heap::Global)) {
    tracker.Message("MC: free of unknown pointer at %s(%lu)", OrUnknown(lpszFile),
                    static_cast<unsigned long>(dwLine));
    return FALSE;
  }
  // GlobalHandle returns the handle in the low word and the selector in the high word.
  HGLOBAL h = HGLOBAL(LOWORD(GlobalHandle(ptr)));
  GlobalUnlock(h);
  // GlobalFree returns a null handle on success.
  return GlobalFree(h) == HGLOBAL();
}

void* MCLOCALALLOCPTR(UINT uFlags, UINT uBytes, LPCSTR lpszFile, DWORD dwLine) {
  HLOCAL h = LocalAlloc(uFlags, uBytes);
  void* p = LocalLock(h);
  if (!p) {
    if (h) LocalFree(h);
    return nullptr;
  }
  try {
    BlockTracker::Instance().Add(p, Heap::Local, uBytes, lpszFile, dwLine);
  } catch (...) {
    LocalFree(h);
    return nullptr;
  }
  return p;
}

BOOL MCLOCALFREEPTR(void* ptr, LPCSTR lpszFile, DWORD dwLine) {
  if (!ptr) return TRUE;
  BlockTracker& tracker = BlockTracker::Instance();
  if (!tracker.Remove(ptr, Heap::Local)) {
    tracker.Message("MC: free of unknown pointer at %s(%lu)", OrUnknown(lpszFile),
                    static_cast<unsigned long>(dwLine));
    return FALSE;
  }
  // LocalHandle gives the handle itself, so no word has to be split off as for global blocks.
  HLOCAL h = LocalHandle(ptr);
  LocalUnlock(h);
  return LocalFree(h) == HLOCAL();
}

MCMESSAGEPROC MCSETMESSAGEPROC(MCMESSAGEPROC lpfnMessage) {
  return BlockTracker::Instance().SetMessageProc(lpfnMessage);
}

DWORD MCCHECKPOINT(void) { return BlockTracker::Instance().Checkpoint(); }

UINT MCREPORTLEAKS(DWORD dwCheckpoint) {
  try {
    return BlockTracker::Instance().ReportLeaks(dwCheckpoint);
  } catch (...) {
    // An exception while the list is built also ends as 0.
    return 0;
  }
}

}  // extern "C"
