// The page import's conversions, as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "page_convert.h"

namespace {

using namespace inkova;

// Checks the page import's conversion functions against literal tables, with no objects built and
// no state shared between the tests. Besides ordinary values, the tables hold the edges: signs,
// rounding, values too large for 16 bits, NaN, and codes past the end of a lookup. Most expected
// numbers can be worked out by hand from 10000 units for 16384 file units.
TEST(RWGConvert, LengthsAndWholeNumbers) {
  // The result is in * 10000 / 16384 with the fraction dropped towards zero: 3 gives 1.83, so 1,
  // and -3 gives -1.
  struct Length {
    LONG in, out;
  } lengths[] = {{0, 0},         {16384, 10000},  {-16384, -10000}, {1, 0},
                 {-1, 0},        {3, 1},          {-3, -1},         {32767, 19999},
                 {-32768, -20000}, {98301, 59998}};  // a 32-bit sum of file words
  for (const Length& c : lengths) EXPECT_EQ(RWGLength(c.in), c.out) << c.in;

  const double inf = std::numeric_limits<double>::infinity();
  // Fractions are dropped towards zero and the result is held to the range of a short; a plain
  // 16-bit cut would turn 40000 into -25536. NaN gives 0.
  struct Whole {
    double in;
    short out;
  } wholes[] = {{1.9, 1},          {-1.9, -1},       {0.0, 0},          {std::nan(""), 0},
                {inf, 32767},      {-inf, -32768},   {40000.0, 32767},  {-40000.5, -32768},
                {32767.9, 32767},  {-32768.9, -32768}, {1e300, 32767}};
  for (const Whole& c : wholes) EXPECT_EQ(RWGWholeNumber(c.in), c.out) << c.in;
}

TEST(RWGConvert, PositionsAreCentredOnThePageAndHeld) {
  // The expected values follow from a default page of 0x3333 by 0x4000: x = 0 lies 6553 left of
  // the centre, and -6553 * 10000 / 16384 is -3999.
  const RWGPageSize unsized;  // a page record of size 0
  struct Case {
    RWGPageSize page;
    LONG x, y;
    short px, py;
  } cases[] = {
      {unsized, 0x3333 / 2, 0x2000, 0, 0},
      {unsized, 0, 0, -3999, -5000},
      {{1000, 2000}, 500, 1000, 0, 0},
      {{1000, 2000}, 500 + 16384, 1000 - 16384, 10000, -10000},
      // Far outside the page: held at the edge, not wrapped to the other side.
      {{1000, 2000}, 100000, -100000, 32767, -32768},
  };
  for (const Case& c : cases) {
    POINT16 p = RWGPosition(c.page, c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x;
    EXPECT_EQ(p.y, c.py) << c.y;
  }
}

TEST(RWGConvert, ColoursAndColourBlocks) {
  // A COLORREF holds blue, green and red from high to low, so 0x000099 at index 2 is a dark red
  // and 0x990000 at index 4 a dark blue.
  const COLORREF table[16] = {0xFFFFFF, 0x000000, 0x000099, 0x009900, 0x990000, 0x66FFFF,
                              0x999900, 0x990099, 0x666666, 0x999999, 0x6666FF, 0x66FF66,
                              0xFF6666, 0x006699, 0xFFFF66, 0xFF66FF};
  for (WORD i = 0; i < 16; ++i) EXPECT_EQ(RWGColour(i), table[i]) << i;
  for (WORD i : {16, 255, 0xFFFF}) EXPECT_EQ(RWGColour(i), 0u) << "outside the table: black";

  BYTE block[28] = {};
  block[24] = 2;
  EXPECT_EQ(RWGColourBlock(block), 0x000099u);
  block[24] = 0x2C;
  block[25] = 0x01;  // index 300
  EXPECT_EQ(RWGColourBlock(block), 0u);
  // The byte at 26 wins over the index, which still holds 300 here.
  block[26] = 1;
  EXPECT_EQ(RWGColourBlock(block), kRWGNoColour);
}

TEST(RWGConvert, LineStylesFontsAndStyleBits) {
  // Code 8 gives the same style as code 0, and so does 0xFFFF below: codes outside the table fall
  // back to 2.
  const WORD styles[] = {2, 2, 3, 6, 7, 4, 8, 5, 2};
  for (WORD code = 0; code < 9; ++code) EXPECT_EQ(RWGLineStyle(code), styles[code]) << code;
  EXPECT_EQ(RWGLineStyle(0xFFFF), 2);

  // The style is a set of bits: code 5 has 3, which is the 1 of code 3 and the 2 of code 4
  // together.
  struct Font {
    WORD code;
    const char* family;
    WORD style;
  } fonts[] = {{0, "Arial", 0},           {1, "Arial", 1},           {2, "Times New Roman", 0},
               {3, "Times New Roman", 1}, {4, "Times New Roman", 2}, {5, "Times New Roman", 3},
               {6, "Symbol", 0},          {7, "Symbol", 1},          {8, "Times New Roman", 0},
               {9, "Arial", 0},           {0xFFFF, "Arial", 0}};
  for (const Font& f : fonts) {
    EXPECT_STREQ(RWGFontFamily(f.code), f.family) << f.code;
    EXPECT_EQ(RWGFontStyle(f.code), f.style) << f.code;
  }
}

TEST(RWGConvert, FillRuleAndFields) {
  // The high word is 100, 200 or 300 for densities 2, 3 and 4, and the low word comes from the
  // pattern. With density 5 or 0 the pattern is ignored: pattern 3 gives 2 and 1 there, not 7.
  struct Fill {
    WORD density, pattern;
    DWORD out;
  } fills[] = {{2, 0, 100UL << 16 | 3}, {3, 1, 200UL << 16 | 4}, {4, 2, 300UL << 16 | 5},
               {2, 3, 100UL << 16 | 7}, {2, 4, 100UL << 16 | 6}, {2, 5, 100UL << 16 | 8},
               {2, 6, 100UL << 16 | 1}, {5, 3, 100UL << 16 | 2}, {0, 3, 100UL << 16 | 1},
               {0xFFFF, 0xFFFF, 100UL << 16 | 1}};
  for (const Fill& f : fills) EXPECT_EQ(RWGFill(f.density, f.pattern), f.out) << f.density << "," << f.pattern;

  // Low byte first: 34 12 is 0x1234, FE FF is -2 when signed, and the eight bytes from offset 4
  // are 0x3FF8000000000000, which is 1.5.
  const BYTE fields[] = {0x34, 0x12, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
  EXPECT_EQ(RWGWord(fields), 0x1234);
  EXPECT_EQ(RWGShort(fields + 2), -2);
  EXPECT_EQ(RWGDouble(fields + 4), 1.5);
}

}  // namespace
