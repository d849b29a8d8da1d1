/*
 * Checks how colours become pixel values on each kind of surface, and the tables that DIB calls
 * derive from that. A ColorMatcher is made for the screen, an indexed table, mono or direct
 * colour, and then answers for plain, palette-relative and palette-index COLORREFs. The screen
 * tests share a system palette: realising the fixture's palette puts its first two colours at 10
 * and 11 and its red on the static 249. The expected indexes hold only after that step, which is
 * why those tests realise first.
 */
#include "gdi/color_match.h"
#include "gdi/color_table.h"
#include "gdi/dib_header.h"
#include "gdi/palette_logical.h"
#include "gdi/palette_realize.h"
#include "gdi/palette_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using w16::gdi::ColorMatcher;
using w16::gdi::LogicalPalette;
using w16::gdi::PaletteRealizer;
using w16::gdi::Rgb;
using w16::gdi::SystemPalette;

LogicalPalette Make(std::vector<PALETTEENTRY> entries) { return std::move(*LogicalPalette::Create(entries)); }

// Each test gets a fresh system palette. sys is declared before realizer because members are built
// in order and the realizer is built from it.
struct ScreenColours : ::testing::Test {
  SystemPalette sys;
  PaletteRealizer realizer{sys};
  // Two colours no static has, and one static.
  LogicalPalette pal = Make({{200, 100, 50, 0}, {10, 10, 250, 0}, {255, 0, 0, 0}});
};

TEST_F(ScreenColours, PlainRgbMatchesOnlyTheStatics) {
  realizer.Realize(pal, true);  // entries 10 and 11 now hold the palette's colours
  auto m = ColorMatcher::Screen(sys, &pal);
  // By squared distance (200,100,50) is 8468 from (128,128,0) and 28692 from (192,192,192), so 3
  // beats 7. Entry 10 holds the exact colour by now, but a plain RGB value does not look there.
  struct {
    COLORREF colour;
    uint32_t pixel;
  } cases[] = {
      {RGB(0, 0, 0), 0},         {RGB(255, 255, 255), 255}, {RGB(192, 192, 192), 7},
      {RGB(200, 100, 50), 3},    // (128,128,0) is nearest among the statics
      {RGB(10, 10, 250), 252},   {RGB(250, 250, 245), 246},
      {RGB(64, 64, 64), 0},      // black and (128,128,128) are equally far: the lower wins
      {RGB(160, 160, 160), 247},
  };
  for (auto& c : cases) EXPECT_EQ(m.ToDevice(c.colour), c.pixel) << std::hex << c.colour;
}

TEST_F(ScreenColours, PaletteRgbAndIndexUseTheRealisedPalette) {
  // pal is not realised yet, so its entry 1, (10,10,250), falls to the static blue at 252.
  auto unrealised = ColorMatcher::Screen(sys, &pal);
  EXPECT_EQ(unrealised.ToDevice(PALETTERGB(200, 100, 50)), 3u) << "statics only before realisation";
  EXPECT_EQ(unrealised.ToDevice(PALETTEINDEX(1)), 252u);

  realizer.Realize(pal, true);
  auto m = ColorMatcher::Screen(sys, &pal);
  EXPECT_EQ(m.ToDevice(PALETTERGB(200, 100, 50)), 10u);
  // (12,12,240) is closer to the realised (10,10,250) than to the static blue (0,0,255): 108
  // against 513 in squared distance.
  EXPECT_EQ(m.ToDevice(PALETTERGB(12, 12, 240)), 11u);
  EXPECT_EQ(m.ToDevice(PALETTERGB(250, 250, 250)), 255u) << "the statics still count";
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(0)), 10u);
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(2)), 249u) << "collapsed onto the static red";
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(7)), 10u) << "beyond the palette counts as entry 0";
  EXPECT_EQ(m.ToRgb(10), RGB(200, 100, 50));
  EXPECT_EQ(m.Nearest(PALETTERGB(201, 99, 50)), RGB(200, 100, 50));
  // The same colour without the palette flag passes over entry 10 and lands on a static.
  EXPECT_EQ(m.Nearest(RGB(201, 99, 50)), RGB(128, 128, 0));

  // Another palette in front takes entry 10: what this one draws follows.
  auto other = Make({{1, 2, 3, 0}});
  realizer.Realize(other, true);
  // m is not rebuilt. Entry 0 of pal still leads to screen entry 10, and reading that back gives
  // the colour the other palette put there.
  EXPECT_EQ(m.ToRgb(m.ToDevice(PALETTEINDEX(0))), RGB(1, 2, 3));
}

TEST(ColorMatcherTest, TableSurfacesMatchTheirTable) {
  // Red is in the table twice, at 1 and 2. Matching by colour finds the lower one, while
  // PALETTEINDEX(2) names its slot directly and stays 2.
  std::vector<Rgb> table = {{0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 255}};
  auto pal = Make({{0, 0, 250, 0}, {250, 0, 0, 0}});
  auto m = ColorMatcher::Indexed(table, &pal);
  EXPECT_EQ(m.ToDevice(RGB(250, 10, 0)), 1u) << "ties go to the lower index";
  EXPECT_EQ(m.ToDevice(PALETTERGB(0, 0, 200)), 3u);
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(2)), 2u) << "a table index, not a palette entry";
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(4)), 0u);
  // Palette entry 0 is (0,0,250), and the nearest table colour is the blue at 3.
  EXPECT_EQ(m.PaletteEntryToDevice(0), 3u) << "DIB_PAL_COLORS go through the palette's colour";
  EXPECT_EQ(m.ToRgb(3), RGB(0, 0, 255));
  EXPECT_EQ(m.ToRgb(9), RGB(0, 0, 0)) << "a value outside the table shows black";
}

TEST(ColorMatcherTest, MonoTakesTheNearerOfBlackAndWhite) {
  // Yellow differs from white in one channel and from black in two, so it gives 1; red is the
  // other way round. Grey changes over at 128, which is 127 from white and 128 from black.
  auto m = ColorMatcher::Mono(nullptr);
  struct {
    COLORREF colour;
    uint32_t pixel;
  } cases[] = {{RGB(255, 255, 255), 1}, {RGB(0, 0, 0), 0},       {RGB(128, 128, 128), 1},
               {RGB(127, 127, 127), 0}, {RGB(255, 255, 0), 1},   {RGB(255, 0, 0), 0},
               {PALETTERGB(200, 200, 200), 1}};
  for (auto& c : cases) EXPECT_EQ(m.ToDevice(c.colour), c.pixel) << std::hex << c.colour;
  EXPECT_EQ(m.ToRgb(1), RGB(255, 255, 255));
  EXPECT_EQ(m.ToRgb(0), RGB(0, 0, 0));
}

TEST(ColorMatcherTest, DirectSurfacesAreExact) {
  auto pal = Make({{1, 2, 3, 0}, {4, 5, 6, 0}});
  // A COLORREF has red in its low byte, so RGB(0x12, 0x34, 0x56) is 0x563412 and has to be swapped
  // to be stored as 0x123456.
  auto m = ColorMatcher::Direct(&pal);
  EXPECT_EQ(m.ToDevice(RGB(0x12, 0x34, 0x56)), 0x123456u) << "blue in the low byte, as stored";
  EXPECT_EQ(m.ToDevice(PALETTERGB(0x12, 0x34, 0x56)), 0x123456u);
  EXPECT_EQ(m.ToDevice(PALETTEINDEX(1)), 0x040506u);
  EXPECT_EQ(m.ToRgb(0x123456), RGB(0x12, 0x34, 0x56));
}

// A small 8-bit info header followed by `n` table entries of `entryBytes`.
std::vector<uint8_t> Dib8(uint32_t clrUsed, UINT usage, const std::vector<uint32_t>& entries) {
  std::vector<uint8_t> b(40);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, 4, 4);
  put(8, 2, 4);
  put(12, 1, 2);
  put(14, 8, 2);
  put(32, clrUsed, 4);
  for (uint32_t e : entries) {
    // The old size is where the new entry goes, so it has to be read before the resize.
    size_t at = b.size();
    b.resize(at + (usage == DIB_PAL_COLORS ? 2 : 4));
    put(at, e, usage == DIB_PAL_COLORS ? 2 : 4);
  }
  return b;
}

TEST_F(ScreenColours, PalColorsTableIndexesTheRealisedPalette) {
  realizer.Realize(pal, true);
  auto dib = Dib8(4, DIB_PAL_COLORS, {0, 1, 2, 9});
  auto h = w16::gdi::ParseDibHeader(dib, DIB_PAL_COLORS);
  ASSERT_TRUE(h);
  // The lookup goes from DIB pixel value to screen pixel in one step: value 1 names palette entry
  // 1, realised at 11. The span skips the 40 header bytes so that it starts at the table.
  auto lut = w16::gdi::DibPixelLut(*h, std::span(dib).subspan(40), ColorMatcher::Screen(sys, &pal));
  ASSERT_EQ(lut.size(), 256u);
  EXPECT_EQ(lut[0], 10u);
  EXPECT_EQ(lut[1], 11u);
  EXPECT_EQ(lut[2], 249u);
  EXPECT_EQ(lut[3], 10u) << "an index beyond the palette counts as 0";
  EXPECT_EQ(lut[4], 0u) << "pixel values beyond the table show black";
  EXPECT_FALSE(w16::gdi::IsIdentityLut(lut));

  // An RGB table on the screen matches the realised palette as well.
  auto rgb = Dib8(2, DIB_RGB_COLORS, {0x00C86432, 0x000A0AFA});  // (200,100,50), (10,10,250)
  auto hr = w16::gdi::ParseDibHeader(rgb);
  auto lr = w16::gdi::DibPixelLut(*hr, std::span(rgb).subspan(40), ColorMatcher::Screen(sys, &pal));
  // 0x00C86432 is stored low byte first as blue 50, green 100, red 200. It finds the realised
  // entry 10, where a plain RGB match would have given 3.
  EXPECT_EQ(lr[0], 10u);
  EXPECT_EQ(lr[1], 11u);
}

TEST(ColorTableTest, IdentityTableIsRecognised) {
  SystemPalette sys;
  std::vector<PALETTEENTRY> e;
  // A PC_EXPLICIT entry names a hardware palette index instead of a colour, so entry i refers to
  // screen entry i and the lookup comes out as the identity.
  for (int i = 0; i < 256; ++i) e.push_back({BYTE(i), 0, 0, PC_EXPLICIT});
  auto pal = Make(e);
  PaletteRealizer(sys).Realize(pal, true);
  std::vector<uint32_t> idx;
  for (uint32_t i = 0; i < 256; ++i) idx.push_back(i);
  auto dib = Dib8(0, DIB_PAL_COLORS, idx);
  auto h = w16::gdi::ParseDibHeader(dib, DIB_PAL_COLORS);
  auto lut = w16::gdi::DibPixelLut(*h, std::span(dib).subspan(40), ColorMatcher::Screen(sys, &pal));
  EXPECT_TRUE(w16::gdi::IsIdentityLut(lut));
}

TEST_F(ScreenColours, GetDIBitsTablesByDepthAndUsage) {
  realizer.Realize(pal, true);
  std::vector<uint8_t> out(1024, 0xEE);

  // The return value is the number of bytes written: 2 * 4 here, 16 * 3 in the core form, 256 * 4
  // at 8 bits, and 2 per entry for palette indexes.
  ASSERT_EQ(w16::gdi::WriteGetDIBitsTable(out, 1, DIB_RGB_COLORS, false, pal, nullptr), 8u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));

  ASSERT_EQ(w16::gdi::WriteGetDIBitsTable(out, 4, DIB_RGB_COLORS, true, pal, nullptr), 48u);
  // Core tables are triples (blue, green, red); entry 7 is light grey, 9 red.
  EXPECT_EQ(out[7 * 3 + 2], 192);
  EXPECT_EQ(out[9 * 3 + 0], 0);
  EXPECT_EQ(out[9 * 3 + 2], 255);

  ASSERT_EQ(w16::gdi::WriteGetDIBitsTable(out, 8, DIB_RGB_COLORS, false, pal, nullptr), 1024u);
  // At 8 bits the table follows the logical palette's own order, not the screen's, so entry 0 is
  // pal's first colour.
  EXPECT_EQ(out[0], 50);  // (200,100,50) as blue, green, red
  EXPECT_EQ(out[2], 200);
  EXPECT_EQ(out[3 * 4 + 2], 0) << "past the palette the table is zero";

  // DIB_PAL_COLORS of screen pixels: entry v is the logical entry realised
  // onto v, else the nearest one.
  ASSERT_EQ(w16::gdi::WriteGetDIBitsTable(out, 8, DIB_PAL_COLORS, false, pal, &sys), 512u);
  auto word = [&](size_t v) { return out[2 * v] | out[2 * v + 1] << 8; };
  EXPECT_EQ(word(10), 0);
  EXPECT_EQ(word(11), 1);
  EXPECT_EQ(word(249), 2);
  EXPECT_EQ(word(252), 1) << "static blue is nearest to (10,10,250)";
  // By squared distance black is 52500 from (200,100,50) and 62700 from (10,10,250).
  EXPECT_EQ(word(0), 0) << "black is nearest to (200,100,50)";

  ASSERT_EQ(w16::gdi::WriteGetDIBitsTable(out, 1, DIB_PAL_COLORS, false, pal, nullptr), 4u);
  EXPECT_EQ(word(0), 0);
  EXPECT_EQ(word(1), 0) << "white too is nearest to (200,100,50)";

  EXPECT_EQ(w16::gdi::WriteGetDIBitsTable(std::span(out).first(10), 4, DIB_RGB_COLORS, false, pal, nullptr), 0u)
      << "too small a buffer is refused";
  // Pixels of 24 bits carry their colour themselves, so there is no table to write.
  EXPECT_EQ(w16::gdi::WriteGetDIBitsTable(out, 24, DIB_RGB_COLORS, false, pal, nullptr), 0u);
}

TEST_F(ScreenColours, ScreenToLogicalPrefersTheLowestEntryRealisedThere) {
  // The two equal entries share screen entry 10, so the way back has two answers and the lower
  // index is taken. The black entry falls onto the static at 0.
  auto dup = Make({{7, 7, 7, 0}, {7, 7, 7, 0}, {0, 0, 0, 0}});
  realizer.Realize(dup, true);
  auto lut = w16::gdi::ScreenToLogical(sys, dup);
  EXPECT_EQ(lut[10], 0);
  EXPECT_EQ(lut[0], 2);
  EXPECT_EQ(lut[255], 0) << "white is nearest to (7,7,7)";
}

}  // namespace
