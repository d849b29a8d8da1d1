// DIB and palette blocks built byte by byte for the imaging libraries' tests.
#ifndef DIB_BLOCKS_H
#define DIB_BLOCKS_H

#include <windows.h>

#include <cstddef>
#include <vector>

// A 40-byte header and what follows, built field by field.
struct DibSpec {
  DWORD size = 40;
  LONG width = 4;
  LONG height = 2;
  WORD planes = 1;
  WORD bits = 8;
  DWORD compression = 0;
  DWORD sizeImage = 0;
  DWORD clrUsed = 0;
};

std::vector<BYTE> HeaderBytes(const DibSpec& s);
// A movable block holding bytes.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes);
// A whole DIB as s describes it: header, colour table (entry i = (i, i, i, 0)
// unless clrUsed says 0 entries) and zeroed rows, extra bytes more.
HGLOBAL MakeDib(const DibSpec& s, size_t extra = 0);
// The bytes of a block.
std::vector<BYTE> BytesOf(HGLOBAL h);
UINT LockCount(HGLOBAL h);
// A logical palette block of the given entries (r, g, b, flags).
HGLOBAL MakeLogPalette(const std::vector<std::vector<BYTE>>& entries);

// A GDI palette of the given entries, and the entries of one.
HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries);
std::vector<PALETTEENTRY> EntriesOf(HPALETTE h);

#endif  // DIB_BLOCKS_H
