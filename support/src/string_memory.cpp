// Copying, filling and comparing memory blocks.
#include <qz_string.h>

#include <cstring>

extern "C" {

LPVOID QZFarMemCopy(LPVOID lpDest, LPCVOID lpSrc, DWORD cb) {
  // With a count of 0 neither pointer is used, so either may be null.
  if (cb) std::memcpy(lpDest, lpSrc, cb);
  return lpDest;
}

LPVOID QZFarMemMove(LPVOID lpDest, LPCVOID lpSrc, DWORD cb) {
  if (cb) std::memmove(lpDest, lpSrc, cb);
  return lpDest;
}

LPVOID QZFarMemSet(LPVOID lpDest, int bValue, DWORD cb) {
  if (cb) std::memset(lpDest, bValue, cb);
  return lpDest;
}

// Bytes compare as signed values, unlike memcmp: 0x80 counts as -128 and sorts below 0x7F. Callers
// that order data depend on this.
int QZMemCmp(LPCVOID lpA, LPCVOID lpB, DWORD cb) {
  auto a = static_cast<const signed char*>(lpA);
  auto b = static_cast<const signed char*>(lpB);
  for (DWORD i = 0; i < cb; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

}  // extern "C"
