// The input becomes a global block read as a packed DIB by every helper,
// drawn 1:1 and stretched into a memory DC and made into picture externals.
// When the check passes, every pointer and row must lie inside the block;
// no block may be left behind.
#include <gp_model.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "test_types.h"
#include "testing_seams.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Surface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  Surface() {
    dc = CreateCompatibleDC(HDC());
    bitmap = CreateBitmap(64, 64, 1, 8, nullptr);
    old = SelectObject(dc, bitmap);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Surface surface;
  lorva::testing::ResetLibraryState();
  testtypes::Install(true);
  lorva::testing::SetTypeEntry(GPOT_EXTERNAL, &kGPExternalType);
  const int before = LiveGlobalBlocks(0x2000);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
  if (!block) return 0;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (size) std::memcpy(p, data, size);
  const bool valid = GPDibIsValid(block);
  if (size >= 40 || valid) {
    GPDibColorCount(p);
    GPDibColorTableSize(p);
    LONG w = 0, h = 0;
    GPDibDimensions(p, &w, &h);
  }
  LPBYTE bits = GPDibBits(p);
  Check((bits != nullptr) == valid);
  if (bits) {
    LONG w = 0, h = 0;
    GPDibDimensions(p, &w, &h);
    WORD bitCount = *reinterpret_cast<WORD*>(p + (*reinterpret_cast<DWORD*>(p) == 12 ? 10 : 14));
    uint64_t rows = ((uint64_t(w) * bitCount + 31) >> 5) * 4 * uint64_t(h);
    Check(uint64_t(bits - p) + rows <= GlobalSize(block));
  }
  GlobalUnlock(block);
  LONG w = 0, h = 0;
  Check(GPDibSize(block, &w, &h) == valid);

  RECT same = {0, 0, int(w), int(h)};
  RECT stretched = {2, 2, 50, 40};
  GPDrawDib(surface.dc, &same, block, nullptr, HPALETTE());
  GPDrawDib(surface.dc, &stretched, block, nullptr, HPALETTE());

  for (short kind = 0; kind <= 3; ++kind) {
    HGLOBAL ext = GPHandle(LOWORD(GPCreatePictureExternal(HGLOBAL(), block, 0, kind)));
    if (!ext) continue;
    // Kind 0 takes the block itself, which stays the caller's.
    if (kind == 0) GPSETOBJECTATTRIBUTEDIRECT(ext, SXA_DATA, 0);
    Check(GPDELETEOBJECTDIRECT(ext) == 0);
  }
  HGLOBAL copy = GPCopyGlobalBlock(block);
  if (copy) GlobalFree(copy);
  GlobalFree(block);
  Check(LiveGlobalBlocks(0x2000) == before);
  return 0;
}
