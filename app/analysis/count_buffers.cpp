// The count work buffers the counting operations share, and the common end
// of a count that lets go of everything it held.
#include "counting.h"

#include "image_record.h"
#include "objects.h"

#include <cstring>

extern "C" {

CountBuffer CountBuffers[COUNT_BUFFERS] = {};

void FAR* CountBufferAt(int n, DWORD dwBytes, BOOL fZero) {
  if (n < 0 || n >= COUNT_BUFFERS) return nullptr;
  CountBuffer& b = CountBuffers[n];
  if (b.locked) {
    GlobalUnlock(b.handle);
    b.locked = nullptr;
  }
  if (!b.handle || GlobalSize(b.handle) < dwBytes) {
    HGLOBAL h = b.handle ? GlobalReAlloc(b.handle, dwBytes, GMEM_MOVEABLE)
                         : GlobalAlloc(GMEM_MOVEABLE, dwBytes);
    if (!h) return nullptr;
    b.handle = h;
  }
  b.locked = GlobalLock(b.handle);
  if (b.locked && fZero) std::memset(b.locked, 0, dwBytes);
  return b.locked;
}

void FreeCountBuffers(void) {
  for (CountBuffer& b : CountBuffers) {
    if (b.locked) GlobalUnlock(b.handle);
    if (b.handle) GlobalFree(b.handle);
    b = CountBuffer{};
  }
}

WORD EndCountWork(WORD wResult, HWND hwndImage, struct tagImagePrivData FAR* lpImage) {
  if (lpImage) {
    if (LockedLabels && LockedLabelWorkspace == lpImage->hCountWksp) UnlockLabelWorkspace();
    UnlockImageRecord(hwndImage);
  }
  FreeCountBuffers();
  return wResult;
}

}  // extern "C"
