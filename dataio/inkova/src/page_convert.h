// The page import's conversions from the plotting file's units, codes and
// colour indexes to the graph model's values.
#ifndef INKOVA_PAGE_CONVERT_H
#define INKOVA_PAGE_CONVERT_H

#include <lorva.h>

namespace inkova {

// A length in file units (1/16384 of ten inches) as thousandths of an inch,
// in 32 bits, the fraction dropped toward zero.
LONG RWGLength(LONG fileUnits);
// A 32-bit value held inside the signed 16-bit range.
short RWGHold16(LONG value);
// A file double as a signed 16-bit whole number: the fraction dropped
// toward zero, held inside the range, NaN as 0.
short RWGWholeNumber(double value);

// The page's size in file units, against which positions are centred.
struct RWGPageSize {
  LONG width = 0x3333;
  LONG height = 0x4000;
};
// A point in file units as page coordinates, computed in 32 bits and held,
// so that a large file word never wraps across the page.
POINT16 RWGPosition(const RWGPageSize& page, LONG x, LONG y);

// The colour of a file colour index; an index outside the table is black.
COLORREF RWGColour(WORD index);
// A 28-byte colour block: no colour when its clear flag is set.
COLORREF RWGColourBlock(const BYTE* block);
constexpr COLORREF kRWGNoColour = 0xFF000000UL;

// A file line style code as the model's line style.
WORD RWGLineStyle(WORD code);
// A file font code as its family name and its style bits (bit 0 bold,
// bit 1 italic).
LPCSTR RWGFontFamily(WORD code);
WORD RWGFontStyle(WORD code);

// A fill block (density code, pattern code) as the model's fill word:
// density in the high word, pattern in the low.
DWORD RWGFill(WORD density, WORD pattern);

// Little-endian fields of a record in the current PC layout.
inline WORD RWGWord(const BYTE* p) { return WORD(p[0] | p[1] << 8); }
inline short RWGShort(const BYTE* p) { return short(RWGWord(p)); }
double RWGDouble(const BYTE* p);

// Values as the model's setter takes them: a pointer, a signed number.
inline GPVALUE RWGPointer(const void* p) { return reinterpret_cast<GPVALUE>(p); }
inline GPVALUE RWGSigned(LONG v) { return GPVALUE(DWORD(v)); }

}  // namespace inkova

#endif
