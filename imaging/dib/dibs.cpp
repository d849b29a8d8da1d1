// Packed DIBs: the header query, colour counts, pixel addressing, creation,
// erasing and freeing, and the grey-ramp logical palettes.
#include <cstring>

#include "pixor_internal.h"

namespace {

// The largest block the library makes: its size must fit the header's
// 32-bit fields.
constexpr uint64_t kMaxDibBlock = 0xFFFFFFFFULL;

// Header fields of a header in memory whose block size is not known: a
// 12-byte header is a core header, anything else is read as the 40-byte form.
DibLayout HeaderAt(const void* lpbi) {
  DibLayout d{};
  if (DibGet32(lpbi, DIBH_SIZE) == DIB_CORE_HEADER_SIZE) {
    DibReadHeader(lpbi, &d);
    return d;
  }
  BYTE info[DIB_INFO_HEADER_SIZE];
  std::memcpy(info, lpbi, sizeof info);
  DibPut32(info, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
  DibReadHeader(info, &d);
  return d;
}

DWORD Clamp32(uint64_t v) { return v > 0xFFFFFFFFULL ? 0xFFFFFFFFUL : static_cast<DWORD>(v); }


// The image size of a new DIB in 64 bits, or 0 when the shape cannot be
// made: a width or height below 1, or a block beyond 32 bits.
uint64_t NewImageSize(LONG width, LONG height, WORD bits, uint64_t tableBytes) {
  if (width < 1 || height < 1) return 0;
  uint64_t image = DibRowBytes(static_cast<uint64_t>(width), bits) * static_cast<uint64_t>(height);
  if (DIB_INFO_HEADER_SIZE + tableBytes + image > kMaxDibBlock) return 0;
  return image;
}

}  // namespace

extern "C" BOOL DIBINFO(HGLOBAL hDib, LPBITMAPINFOHEADER lpbi) {
  if (!hDib) {
    DibErrorBox(DIBBOX_BADHANDLE);
    return FALSE;
  }
  if (!lpbi) {
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  DibLock dib(hDib);
  if (!dib.ok()) {
    DibErrorBox(DIBBOX_BADHANDLE);
    return FALSE;
  }
  const DibLayout& d = dib.layout();
  BYTE* out = reinterpret_cast<BYTE*>(lpbi);
  if (d.core) {
    PutInfoHeader(out, d.width, d.height, d.bitCount, 0, 0, 0);
    DibPut16(out, DIBH_PLANES, d.planes);
  } else {
    std::memcpy(out, dib.bytes(), DIB_INFO_HEADER_SIZE);
  }
  // The block passed the layout check, so both fill-ins fit 32 bits.
  if (DibGet32(out, DIBH_SIZEIMAGE) == 0)
    DibPut32(out, DIBH_SIZEIMAGE, static_cast<DWORD>(d.rowBytes * static_cast<uint64_t>(d.height)));
  if (DibGet32(out, DIBH_CLRUSED) == 0)
    DibPut32(out, DIBH_CLRUSED, static_cast<DWORD>(d.numColors));
  return TRUE;
}

extern "C" DWORD DIBNUMCOLORS(const void FAR* lpbi) {
  if (!lpbi) return 0;
  return Clamp32(HeaderAt(lpbi).numColors);
}

extern "C" DWORD PALETTESIZE(const void FAR* lpbi) {
  if (!lpbi) return 0;
  return Clamp32(HeaderAt(lpbi).tableBytes);
}

extern "C" DWORD DIBPALETTESIZE(const void FAR* lpbi) {
  if (!lpbi) return 0;
  return Clamp32(HeaderAt(lpbi).numColors * 4);
}

extern "C" LONG NUMPALCOLORS(HGLOBAL hDib) {
  if (!hDib) {
    DibErrorBox(DIBBOX_BADHANDLE);
    return -1;
  }
  DibLock dib(hDib);
  if (!dib.ok()) {
    DibErrorBox(DIBBOX_LOCK);
    return -1;
  }
  return static_cast<LONG>(dib.layout().numColors);
}

extern "C" LONG DIBHANDLENUMCOLORS(HGLOBAL hDib) {
  if (!hDib) return -1;
  DibLock dib(hDib);
  if (!dib.ok()) return -2;
  return static_cast<LONG>(dib.layout().numColors);
}

extern "C" WORD BITSPERPIXEL(HGLOBAL hDib, short FAR* lpError) {
  BITMAPINFOHEADER bi;
  if (!DIBINFO(hDib, &bi)) {
    if (lpError) *lpError = DIBBOX_INTERNAL;
    return 0;
  }
  if (lpError) *lpError = 0;
  return bi.biBitCount;
}

extern "C" BYTE FAR* GETPIXELLOC(void FAR* lpDib, LONG x, LONG y) {
  BYTE* p = static_cast<BYTE*>(lpDib);
  LONG width = static_cast<LONG>(DibGet32(p, DIBH_WIDTH));
  WORD bits = DibGet16(p, DIBH_BITCOUNT);
  DWORD clrUsed = DibGet32(p, DIBH_CLRUSED);
  int64_t table = static_cast<int64_t>(clrUsed ? clrUsed : DibDefaultColors(bits)) * 4;
  int64_t row =
      width > 0 ? static_cast<int64_t>(DibRowBytes(static_cast<uint64_t>(width), bits)) : 0;
  int64_t offset = static_cast<int64_t>(DibGet32(p, DIBH_SIZE)) + table + int64_t{y} * row +
                   (int64_t{x} * bits) / 8;
  return p + offset;
}

extern "C" short NUMBITSTODEFAULTNUMCOLORS(WORD wBits) {
  switch (wBits) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    case 24:
      return 0;
    default:
      return -1;
  }
}

extern "C" HGLOBAL CREATEMONOPALDATA(WORD wStep, WORD wEntries, BYTE bFlags) {
  DWORD count = wEntries ? wEntries : 256;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4 + count * 4);
  if (!h) {
    DibErrorBox(DIBBOX_NOMEMORY);
    return HGLOBAL{};
  }
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    DibErrorBox(DIBBOX_LOCK);
    return HGLOBAL{};
  }
  DibPut16(p, 0, 0x300);
  DibPut16(p, 2, static_cast<WORD>(count));
  // A step of 0 has no restart point (the ramp would divide by it) and
  // stays at black.
  DWORD restart = wStep ? count / wStep : 0xFFFFFFFFUL;
  DWORD g = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (i == restart) g = 0;
    BYTE* e = p + 4 + i * 4;
    e[0] = e[1] = e[2] = static_cast<BYTE>(g);
    e[3] = bFlags;
    if (count == 2)
      g = 255;
    else if (count == 16)
      g = (g + DWORD{wStep} * 16) & 0xFF;
    else
      g = (g + wStep) & 0xFF;
  }
  GlobalUnlock(h);
  return h;
}

extern "C" HGLOBAL NEWDIB(DWORD dwCompression, LONG lWidth, LONG lHeight, WORD wBits,
                          HGLOBAL hPal) {
  if (wBits == 0) wBits = 8;
  if (lWidth < 1 || lHeight < 1) return HGLOBAL{};

  HGLOBAL hRamp{};
  if (!hPal) {
    short n = NUMBITSTODEFAULTNUMCOLORS(wBits);
    if (n < 0) {
      DibErrorBox(DIBBOX_INTERNAL);
      return HGLOBAL{};
    }
    hRamp = CREATEMONOPALDATA(1, static_cast<WORD>(n == 0 ? 256 : n), 0);
    if (!hRamp) {
      DibErrorBox(DIBBOX_INTERNAL);
      return HGLOBAL{};
    }
  }
  struct RampGuard {
    HGLOBAL h;
    ~RampGuard() {
      if (h) GlobalFree(h);
    }
  } rampGuard{hRamp};
  HGLOBAL hSource = hPal ? hPal : hRamp;

  uint64_t tableEntries = DibDefaultColors(wBits);
  uint64_t image = NewImageSize(lWidth, lHeight, wBits, tableEntries * 4);
  if (image == 0) return HGLOBAL{};
  uint64_t total = DIB_INFO_HEADER_SIZE + tableEntries * 4 + image;

  // The palette is locked before the block is made, so that a palette that
  // cannot be locked leaves nothing behind.
  BlockLock pal(wBits != 24 ? hSource : HGLOBAL{});
  if (wBits != 24 && !pal.bytes()) {
    DibErrorBox(DIBBOX_LOCK);
    return HGLOBAL{};
  }

  HGLOBAL hDib = GlobalAlloc(GHND, static_cast<DWORD>(total));
  if (!hDib) return HGLOBAL{};
  BYTE* p = static_cast<BYTE*>(GlobalLock(hDib));
  if (!p) {
    GlobalFree(hDib);
    return HGLOBAL{};
  }
  PutInfoHeader(p, lWidth, lHeight, wBits, dwCompression, static_cast<DWORD>(image), 0);
  if (wBits != 24 && pal.size() >= 4) {
    // Storage order is kept: a palette for NEWDIB holds its colours in the
    // colour table's byte order.
    uint64_t entries = DibGet16(pal.bytes(), 2);
    uint64_t fit = (pal.size() - 4) / 4;
    if (entries > fit) entries = fit;
    if (entries > tableEntries) entries = tableEntries;
    for (uint64_t i = 0; i < entries; ++i) {
      const BYTE* src = pal.bytes() + 4 + i * 4;
      BYTE* dst = p + DIB_INFO_HEADER_SIZE + i * 4;
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 0;
    }
  }
  GlobalUnlock(hDib);
  return hDib;
}

extern "C" HGLOBAL ALLOCDIB(LONG lWidth, LONG lHeight, WORD wBits, HGLOBAL hPal) {
  if (wBits == 0) wBits = 8;
  if (!lWidth || !lHeight || !hPal) return HGLOBAL{};
  if (wBits != 1 && wBits != 4 && wBits != 8 && wBits != 24) return HGLOBAL{};
  return NEWDIB(0, lWidth, lHeight, wBits, hPal);
}

extern "C" short DEALLOCDIB(HGLOBAL hDib) {
  if (!hDib) return 0;
  return GlobalFree(hDib) ? DIBERR_BADHANDLE : 0;
}

extern "C" HGLOBAL CREATEDIB(HGLOBAL hTemplate, LONG lWidth, LONG lHeight) {
  BYTE header[DIB_INFO_HEADER_SIZE];
  if (hTemplate) {
    if (!DIBINFO(hTemplate, reinterpret_cast<LPBITMAPINFOHEADER>(header))) return HGLOBAL{};
  } else {
    PutInfoHeader(header, 0, 0, 8, 0, 0, 256);
  }
  if (lWidth != -1) DibPut32(header, DIBH_WIDTH, static_cast<DWORD>(lWidth));
  if (lHeight != -1) DibPut32(header, DIBH_HEIGHT, static_cast<DWORD>(lHeight));
  LONG width = static_cast<LONG>(DibGet32(header, DIBH_WIDTH));
  LONG height = static_cast<LONG>(DibGet32(header, DIBH_HEIGHT));
  WORD bits = DibGet16(header, DIBH_BITCOUNT);
  uint64_t colors = DibGet32(header, DIBH_CLRUSED);
  uint64_t image = NewImageSize(width, height, bits, colors * 4);
  if (image == 0) return HGLOBAL{};
  DibPut32(header, DIBH_SIZEIMAGE, static_cast<DWORD>(image));

  HGLOBAL hDib = GlobalAlloc(GHND, static_cast<DWORD>(DIB_INFO_HEADER_SIZE + colors * 4 + image));
  if (!hDib) return HGLOBAL{};
  BYTE* p = static_cast<BYTE*>(GlobalLock(hDib));
  if (!p) {
    GlobalFree(hDib);
    return HGLOBAL{};
  }
  std::memcpy(p, header, DIB_INFO_HEADER_SIZE);
  BYTE* table = p + DIB_INFO_HEADER_SIZE;
  if (hTemplate) {
    DibLock tmpl(hTemplate);
    if (!tmpl.ok()) {
      GlobalUnlock(hDib);
      GlobalFree(hDib);
      return HGLOBAL{};
    }
    // The template's table (3-byte entries in a core header) in 4-byte
    // entries; DIBINFO's colour count is the template's own.
    const DibLayout& t = tmpl.layout();
    const BYTE* src = tmpl.bytes() + t.headerSize;
    for (uint64_t i = 0; i < colors && i < t.numColors; ++i) {
      const BYTE* e = src + i * t.entrySize;
      table[i * 4 + 0] = e[0];
      table[i * 4 + 1] = e[1];
      table[i * 4 + 2] = e[2];
      table[i * 4 + 3] = t.core ? 0 : e[3];
    }
  } else {
    for (uint64_t i = 0; i < colors; ++i) {
      table[i * 4 + 0] = table[i * 4 + 1] = table[i * 4 + 2] = static_cast<BYTE>(i);
      table[i * 4 + 3] = 0;
    }
  }
  GlobalUnlock(hDib);
  return hDib;
}

extern "C" short ERASEDIB(HGLOBAL FAR* lphDib) {
  if (!lphDib || !*lphDib) return DIBERR_BADHANDLE;
  DibLock dib(*lphDib);
  if (!dib.ok()) return DIBERR_BADHANDLE;
  if (dib.layout().compression != 0) return DIBERR_COMPRESSED;
  // Cleared in place: the header and colour table stay and the handle does
  // not change, so nothing can fail half-way.
  std::memset(dib.bits(), 0, static_cast<size_t>(dib.layout().imageBytes));
  return 0;
}
