// Pixel and row access by handle and through a locked header.
#include <cstring>

#include "pixor_internal.h"

namespace {

// The byte holding pixel x of stored row y; the row and column are inside.
inline BYTE* PixelByte(BYTE* bits, const DibLayout& d, DWORD x, DWORD y) {
  // The products are formed in 64 bits so that a large DIB cannot overflow the offset. At 4 bits
  // pixel 5 gives 5 * 4 / 8 = 2, the third byte of the row; at 24 bits it gives 15, the first of
  // its three bytes.
  return bits + uint64_t{y} * d.rowBytes + (uint64_t{x} * d.bitCount) / 8;
}

// The checks every handle call makes, in their order: handle and lock,
// compression, bit count. 0 when the DIB can be used.
LONG CheckHandleDib(const DibLock& dib) {
  // The lock must hold before the layout is looked at, hence this test comes first. A DIB with a
  // core header is refused like a bad handle.
  if (!dib.ok() || dib.layout().core) return DIBERR_BADHANDLE;
  if (dib.layout().compression != 0) return DIBERR_COMPRESSED;
  if (!DibPixelBitsSupported(dib.layout().bitCount)) return DIBERR_BADHANDLE;
  return 0;
}

// The casts turn a negative coordinate into a huge unsigned one, so -1 becomes 4294967295 and one
// comparison covers both ends. This works only while width and height are positive, which the
// locked-pointer calls test beforehand.
inline bool Inside(const DibLayout& d, LONG x, LONG y) {
  return static_cast<DWORD>(x) < static_cast<DWORD>(d.width) &&
         static_cast<DWORD>(y) < static_cast<DWORD>(d.height);
}

// The header of a DIB the caller has locked, read at the 40-byte header's
// offsets without knowing the block.
DibLayout LockedHeader(const void* lpDib) {
  BYTE info[DIB_INFO_HEADER_SIZE];
  std::memcpy(info, lpDib, sizeof info);
  // The size field is set to 40 in the local copy only, so the caller's block stays unchanged
  // while DibReadHeader parses it. The size really stored is taken from the block afterwards,
  // because the colour table and pixels follow the full header: a size of 40 with 1024 table bytes
  // puts the pixels at 1064.
  DibPut32(info, DIBH_SIZE, DIB_INFO_HEADER_SIZE);
  DibLayout d{};
  DibReadHeader(info, &d);
  d.headerSize = DibGet32(lpDib, DIBH_SIZE);
  d.bitsOffset = d.headerSize + d.tableBytes;
  return d;
}

// Runs after the pixel has been stored, so DIBERR_BADVALUE means the value was cut, not that
// nothing was written: 300 at 8 bits stores 44 and returns the error. Masking to 24 bits keeps a
// successful result from being mistaken for a negative error code.
LONG PutResult(DWORD v, WORD bits) {
  return DibValueFits(v, bits) ? static_cast<LONG>(v & 0x00FFFFFFUL) : DIBERR_BADVALUE;
}

}  // namespace

extern "C" LONG GETDIBPIXEL(HGLOBAL hDib, LONG x, LONG y) {
  DibLock dib(hDib);
  if (LONG e = CheckHandleDib(dib)) return e;
  const DibLayout& d = dib.layout();
  if (!Inside(d, x, y)) return DIBERR_OUTSIDE;
  // x is passed on because at 1 and 4 bits the byte holds several pixels and x selects the bits
  // within it.
  return static_cast<LONG>(DibReadPixel(PixelByte(dib.bits(), d, x, y), d.bitCount, x));
}

extern "C" LONG GETLOCKEDDIBPIXEL(const void FAR* lpDib, LONG x, LONG y) {
  if (!lpDib) return DIBERR_BADHANDLE;
  DibLayout d = LockedHeader(lpDib);
  if (!DibPixelBitsSupported(d.bitCount)) return DIBERR_BADHANDLE;
  // The coordinate is checked against the header, so that a pixel outside
  // never reads outside the block.
  if (d.width <= 0 || d.height <= 0 || !Inside(d, x, y)) return DIBERR_OUTSIDE;
  // The cast only lets PixelByte take the pointer; nothing is written through it here.
  BYTE* bits = const_cast<BYTE*>(static_cast<const BYTE*>(lpDib)) + d.bitsOffset;
  return static_cast<LONG>(DibReadPixel(PixelByte(bits, d, x, y), d.bitCount, x));
}

extern "C" LONG PUTDIBPIXEL(HGLOBAL hDib, LONG x, LONG y, DWORD dwValue) {
  DibLock dib(hDib);
  if (LONG e = CheckHandleDib(dib)) return e;
  const DibLayout& d = dib.layout();
  if (!Inside(d, x, y)) return DIBERR_OUTSIDE;
  DibWritePixel(PixelByte(dib.bits(), d, x, y), d.bitCount, x, dwValue);
  return PutResult(dwValue, d.bitCount);
}

extern "C" LONG PUTLOCKEDDIBPIXEL(void FAR* lpDib, LONG x, LONG y, DWORD dwValue) {
  if (!lpDib) return DIBERR_BADHANDLE;
  DibLayout d = LockedHeader(lpDib);
  if (!DibPixelBitsSupported(d.bitCount)) return DIBERR_BADHANDLE;
  if (d.width <= 0 || d.height <= 0 || !Inside(d, x, y)) return DIBERR_OUTSIDE;
  BYTE* bits = static_cast<BYTE*>(lpDib) + d.bitsOffset;
  DibWritePixel(PixelByte(bits, d, x, y), d.bitCount, x, dwValue);
  return PutResult(dwValue, d.bitCount);
}

extern "C" LONG GETMONODIBINTENSITY(HGLOBAL hDib, LONG x, LONG y) {
  DibLock dib(hDib);
  if (!dib.ok() || dib.layout().core) return DIBERR_BADHANDLE;
  const DibLayout& d = dib.layout();
  if (!Inside(d, x, y)) return DIBERR_OUTSIDE;
  // The coordinate was tested first, so a position outside a compressed DIB reports
  // DIBERR_OUTSIDE, unlike in the calls that use CheckHandleDib.
  if (d.compression != 0) return DIBERR_COMPRESSED;
  if (d.bitCount != 8) return DIBERR_NOTMONO8;
  BYTE index = *PixelByte(dib.bits(), d, x, y);
  // A pixel beyond a short colour table has no colour to read.
  if (index >= d.numColors) return DIBERR_BADVALUE;
  // Table entries are four bytes in the order blue, green, red, reserved, and the red one stands
  // for the intensity. With a 40-byte header, index 10 reads byte 40 + 40 + 2 = 82.
  return dib.bytes()[d.headerSize + uint64_t{index} * 4 + 2];
}

extern "C" LONG GETDIBROW(HGLOBAL hDib, DWORD FAR* lpBuffer, LONG lRow, DWORD dwCount) {
  DibLock dib(hDib);
  if (LONG e = CheckHandleDib(dib)) return e;
  const DibLayout& d = dib.layout();
  if (static_cast<DWORD>(lRow) >= static_cast<DWORD>(d.height)) return DIBERR_OUTSIDE;
  // A request for more than the row holds is shortened, not refused: 1000 pixels of a row 640 wide
  // give 640, which is also the result.
  DWORD n = dwCount < static_cast<DWORD>(d.width) ? dwCount : static_cast<DWORD>(d.width);
  if (n == 0) return 0;
  if (!lpBuffer) return DIBERR_BADHANDLE;
  const BYTE* row = dib.bits() + uint64_t(lRow) * d.rowBytes;
  switch (d.bitCount) {
    case 1:
      // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted right by 5.
      for (DWORD x = 0; x < n; ++x) lpBuffer[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case 4:
      for (DWORD x = 0; x < n; ++x)
        lpBuffer[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
      break;
    case 8:
      for (DWORD x = 0; x < n; ++x) lpBuffer[x] = row[x];
      break;
    default:
      for (DWORD x = 0; x < n; ++x, row += 3)
        lpBuffer[x] = (DWORD{row[0]} << 16) | (DWORD{row[1]} << 8) | row[2];
      break;
  }
  return static_cast<LONG>(n);
}

extern "C" LONG PUTDIBROW(HGLOBAL hDib, const DWORD FAR* lpBuffer, LONG lRow, DWORD dwCount) {
  DibLock dib(hDib);
  if (LONG e = CheckHandleDib(dib)) return e;
  const DibLayout& d = dib.layout();
  if (static_cast<DWORD>(lRow) >= static_cast<DWORD>(d.height)) return DIBERR_OUTSIDE;
  DWORD n = dwCount < static_cast<DWORD>(d.width) ? dwCount : static_cast<DWORD>(d.width);
  // A count of zero succeeds before the buffer is looked at, so a null buffer is accepted then.
  if (n == 0) return 0;
  if (!lpBuffer) return DIBERR_BADHANDLE;
  BYTE* row = dib.bits() + uint64_t(lRow) * d.rowBytes;
  switch (d.bitCount) {
    case 1:
    case 4:
      // These pixels share bytes, so each is merged into its byte; pixels after the last one
      // written keep their values.
      for (DWORD x = 0; x < n; ++x)
        DibWritePixel(row + (uint64_t{x} * d.bitCount) / 8, d.bitCount, x, lpBuffer[x]);
      break;
    case 8:
      for (DWORD x = 0; x < n; ++x) row[x] = static_cast<BYTE>(lpBuffer[x]);
      break;
    default:
      for (DWORD x = 0; x < n; ++x, row += 3) DibWritePixel(row, 24, x, lpBuffer[x]);
      break;
  }
  // Only the last value is tested, as callers expect.
  return DibValueFits(lpBuffer[n - 1], d.bitCount) ? static_cast<LONG>(n) : DIBERR_BADVALUE;
}

extern "C" int _GETDIB8ROW(const void FAR* lpDib, BYTE FAR* lpBuffer, WORD wRow, WORD wFirst,
                           WORD wLast) {
  // Both ends are included, so columns 10 to 19 give 10. A reversed range gives zero or a negative
  // count, which is returned with nothing copied.
  int n = int{wLast} - int{wFirst} + 1;
  if (n <= 0) return n;
  // One byte per pixel is assumed from here on: the DIB must have 8 bits, the range must lie
  // within the row, and the buffer must hold n bytes.
  BYTE* p = GETPIXELLOC(const_cast<void*>(lpDib), wFirst, wRow);
  std::memcpy(lpBuffer, p, static_cast<size_t>(n));
  return n;
}

extern "C" int _PUTDIB8ROW(void FAR* lpDib, const BYTE FAR* lpBuffer, WORD wRow, WORD wFirst,
                           WORD wLast) {
  int n = int{wLast} - int{wFirst} + 1;
  if (n <= 0) return n;
  BYTE* p = GETPIXELLOC(lpDib, wFirst, wRow);
  std::memcpy(p, lpBuffer, static_cast<size_t>(n));
  return n;
}
