// Fast image and overlay slots: a picture is opened once, its lock, header
// parse and row address paid for once, and rows and pixels are then copied
// by slot number with a bounds check each.
#include <bit>
#include <cstdint>
#include <cstring>

#include "pixor_internal.h"

namespace {

// The library-wide slot tables, shared by every caller, numbered from 1.
FastSlot g_imageSlots[FAST_IMAGE_SLOTS];
FastSlot g_overlaySlots[FAST_OVERLAY_SLOTS];

// The texts of the error codes and the one buffer of the formatted text.
char kErrorTexts[][28] = {"Coordinate outside image",
                          "Bad image handle",
                          "Image is compressed",
                          "Pixel value meaningless",
                          "Too many images",
                          "Invalid image format",
                          "Access denied",
                          "Out of memory",
                          "Memory access error",
                          "Image too wide"};
char g_errorText[1024];  // wsprintf writes into 1024 bytes

inline void SetError(short FAR* lpError, short code) {
  if (lpError) *lpError = code;
}

// The open slot of a table by number, or null for 0, out of range or free.
inline FastSlot* SlotOf(FastSlot* table, int count, short nSlot) {
  if (nSlot < 1 || nSlot > count) return nullptr;
  FastSlot* s = &table[nSlot - 1];
  return s->lpRowZero ? s : nullptr;
}

inline bool HasModeLetter(LPCSTR mode, char letter) {
  if (!mode) return false;
  for (; *mode; ++mode)
    if (*mode == letter || *mode == letter - ('a' - 'A')) return true;
  return false;
}

// Opens hDib into the first free slot of a table; the bit count tells the
// kind. The mode is read without regard to case and never written: callers
// pass literals.
short OpenSlot(FastSlot* table, int count, WORD bits, HGLOBAL hDib, LPCSTR lpszMode,
               short FAR* lpError) {
  DibLock dib(hDib);
  if (!dib.ok() || dib.layout().core) {
    SetError(lpError, DIBERR_BADHANDLE);
    return 0;
  }
  const DibLayout& d = dib.layout();
  if (d.compression != 0) {
    SetError(lpError, DIBERR_COMPRESSED);
    return 0;
  }
  if (d.bitCount != bits) {
    SetError(lpError, DIBERR_FORMAT);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    FastSlot& s = table[i];
    if (s.lpRowZero) continue;
    s.dwStride = static_cast<DWORD>(d.rowBytes);
    s.dwWidth = static_cast<DWORD>(d.width);
    s.dwHeight = static_cast<DWORD>(d.height);
    s.hDib = hDib;
    s.fReadable = HasModeLetter(lpszMode, 'r');
    s.fWritable = HasModeLetter(lpszMode, 'w');
    s.lpRowZero = dib.release() + d.bitsOffset;
    SetError(lpError, 0);
    return static_cast<short>(i + 1);
  }
  SetError(lpError, DIBERR_TOOMANY);
  return 0;
}

short CloseSlot(FastSlot* table, int count, short nSlot) {
  FastSlot* s = SlotOf(table, count, nSlot);
  if (!s) return DIBERR_BADHANDLE;
  GlobalUnlock(s->hDib);
  *s = FastSlot{};
  return 0;
}

// The checks of a row call, in their order; 0 when the row can be copied.
short CheckRow(const FastSlot* s, LONG lRow) {
  if (!s) return DIBERR_BADHANDLE;
  if (static_cast<DWORD>(lRow) >= s->dwHeight) return DIBERR_OUTSIDE;
  if (s->dwWidth > 65535) return DIBERR_TOOWIDE;
  return 0;
}

inline bool InsideSlot(const FastSlot* s, LONG x, LONG y) {
  return static_cast<DWORD>(x) < s->dwWidth && static_cast<DWORD>(y) < s->dwHeight;
}

}  // namespace

extern "C" short OPENFASTIMAGE(HGLOBAL hDib, LPCSTR lpszMode, short FAR* lpError) {
  return OpenSlot(g_imageSlots, FAST_IMAGE_SLOTS, 8, hDib, lpszMode, lpError);
}

extern "C" short CLOSEFASTIMAGE(short nSlot) {
  return CloseSlot(g_imageSlots, FAST_IMAGE_SLOTS, nSlot);
}

extern "C" short GETFASTPIXEL(short nSlot, LONG x, LONG y) {
  const FastSlot* s = SlotOf(g_imageSlots, FAST_IMAGE_SLOTS, nSlot);
  if (!s) return DIBERR_BADHANDLE;
  if (!InsideSlot(s, x, y)) return DIBERR_OUTSIDE;
  return s->lpRowZero[uint64_t(DWORD(y)) * s->dwStride + DWORD(x)];
}

extern "C" short PUTFASTPIXEL(short nSlot, LONG x, LONG y, WORD wValue) {
  const FastSlot* s = SlotOf(g_imageSlots, FAST_IMAGE_SLOTS, nSlot);
  if (!s) return DIBERR_BADHANDLE;
  if (!InsideSlot(s, x, y)) return DIBERR_OUTSIDE;
  BYTE b = static_cast<BYTE>(wValue);
  s->lpRowZero[uint64_t(DWORD(y)) * s->dwStride + DWORD(x)] = b;
  return b;
}

extern "C" LONG GETFASTROW(short nSlot, LONG lRow, BYTE FAR* lpBuffer, short FAR* lpError) {
  const FastSlot* s = SlotOf(g_imageSlots, FAST_IMAGE_SLOTS, nSlot);
  if (short e = CheckRow(s, lRow)) {
    SetError(lpError, e);
    return 0;
  }
  HUGEMOVEDATA(s->lpRowZero + uint64_t(DWORD(lRow)) * s->dwStride, lpBuffer, s->dwWidth);
  SetError(lpError, 0);
  return static_cast<LONG>(s->dwWidth);
}

extern "C" LONG PUTFASTROW(short nSlot, LONG lRow, const BYTE FAR* lpBuffer, short FAR* lpError) {
  const FastSlot* s = SlotOf(g_imageSlots, FAST_IMAGE_SLOTS, nSlot);
  if (short e = CheckRow(s, lRow)) {
    SetError(lpError, e);
    return 0;
  }
  HUGEMOVEDATA(lpBuffer, s->lpRowZero + uint64_t(DWORD(lRow)) * s->dwStride, s->dwWidth);
  SetError(lpError, 0);
  return static_cast<LONG>(s->dwWidth);
}

extern "C" short OPENFASTOVERLAY(HGLOBAL hDib, LPCSTR lpszMode, short FAR* lpError) {
  return OpenSlot(g_overlaySlots, FAST_OVERLAY_SLOTS, 1, hDib, lpszMode, lpError);
}

extern "C" short CLOSEFASTOVERLAY(short nSlot) {
  return CloseSlot(g_overlaySlots, FAST_OVERLAY_SLOTS, nSlot);
}

extern "C" short GETOVERLAYPIXEL(short nSlot, LONG x, LONG y) {
  const FastSlot* s = SlotOf(g_overlaySlots, FAST_OVERLAY_SLOTS, nSlot);
  if (!s) return DIBERR_BADHANDLE;
  if (!InsideSlot(s, x, y)) return DIBERR_OUTSIDE;
  BYTE b = s->lpRowZero[uint64_t(DWORD(y)) * s->dwStride + DWORD(x) / 8];
  return (b >> (7 - (x & 7))) & 1;
}

extern "C" short PUTOVERLAYPIXEL(short nSlot, LONG x, LONG y, WORD wValue) {
  const FastSlot* s = SlotOf(g_overlaySlots, FAST_OVERLAY_SLOTS, nSlot);
  if (!s) return DIBERR_BADHANDLE;
  if (!InsideSlot(s, x, y)) return DIBERR_OUTSIDE;
  DibWritePixel(s->lpRowZero + uint64_t(DWORD(y)) * s->dwStride + DWORD(x) / 8, 1, DWORD(x),
                wValue);
  return static_cast<short>(wValue);
}

extern "C" LONG GETOVERLAYROW(short nSlot, LONG lRow, BYTE FAR* lpBuffer, short FAR* lpError) {
  const FastSlot* s = SlotOf(g_overlaySlots, FAST_OVERLAY_SLOTS, nSlot);
  if (short e = CheckRow(s, lRow)) {
    SetError(lpError, e);
    return 0;
  }
  const BYTE* row = s->lpRowZero + uint64_t(DWORD(lRow)) * s->dwStride;
  DWORD width = s->dwWidth;
  DWORD x = 0;
  for (; x + 8 <= width; x += 8) {
    BYTE b = row[x >> 3];
    for (int k = 0; k < 8; ++k) lpBuffer[x + k] = (b >> (7 - k)) & 1;
  }
  for (; x < width; ++x) lpBuffer[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  SetError(lpError, 0);
  return static_cast<LONG>(width);
}

static_assert(std::endian::native == std::endian::little, "rows are packed from little-endian words");

extern "C" LONG PUTOVERLAYROW(short nSlot, LONG lRow, const BYTE FAR* lpBuffer,
                              short FAR* lpError) {
  const FastSlot* s = SlotOf(g_overlaySlots, FAST_OVERLAY_SLOTS, nSlot);
  if (short e = CheckRow(s, lRow)) {
    SetError(lpError, e);
    return 0;
  }
  BYTE* row = s->lpRowZero + uint64_t(DWORD(lRow)) * s->dwStride;
  DWORD width = s->dwWidth;
  for (DWORD x = 0; x < width; x += 8) {
    BYTE* out = row + (x >> 3);
    // Eight bytes that are all 0 or 1 pack in one step: the multiplication
    // gathers byte k's low bit into bit 7 - k of the top byte. Anything
    // else goes through the loop below, which knows the other values.
    if (width - x >= 8) {
      uint64_t eight;
      std::memcpy(&eight, lpBuffer + x, 8);
      if ((eight & ~0x0101010101010101ULL) == 0) {
        *out = static_cast<BYTE>((eight * 0x8040201008040201ULL) >> 56);
        continue;
      }
    }
    *out = 0;
    DWORD end = width - x < 8 ? width - x : 8;
    for (DWORD k = 0; k < end; ++k) {
      signed char v = static_cast<signed char>(lpBuffer[x + k]);
      // 2 to 127 mean nothing as an overlay pixel: stop, leaving what is
      // packed so far.
      if (v > 1) {
        SetError(lpError, DIBERR_BADVALUE);
        return 0;
      }
      if (v) *out |= static_cast<BYTE>(0x80 >> k);
    }
  }
  SetError(lpError, 0);
  return static_cast<LONG>(width);
}

extern "C" DWORD HUGEMOVEDATA(const void FAR* lpSource, void FAR* lpDest, DWORD dwCount) {
  if (dwCount) std::memmove(lpDest, lpSource, dwCount);
  return dwCount;
}

extern "C" BOOL FFASTIMAGECREATE(HGLOBAL hSource, HGLOBAL hDest, const WORD FAR* lpTable,
                                 short FAR* lpError) {
  BITMAPINFOHEADER src, dst;
  if (!DIBINFO(hSource, &src) || !DIBINFO(hDest, &dst)) {
    SetError(lpError, DIBERR_BADHANDLE);
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  if (dst.biWidth < src.biWidth || dst.biHeight < src.biHeight || !lpTable) {
    SetError(lpError, lpTable ? DIBERR_OUTSIDE : DIBERR_BADHANDLE);
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  short err = 0;
  short from = OPENFASTIMAGE(hSource, "r", &err);
  short to = from ? OPENFASTIMAGE(hDest, "w", &err) : 0;
  if (!from || !to) {
    if (from) CLOSEFASTIMAGE(from);
    SetError(lpError, err);
    DibErrorBox(DIBBOX_INTERNAL);
    return FALSE;
  }
  const FastSlot& s = g_imageSlots[from - 1];
  const FastSlot& d = g_imageSlots[to - 1];
  BOOL ok = TRUE;
  if (s.dwWidth > 65535) {
    // As the row calls refuse it.
    err = DIBERR_TOOWIDE;
    ok = FALSE;
    DibErrorBox(DIBBOX_INTERNAL);
  } else {
    // Each row is mapped straight from the source row into the destination
    // row, source width bytes: wider destination columns keep their pixels.
    for (DWORD y = 0; y < s.dwHeight; ++y) {
      const BYTE* in = s.lpRowZero + uint64_t{y} * s.dwStride;
      BYTE* out = d.lpRowZero + uint64_t{y} * d.dwStride;
      for (DWORD x = 0; x < s.dwWidth; ++x) out[x] = static_cast<BYTE>(lpTable[in[x]]);
    }
  }
  CLOSEFASTIMAGE(from);
  CLOSEFASTIMAGE(to);
  SetError(lpError, err);
  if (!ok) DibErrorBox(DIBBOX_INTERNAL);
  return ok;
}

extern "C" short FASTIMAGECREATELOCK(HGLOBAL hSource, HGLOBAL hDest, HGLOBAL hTable) {
  BlockLock table(hTable);
  if (!table.bytes()) {
    DibErrorBox(DIBBOX_LOCK);
    return DIBBOX_LOCK;
  }
  // A table block too small for 256 entries cannot serve every pixel value.
  if (table.size() < 256 * sizeof(WORD)) {
    DibErrorBox(DIBBOX_INTERNAL);
    return DIBBOX_INTERNAL;
  }
  short err = 0;
  if (!FFASTIMAGECREATE(hSource, hDest, reinterpret_cast<const WORD*>(table.bytes()), &err))
    return DIBBOX_INTERNAL;
  return 0;
}

extern "C" LPSTR PSTRDIBERRORMSG(LONG lCode) {
  if (lCode >= -10 && lCode <= -1) return kErrorTexts[-lCode - 1];
  wsprintf(g_errorText, "logic error: pixel value %08x.", static_cast<int>(lCode & 0xFFFF));
  return g_errorText;
}
