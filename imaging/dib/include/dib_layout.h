// The layout of a packed DIB block: one parser that every call taking a DIB
// runs once before it touches the block, so that no header content can make
// a call read or write outside the block. Header-only: PIXOR and the palette
// library both carry it.
#ifndef DIB_LAYOUT_H
#define DIB_LAYOUT_H

#include <windows.h>

#include <cstdint>

// Little-endian field access: the block is a byte-exact format.
inline WORD DibGet16(const void* p, uint64_t offset) {
  const BYTE* b = static_cast<const BYTE*>(p) + offset;
  return static_cast<WORD>(b[0] | (b[1] << 8));
}
inline DWORD DibGet32(const void* p, uint64_t offset) {
  const BYTE* b = static_cast<const BYTE*>(p) + offset;
  return static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) |
         (static_cast<DWORD>(b[2]) << 16) | (static_cast<DWORD>(b[3]) << 24);
}
inline void DibPut16(void* p, uint64_t offset, WORD v) {
  BYTE* b = static_cast<BYTE*>(p) + offset;
  b[0] = static_cast<BYTE>(v);
  b[1] = static_cast<BYTE>(v >> 8);
}
inline void DibPut32(void* p, uint64_t offset, DWORD v) {
  BYTE* b = static_cast<BYTE*>(p) + offset;
  b[0] = static_cast<BYTE>(v);
  b[1] = static_cast<BYTE>(v >> 8);
  b[2] = static_cast<BYTE>(v >> 16);
  b[3] = static_cast<BYTE>(v >> 24);
}

#define DIB_INFO_HEADER_SIZE 40
#define DIB_CORE_HEADER_SIZE 12

// Offsets of the 40-byte header's fields.
#define DIBH_SIZE 0
#define DIBH_WIDTH 4
#define DIBH_HEIGHT 8
#define DIBH_PLANES 12
#define DIBH_BITCOUNT 14
#define DIBH_COMPRESSION 16
#define DIBH_SIZEIMAGE 20
#define DIBH_XPELS 24
#define DIBH_YPELS 28
#define DIBH_CLRUSED 32
#define DIBH_CLRIMPORTANT 36

struct DibLayout {
  BOOL core;            // 12-byte core header with 3-byte colour entries
  DWORD headerSize;     // 40 or 12
  LONG width;           // above 0
  LONG height;          // above 0
  WORD planes;          // 1
  WORD bitCount;        // not checked here: each call checks its own
  DWORD compression;    // 0 for a core header
  DWORD sizeImage;      // as stored (0 for a core header)
  DWORD clrUsed;        // as stored (0 for a core header)
  uint64_t numColors;   // colour-table entries
  uint64_t entrySize;   // 4, or 3 for a core header
  uint64_t tableBytes;  // numColors * entrySize
  uint64_t rowBytes;    // one stored row, padded to 4 bytes
  uint64_t imageBytes;  // the pixel data: rows, or the stored size when compressed
  uint64_t bitsOffset;  // header + colour table
};

// The entry count of a header's colour table: colours used when not 0,
// else the default of the bit count (a 2-bit or 24-bit DIB has none).
inline uint64_t DibDefaultColors(WORD bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

inline uint64_t DibRowBytes(uint64_t width, uint64_t bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// Reads the header fields at p without any check of the block: the caller
// knows that at least the header is there. FALSE when the header size is
// neither 40 nor 12.
inline BOOL DibReadHeader(const void* p, DibLayout* d) {
  DWORD size = DibGet32(p, DIBH_SIZE);
  *d = DibLayout{};
  d->headerSize = size;
  if (size == DIB_INFO_HEADER_SIZE) {
    d->core = FALSE;
    d->width = static_cast<LONG>(DibGet32(p, DIBH_WIDTH));
    d->height = static_cast<LONG>(DibGet32(p, DIBH_HEIGHT));
    d->planes = DibGet16(p, DIBH_PLANES);
    d->bitCount = DibGet16(p, DIBH_BITCOUNT);
    d->compression = DibGet32(p, DIBH_COMPRESSION);
    d->sizeImage = DibGet32(p, DIBH_SIZEIMAGE);
    d->clrUsed = DibGet32(p, DIBH_CLRUSED);
    d->entrySize = 4;
  } else if (size == DIB_CORE_HEADER_SIZE) {
    d->core = TRUE;
    d->width = static_cast<short>(DibGet16(p, 4));
    d->height = static_cast<short>(DibGet16(p, 6));
    d->planes = DibGet16(p, 8);
    d->bitCount = DibGet16(p, 10);
    d->entrySize = 3;
  } else {
    return FALSE;
  }
  d->numColors = d->clrUsed ? d->clrUsed : DibDefaultColors(d->bitCount);
  d->tableBytes = d->numColors * d->entrySize;
  d->bitsOffset = d->headerSize + d->tableBytes;
  if (d->width > 0) d->rowBytes = DibRowBytes(static_cast<uint64_t>(d->width), d->bitCount);
  if (d->compression != 0)
    d->imageBytes = d->sizeImage;  // compressed rows take what the header says
  else if (d->height > 0)
    d->imageBytes = d->rowBytes * static_cast<uint64_t>(d->height);
  return TRUE;
}

// The consistency check of a DIB block of blockSize bytes at p: header size
// 40 or 12, width and height above 0, one plane, and header, colour table
// and pixel data inside the block. Sizes are 64-bit, so no header content
// can wrap them.
inline BOOL DibParseLayout(const void* p, uint64_t blockSize, DibLayout* d) {
  if (!p || blockSize < DIB_CORE_HEADER_SIZE) return FALSE;
  DWORD size = DibGet32(p, DIBH_SIZE);
  if (size != DIB_INFO_HEADER_SIZE && size != DIB_CORE_HEADER_SIZE) return FALSE;
  if (blockSize < size) return FALSE;
  if (!DibReadHeader(p, d)) return FALSE;
  if (d->width <= 0 || d->height <= 0 || d->planes != 1) return FALSE;
  if (d->bitsOffset > blockSize || d->imageBytes > blockSize - d->bitsOffset) return FALSE;
  return TRUE;
}

// The layout of a locked DIB block, checked against its global size.
inline BOOL DibParseBlock(HGLOBAL hDib, const void* p, DibLayout* d) {
  return DibParseLayout(p, GlobalSize(hDib), d);
}

#endif  // DIB_LAYOUT_H
