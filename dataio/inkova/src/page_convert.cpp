// The page import's conversions.
#include "page_convert.h"

#include <cmath>
#include <cstring>

namespace inkova {

// A width of 0x3333 = 13107 units gives 131070000 / 16384 = 7999, and 0x4000 gives 10000. Dropping
// toward zero turns -1 into 0.
LONG RWGLength(LONG fileUnits) {
  // 64 bits inside, so that a sum of two file words times 10000 cannot
  // overflow; the result fits 32 bits for any such input.
  return LONG((long long)(fileUnits) * 10000 / 16384);
}

short RWGHold16(LONG value) {
  if (value < -32768) return -32768;
  if (value > 32767) return 32767;
  return short(value);
}

// NaN and the limits are handled before the cast, because converting a double outside the range of
// short is undefined. -1.9 becomes -1.
short RWGWholeNumber(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -32768.0) return -32768;
  if (value >= 32767.0) return 32767;
  return short(value);  // toward zero
}

POINT16 RWGPosition(const RWGPageSize& page, LONG x, LONG y) {
  POINT16 p;
  // The page's centre is the origin. On the default page x = 0 becomes -6553 units and then -3999,
  // and y = 0 becomes -8192 units and then -5000.
  p.x = RWGHold16(RWGLength(x - page.width / 2));
  p.y = RWGHold16(RWGLength(y - page.height / 2));
  return p;
}

namespace {
// Red, green and blue in thousandths.
constexpr WORD kColours[16][3] = {
    {1000, 1000, 1000}, {0, 0, 0},         {600, 0, 0},      {0, 600, 0},
    {0, 0, 600},        {1000, 1000, 400}, {0, 600, 600},    {600, 0, 600},
    {400, 400, 400},    {600, 600, 600},   {1000, 400, 400}, {400, 1000, 400},
    {400, 400, 1000},   {600, 400, 0},     {400, 1000, 1000}, {1000, 400, 1000},
};
DWORD Component(WORD thousandths) { return DWORD(thousandths) * 255 / 1000; }
}  // namespace

COLORREF RWGColour(WORD index) {
  if (index > 15) index = 1;
  const WORD* c = kColours[index];
  // Red sits in the low byte: index 2 has 600 thousandths of red, or 153, and gives 0x00000099.
  return Component(c[0]) | Component(c[1]) << 8 | Component(c[2]) << 16;
}

COLORREF RWGColourBlock(const BYTE* block) {
  if (block[26]) return kRWGNoColour;
  return RWGColour(WORD(block[24] | block[25] << 8));
}

WORD RWGLineStyle(WORD code) {
  static constexpr WORD kStyles[] = {2, 2, 3, 6, 7, 4, 8, 5};
  return code < 8 ? kStyles[code] : 2;
}

LPCSTR RWGFontFamily(WORD code) {
  switch (code) {
    case 2: case 3: case 4: case 5: case 8:
      return "Times New Roman";
    case 6: case 7:
      return "Symbol";
    default:
      return "Arial";
  }
}

WORD RWGFontStyle(WORD code) {
  // Indexed by the same codes as RWGFontFamily: code 5 is Times New Roman with 3, bold and italic.
  static constexpr WORD kBits[] = {0, 1, 0, 1, 2, 3, 0, 1, 0};
  return code < 9 ? kBits[code] : 0;
}

DWORD RWGFill(WORD density, WORD pattern) {
  static constexpr WORD kPatterns[] = {3, 4, 5, 7, 6, 8};
  // Only densities 2 to 4 use the pattern: density 3 with pattern 1 gives 200 and 4, or
  // 0x00C80004.
  const DWORD shown = pattern < 6 ? kPatterns[pattern] : 1;
  switch (density) {
    case 2: return 100UL << 16 | shown;
    case 3: return 200UL << 16 | shown;
    case 4: return 300UL << 16 | shown;
    case 5: return 100UL << 16 | 2;
    default: return 100UL << 16 | 1;
  }
}

double RWGDouble(const BYTE* p) {
  unsigned long long bits = 0;
  // Going from byte 7 down puts byte 0 lowest whatever the host's byte order, and p needs no
  // alignment.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace inkova
