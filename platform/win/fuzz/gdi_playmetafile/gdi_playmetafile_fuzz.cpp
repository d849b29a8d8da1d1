// Metafile bits from outside taken by SetMetaFileBits and played into a
// bitmap: broken bits are refused, and whatever is accepted plays without
// leaving objects behind.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC dc = [] {
    HDC d = CreateCompatibleDC(HDC());
    SelectObject(d, CreateBitmap(64, 64, 1, 24, nullptr));
    return d;
  }();
  if (size == 0 || size > (1u << 20)) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
  if (!h) return 0;
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  HMETAFILE mf = SetMetaFileBits(h);
  if (!mf) {
    GlobalFree(h);
    return 0;
  }
  int level = SaveDC(dc);
  PlayMetaFile(dc, mf);
  RestoreDC(dc, level);
  if (!DeleteMetaFile(mf)) std::abort();
  return 0;
}
