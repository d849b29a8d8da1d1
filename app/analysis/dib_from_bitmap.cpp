// Packed DIBs made from device-dependent bitmaps, and DIBs grown to their
// natural size plus room for more.
#include <dib_layout.h>
#include <dib_lock.h>
#include <pixor.h>

#include <cstdint>
#include <cstring>

#include "errors.h"
#include "overlay_internal.h"

namespace {

// The largest block the kernel hands out: a DIB whose size passes it can
// never be made, and asking would only truncate the size.
constexpr uint64_t kLargestBlock = uint64_t(1) << 30;

// The screen context with a palette selected and realised for the life of
// the object.
class ScreenWithPalette {
 public:
  explicit ScreenWithPalette(HPALETTE hpal) : hdc_(GetDC(HWND())) {
    if (!hdc_) return;
    old_ = SelectPalette(hdc_, hpal, FALSE);
    RealizePalette(hdc_);
  }
  ~ScreenWithPalette() {
    if (!hdc_) return;
    if (old_) SelectPalette(hdc_, old_, FALSE);
    ReleaseDC(HWND(), hdc_);
  }
  ScreenWithPalette(const ScreenWithPalette&) = delete;
  ScreenWithPalette& operator=(const ScreenWithPalette&) = delete;
  HDC get() const { return hdc_; }

 private:
  HDC hdc_;
  HPALETTE old_ = HPALETTE();
};

}  // namespace

namespace overlay {

WORD RoundDibDepth(WORD bits) {
  if (bits < 2) return 1;
  if (bits < 5) return 4;
  if (bits < 9) return 8;
  return 24;
}

unsigned long long ComputedImageBytes(LONG width, LONG height, WORD depth, DWORD compression) {
  uint64_t image = DibRowBytes(uint64_t(width), depth) * uint64_t(height);
  return compression != BI_RGB ? image * 3 / 2 : image;
}

}  // namespace overlay

extern "C" HGLOBAL DibFromBitmap(HBITMAP hbm, DWORD dwCompression, WORD wBits, HPALETTE hPal) {
  if (!hbm) return HGLOBAL();
  if (!hPal) hPal = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  BITMAP bm{};
  if (!GetObject(hbm, sizeof bm, &bm)) return HGLOBAL();
  const WORD depth = overlay::RoundDibDepth(wBits ? wBits : WORD(bm.bmPlanes * bm.bmBitsPixel));

  BYTE header[DIB_INFO_HEADER_SIZE] = {};
  DibPut32(header, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
  DibPut32(header, DIBH_WIDTH, DWORD(bm.bmWidth));
  DibPut32(header, DIBH_HEIGHT, DWORD(bm.bmHeight));
  DibPut16(header, DIBH_PLANES, 1);
  DibPut16(header, DIBH_BITCOUNT, depth);
  DibPut32(header, DIBH_COMPRESSION, dwCompression);
  HGLOBAL h = GlobalAlloc(GHND, DIB_INFO_HEADER_SIZE + PALETTESIZE(header));
  if (!h) return HGLOBAL();

  ScreenWithPalette screen(hPal);
  uint64_t total = 0;  // 0: the header could not be filled in
  if (screen.get()) {
    BlockLock block(h);
    if (BYTE* p = block.bytes()) {
      std::memcpy(p, header, sizeof header);
      if (GetDIBits(screen.get(), hbm, 0, WORD(bm.bmHeight), nullptr,
                    reinterpret_cast<BITMAPINFO*>(p), DIB_RGB_COLORS)) {
        // Computed in 64 bits: a large 24-bit bitmap's size wraps 32.
        uint64_t image = DibGet32(p, DIBH_SIZEIMAGE);
        if (image == 0) image = overlay::ComputedImageBytes(bm.bmWidth, bm.bmHeight, depth, dwCompression);
        total = DIB_INFO_HEADER_SIZE + uint64_t(PALETTESIZE(p)) + image;
      }
    }
  }
  if (total == 0 || total > kLargestBlock) {
    GlobalFree(h);
    return HGLOBAL();
  }
  HGLOBAL grown = GlobalReAlloc(h, DWORD(total), GMEM_MOVEABLE);
  if (!grown) {
    GlobalFree(h);
    return HGLOBAL();
  }
  h = grown;
  bool stored = false;
  {
    BlockLock block(h);
    if (BYTE* p = block.bytes()) {
      stored = GetDIBits(screen.get(), hbm, 0, WORD(bm.bmHeight), p + DIB_INFO_HEADER_SIZE +
                             PALETTESIZE(p), reinterpret_cast<BITMAPINFO*>(p),
                         DIB_RGB_COLORS) != 0;
    }
  }
  if (!stored) {
    GlobalFree(h);
    return HGLOBAL();
  }
  return h;
}

namespace overlay {

HGLOBAL GrowDibBlock(HGLOBAL dib, DWORD extra, WORD* error) {
  *error = 0;
  if (!dib) {
    *error = IDS_BADPARAMS;
    return HGLOBAL();
  }
  uint64_t natural = 0;
  {
    DibLock lock(dib);
    if (!lock.ok()) {
      *error = IDS_CANTLOCK;
      return HGLOBAL();
    }
    const DibLayout& d = lock.layout();
    // 64 bits: header, table and rows of a large 24-bit DIB wrap 32.
    natural = d.bitsOffset + DibRowBytes(uint64_t(d.width), d.bitCount) * uint64_t(d.height);
  }
  const uint64_t size = natural + extra;
  HGLOBAL grown = size <= kLargestBlock ? GlobalReAlloc(dib, DWORD(size), GMEM_MOVEABLE)
                                        : HGLOBAL();
  if (!grown) {
    *error = IDS_NOMEMORY;
    return HGLOBAL();
  }
  BlockLock block(grown);
  if (!block.bytes()) {
    *error = IDS_CANTLOCK;
    return HGLOBAL();
  }
  std::memset(block.bytes() + natural, 0, size_t(extra));
  return grown;
}

}  // namespace overlay

extern "C" HGLOBAL GrowDib(HGLOBAL hDib, DWORD dwExtra, WORD FAR* lpError) {
  WORD error = 0;
  HGLOBAL grown = overlay::GrowDibBlock(hDib, dwExtra, &error);
  if (error) SHOW_ERROR(error, HWND(), 0);
  if (lpError) *lpError = error;
  return grown;
}
