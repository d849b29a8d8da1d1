// Moving pictures between packed DIBs and device bitmaps, switching a DIB's
// colour-table usage, and drawing DIBs and bitmaps through a palette.
#include <cstring>

#include "pixor_internal.h"

namespace {

// A stock object belongs to the system, so callers do not delete it.
HPALETTE StockPalette() { return HPALETTE(GetStockObject(DEFAULT_PALETTE)); }

// Selects a palette into a context (not forced into the background) and
// realises it; the previous one goes back when the object ends.
class PaletteSelection {
 public:
  // With a null context or palette nothing is selected, ok() is false and the destructor does
  // nothing.
  PaletteSelection(HDC dc, HPALETTE pal) : dc_(dc) {
    if (dc_ && pal) {
      prev_ = SelectPalette(dc_, pal, FALSE);
      if (prev_) RealizePalette(dc_);
    }
  }
  // Declare the object after the context it uses: destruction runs in reverse, so the old palette
  // is back before the context is deleted.
  ~PaletteSelection() {
    if (prev_) SelectPalette(dc_, prev_, FALSE);
  }
  PaletteSelection(const PaletteSelection&) = delete;
  PaletteSelection& operator=(const PaletteSelection&) = delete;
  bool ok() const { return bool(prev_); }

 private:
  HDC dc_;
  HPALETTE prev_{};
};

// A memory context compatible with dc (or the screen), deleted at the end.
class MemoryDC {
 public:
  explicit MemoryDC(HDC dc) : dc_(CreateCompatibleDC(dc)) {}
  ~MemoryDC() {
    // The first bitmap goes back before the context is deleted, which frees the caller's bitmap
    // for use in another context.
    if (old_) SelectObject(dc_, old_);
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }
  // Call it once per object: a second call would replace old_ with the first call's bitmap, and
  // the context's original one would be lost.
  bool select(HBITMAP bm) {
    old_ = SelectObject(dc_, HGDIOBJ(bm));
    return bool(old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_{};
};

// A new DIB block that is freed unless it is kept.
struct NewBlock {
  HGLOBAL h{};
  ~NewBlock() {
    if (h) GlobalFree(h);
  }
  // Hands the block to the caller; with h null the destructor has nothing left to free.
  HGLOBAL keep() {
    HGLOBAL k = h;
    h = HGLOBAL{};
    return k;
  }
};

// The bitmap's pixels as indices of the palette, at 1, 4 or 8 bits, with
// the palette's colours as the colour table.
HGLOBAL PaletteIndexDib(HBITMAP hbm, const BITMAP& bm, WORD bits, HPALETTE hPal) {
  WORD n = 0;
  // For a palette, GetObject writes the number of entries as one WORD.
  if (!GetObject(HGDIOBJ(hPal), sizeof n, &n) || n == 0) return HGLOBAL{};
  if (n > 256) n = 256;
  // With no bit count asked for, 16 entries or fewer fit in 4 bits; a palette of 20 gets 8.
  if (bits == 0) bits = n > 16 ? 8 : 4;
  uint64_t row = DibRowBytes(static_cast<uint64_t>(bm.bmWidth), bits);
  uint64_t image = row * static_cast<uint64_t>(bm.bmHeight);
  if (bm.bmWidth < 1 || bm.bmHeight < 1 || DIB_INFO_HEADER_SIZE + n * 4 + image > 0xFFFFFFFFULL)
    return HGLOBAL{};
  // Header, table and pixels in one block: 100 by 50 pixels at 8 bits with 20 entries take 40 + 80
  // + 5000 = 5120 bytes.
  NewBlock dib{GlobalAlloc(GHND, static_cast<DWORD>(DIB_INFO_HEADER_SIZE + n * 4 + image))};
  NewBlock work{GlobalAlloc(GHND, DIB_INFO_HEADER_SIZE + 1024)};
  if (!dib.h || !work.h) return HGLOBAL{};
  // Declared after the two blocks, so on every return the locks end before NewBlock frees
  // anything.
  BlockLock d(dib.h), w(work.h);
  if (!d.bytes() || !w.bytes()) return HGLOBAL{};
  PutInfoHeader(d.bytes(), bm.bmWidth, bm.bmHeight, bits, 0, static_cast<DWORD>(image), n);
  // GetDIBits gets its own header because it writes a table of 16-bit indices behind it, up to 512
  // bytes at 8 bits. In the result, 20 entries have only 80 bytes there, and the pixels would be
  // overrun.
  std::memcpy(w.bytes(), d.bytes(), DIB_INFO_HEADER_SIZE);
  // The work header's table stays inside its 1024 bytes at every bit count
  // this path takes.
  DibPut32(w.bytes(), DIBH_CLRUSED, 0);
  BYTE* pixels = d.bytes() + DIB_INFO_HEADER_SIZE + n * 4;
  {
    ScreenDC screen;
    if (!screen.get()) return HGLOBAL{};
    // The indices GetDIBits returns refer to the palette selected in the context, so hPal must be
    // in place before the call.
    PaletteSelection sel(screen.get(), hPal);
    if (!GetDIBits(screen.get(), hbm, 0, static_cast<UINT>(bm.bmHeight), pixels,
                   reinterpret_cast<BITMAPINFO*>(w.bytes()), DIB_PAL_COLORS))
      return HGLOBAL{};
  }
  // Each pixel becomes the palette index that the table gives for it.
  const BYTE* table = w.bytes() + DIB_INFO_HEADER_SIZE;
  auto index = [&](DWORD v) { return static_cast<DWORD>(DibGet16(table, uint64_t{v} * 2)); };
  const DWORD mask = (1u << bits) - 1;
  // Runs over whole rows, padding included; every possible pixel value has a place in the zeroed
  // work table.
  for (uint64_t i = 0; i < image; ++i) {
    BYTE& b = pixels[i];
    if (bits == 8) {
      b = static_cast<BYTE>(index(b));
    } else if (bits == 4) {
      // Two pixels share a byte, the left one in the high half. With table[2] = 5 and table[10] =
      // 12, 0x2A becomes 0x5C. The mask keeps an index above 15 from spilling into its neighbour.
      b = static_cast<BYTE>(((index(b >> 4) & mask) << 4) | (index(b & 0x0F) & mask));
    } else {
      BYTE out = 0;
      // Bit 7 is the leftmost of the eight pixels, and each bit is looked up separately.
      for (int k = 7; k >= 0; --k) out |= static_cast<BYTE>((index((b >> k) & 1) & 1) << k);
      b = out;
    }
  }
  PALETTEENTRY entries[256];
  UINT got = GetPaletteEntries(hPal, 0, n, entries);
  BYTE* colours = d.bytes() + DIB_INFO_HEADER_SIZE;
  for (UINT i = 0; i < got; ++i) {
    // PALETTEENTRY starts with red and a DIB colour table with blue, so the fields are copied by
    // name and not as a block.
    colours[i * 4 + 0] = entries[i].peBlue;
    colours[i * 4 + 1] = entries[i].peGreen;
    colours[i * 4 + 2] = entries[i].peRed;
    colours[i * 4 + 3] = 0;
  }
  return dib.keep();
}

}  // namespace

// Uncompressed RGB requests of up to 8 bits go to PaletteIndexDib. The rest call GetDIBits twice,
// first for the header and image size, then for the pixels once the block has grown. The caller
// owns the returned block.
extern "C" HGLOBAL DIBFROMBITMAP(HBITMAP hbm, DWORD dwCompression, WORD wBits, HPALETTE hPal,
                                 WORD wUsage) {
  if (!hbm) return HGLOBAL{};
  BITMAP bm{};
  if (!GetObject(HGDIOBJ(hbm), sizeof bm, &bm)) return HGLOBAL{};
  if (!hPal) hPal = StockPalette();
  if (dwCompression == 0 && wUsage == DIB_RGB_COLORS &&
      (wBits == 0 || wBits == 1 || wBits == 4 || wBits == 8))
    return PaletteIndexDib(hbm, bm, wBits, hPal);
  // Reached with 0 only for compressed or palette-index requests; the bitmap's own depth is then
  // used, such as 1 plane of 24 bits.
  if (wBits == 0) wBits = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
  if (bm.bmWidth < 1 || bm.bmHeight < 1) return HGLOBAL{};

  MemoryDC mem(HDC{});
  if (!mem.get()) return HGLOBAL{};
  PaletteSelection sel(mem.get(), hPal);
  // Room for the largest table GetDIBits may write, whatever the bit count.
  NewBlock dib{GlobalAlloc(GHND, DIB_INFO_HEADER_SIZE + 1024)};
  if (!dib.h) return HGLOBAL{};
  DibLayout d{};
  {
    // The inner scope ends this lock before GlobalReAlloc, which may move the block.
    BlockLock p(dib.h);
    if (!p.bytes()) return HGLOBAL{};
    PutInfoHeader(p.bytes(), bm.bmWidth, bm.bmHeight, wBits, dwCompression, 0, 0);
    // Without a pixel buffer GetDIBits only fills in the header and table.
    if (!GetDIBits(mem.get(), hbm, 0, static_cast<UINT>(bm.bmHeight), nullptr,
                   reinterpret_cast<BITMAPINFO*>(p.bytes()), wUsage))
      return HGLOBAL{};
    DibReadHeader(p.bytes(), &d);
    if (d.sizeImage == 0) {
      uint64_t size = d.rowBytes * static_cast<uint64_t>(d.height > 0 ? d.height : 0);
      // The driver gave no size, so compressed data gets half as much again as the plain rows:
      // 5000 bytes become 7500.
      if (d.compression != 0) size += size / 2;
      if (size > 0xFFFFFFFFULL) return HGLOBAL{};
      DibPut32(p.bytes(), DIBH_SIZEIMAGE, static_cast<DWORD>(size));
      d.sizeImage = static_cast<DWORD>(size);
    }
  }
  uint64_t total = DIB_INFO_HEADER_SIZE + d.numColors * 4 + d.sizeImage;
  if (total > 0xFFFFFFFFULL || d.numColors > 256) return HGLOBAL{};
  // dib.h changes only on success; on failure the old block is still valid and NewBlock frees it.
  // The header survives, because GMEM_ZEROINIT clears only the added bytes.
  HGLOBAL grown = GlobalReAlloc(dib.h, static_cast<DWORD>(total), GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return HGLOBAL{};
  dib.h = grown;
  BlockLock p(dib.h);
  if (!p.bytes()) return HGLOBAL{};
  BYTE* bits = p.bytes() + DIB_INFO_HEADER_SIZE + d.numColors * 4;
  if (!GetDIBits(mem.get(), hbm, 0, static_cast<UINT>(bm.bmHeight), bits,
                 reinterpret_cast<BITMAPINFO*>(p.bytes()), wUsage))
    return HGLOBAL{};
  return dib.keep();
}

// The caller owns the bitmap and frees it with DeleteObject. A null hPal leaves the context's own
// palette in use.
extern "C" HBITMAP BITMAPFROMDIB(HGLOBAL hDib, HPALETTE hPal, WORD wUsage) {
  if (!hDib) {
    DibErrorBox(DIBBOX_BADHANDLE);
    return HBITMAP{};
  }
  DibLock dib(hDib);
  if (!dib.ok()) {
    DibErrorBox(DIBBOX_NOMEMORY);
    return HBITMAP{};
  }
  // A 1-bit DIB becomes a monochrome bitmap on a memory context.
  bool mono = dib.layout().bitCount == 1;
  ScreenDC screen;
  // A new memory context holds a monochrome bitmap, so CreateDIBitmap makes a monochrome one for
  // it; with the screen context the result would have the screen's depth.
  MemoryDC mem(mono ? screen.get() : HDC{});
  HDC dc = mono ? mem.get() : screen.get();
  if (!screen.get() || !dc) {
    DibErrorBox(DIBBOX_INTERNAL);
    return HBITMAP{};
  }
  PaletteSelection sel(dc, hPal);
  return CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(dib.bytes()), CBM_INIT,
                        dib.bits(), reinterpret_cast<const BITMAPINFO*>(dib.bytes()), wUsage);
}

// Returns hDib itself when compression and bit count already match, so a caller must compare the
// handles before freeing both. Otherwise the result is a new block, made by way of a device
// bitmap, and hDib stays as it was.
extern "C" HGLOBAL DIBFROMDIB(HGLOBAL hDib, DWORD dwCompression, WORD wBits, HPALETTE hPal,
                              WORD wUsage) {
  if (!hDib) return HGLOBAL{};
  {
    DibLock dib(hDib);
    if (!dib.ok()) return HGLOBAL{};
    if (dib.layout().compression == dwCompression && dib.layout().bitCount == wBits) return hDib;
  }
  HPALETTE temp{};
  // temp is set only for a palette made here, so the caller's own is never deleted below.
  if (!hPal) hPal = temp = CREATEDIBPALETTE(hDib);
  HGLOBAL result{};
  if (HBITMAP bm = BITMAPFROMDIB(hDib, hPal, wUsage)) {
    result = DIBFROMBITMAP(bm, dwCompression, wBits, hPal, wUsage);
    DeleteObject(HGDIOBJ(bm));
  }
  if (temp) DeleteObject(HGDIOBJ(temp));
  return result;
}

// Rewrites the colour table in place, without moving the pixels. Core headers are refused because
// their entries have 3 bytes.
extern "C" BOOL SETDIBUSAGE(HGLOBAL hDib, HPALETTE hPal, WORD wUsage) {
  DibLock dib(hDib);
  if (!dib.ok() || dib.layout().core) return FALSE;
  uint64_t n = dib.layout().numColors;
  BYTE* table = dib.bytes() + dib.layout().headerSize;
  if (wUsage == DIB_PAL_COLORS) {
    // Index i stands for palette entry i. The 16-bit indices overwrite the first half of the
    // 4-byte table, 512 of 1024 bytes for 256 colours, so going back to RGB has to take the
    // colours from a palette.
    for (uint64_t i = 0; i < n; ++i) DibPut16(table, i * 2, static_cast<WORD>(i));
    return TRUE;
  }
  if (!hPal) hPal = StockPalette();
  PALETTEENTRY entries[256];
  UINT got = GetPaletteEntries(hPal, 0, static_cast<UINT>(n < 256 ? n : 256), entries);
  // Entries beyond those the palette supplied keep what they held.
  for (UINT i = 0; i < got; ++i) {
    table[i * 4 + 0] = entries[i].peBlue;
    table[i * 4 + 1] = entries[i].peGreen;
    table[i * 4 + 2] = entries[i].peRed;
    table[i * 4 + 3] = 0;
  }
  return TRUE;
}

extern "C" int STRETCHDIBBLT(HDC hdc, int x, int y, int dx, int dy, HGLOBAL hDib, int x0, int y0,
                             int dx0, int dy0, DWORD dwRop, WORD wUsage) {
  // With no DIB only the destination is filled, so dwRop must be one that needs no source.
  if (!hDib) return PatBlt(hdc, x, y, dx, dy, dwRop) ? 1 : 0;
  DibLock dib(hDib);
  if (!dib.ok()) return 0;
  const DibLayout& d = dib.layout();
  // Both must be -1 to mean the whole DIB. This is settled before the destination, which may copy
  // the result: with all four at -1, a 640 by 480 DIB is drawn at 640 by 480.
  if (dx0 == -1 && dy0 == -1) {
    x0 = y0 = 0;
    dx0 = d.width;
    dy0 = d.height;
  }
  if (dx == -1 && dy == -1) {
    dx = dx0;
    dy = dy0;
  }
  return StretchDIBits(hdc, x, y, dx, dy, x0, y0, dx0, dy0, dib.bits(),
                       reinterpret_cast<const BITMAPINFO*>(dib.bytes()), wUsage, dwRop);
}

extern "C" int DIBBLT(HDC hdc, int x, int y, int dx, int dy, HGLOBAL hDib, int x0, int y0,
                      DWORD dwRop, WORD wUsage) {
  // Equal source and destination sizes mean no scaling. With dx and dy both -1 the whole DIB is
  // drawn and x0, y0 are ignored.
  return STRETCHDIBBLT(hdc, x, y, dx, dy, hDib, x0, y0, dx, dy, dwRop, wUsage);
}

extern "C" BOOL DISPLAYDIBINDC(HGLOBAL hDib, HDC hdc, HPALETTE hPal, int x, int y, int dx, int dy) {
  BITMAPINFOHEADER bi;
  if (!DIBINFO(hDib, &bi)) {
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  PaletteSelection sel(hdc, hPal ? hPal : StockPalette());
  if (!sel.ok()) {
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  // DIB_PAL_COLORS reads the colour table as 16-bit indices into the selected palette, so the DIB
  // must already hold such a table, as SETDIBUSAGE writes it.
  return STRETCHDIBBLT(hdc, x, y, dx, dy, hDib, 0, 0, bi.biWidth, bi.biHeight, SRCCOPY,
                       DIB_PAL_COLORS) != 0;
}

extern "C" BOOL STRETCHBITMAP(HDC hdc, int x, int y, int dx, int dy, HBITMAP hbm, int x0, int y0,
                              int dx0, int dy0, DWORD dwRop) {
  if (!hdc || !hbm) return FALSE;
  // The palette now selected into the destination, found by swapping.
  HPALETTE current = SelectPalette(hdc, StockPalette(), FALSE);
  // Put back at once, so the destination keeps the palette it came with.
  if (current) SelectPalette(hdc, current, FALSE);
  MemoryDC mem(hdc);
  // A bitmap can be in only one context at a time, so this fails for one that is still selected
  // elsewhere.
  if (!mem.get() || !mem.select(hbm)) return FALSE;
  PaletteSelection sel(mem.get(), current);
  return StretchBlt(hdc, x, y, dx, dy, mem.get(), x0, y0, dx0, dy0, dwRop);
}

extern "C" BOOL DRAWBITMAP(HDC hdc, int x, int y, HBITMAP hbm, DWORD dwRop) {
  if (!hdc || !hbm) return FALSE;
  BITMAP bm{};
  if (!GetObject(HGDIOBJ(hbm), sizeof bm, &bm)) return FALSE;
  MemoryDC mem(hdc);
  if (!mem.get() || !mem.select(hbm)) return FALSE;
  // Copies at the bitmap's own size and, unlike STRETCHBITMAP, selects no palette.
  return BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem.get(), 0, 0, dwRop);
}

// x is added as a byte offset, whatever the bit count, and y counts stored rows. For 8 bits, 100
// wide and 256 colours, (3, 2) lies at 40 + 1024 + 200 + 3 = 1267.
extern "C" BYTE FAR* DIBXY(void FAR* lpDib, DWORD x, DWORD y) {
  DibLayout d{};
  BYTE* p = static_cast<BYTE*>(lpDib);
  if (DibGet32(p, DIBH_SIZE) == DIB_CORE_HEADER_SIZE) {
    DibReadHeader(p, &d);
  } else {
    BYTE info[DIB_INFO_HEADER_SIZE];
    std::memcpy(info, p, sizeof info);
    DibPut32(info, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
    DibReadHeader(info, &d);
    // The real header size goes back in, so that longer headers are skipped in full.
    d.headerSize = DibGet32(p, DIBH_SIZE);
  }
  return p + d.headerSize + d.tableBytes + uint64_t{y} * d.rowBytes + x;
}

extern "C" BYTE FAR* DIBLOCK(HGLOBAL hDib, DWORD x, DWORD y) {
  DibLock dib(hDib);
  if (!dib.ok()) return nullptr;
  // release() keeps the block locked after the return, so each non-null result needs one
  // DIBUNLOCK; a null result needs none.
  return DIBXY(dib.release(), x, y);
}

extern "C" void DIBUNLOCK(HGLOBAL hDib) {
  if (hDib) GlobalUnlock(hDib);
}
