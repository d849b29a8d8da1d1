// The DIB calls: round trips at every depth with both usages and both
// header kinds, the "DIB" driver, bands, refusals and the checks against
// global blocks.
#include "gdi_api_fixture.h"

#include "gdi/color_rgb.h"
#include "gdi/gdi_seams.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using w16::gdi::testing::DibBytes;
using w16::gdi::testing::GlobalCopy;
using w16::gdi::testing::MemDC;

// A palette of the 16 VGA colours, so that palette indices and 4-bit values
// name the same colours.
HPALETTE VgaPalette() {
  // LOGPALETTE already ends in one entry, so room for 16 more leaves one to spare; the count the
  // call reads is palNumEntries.
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 16;
  auto vga = w16::gdi::Vga16Colours();
  for (int i = 0; i < 16; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{vga[size_t(i)].r, vga[size_t(i)].g, vga[size_t(i)].b, 0};
  return CreatePalette(lp);
}

// The parameters are the bit count, the colour table's usage and whether the DIB has a core header
// instead of an info header.
class DibRoundTrip : public ::testing::TestWithParam<std::tuple<int, UINT, bool>> {};

// SetDIBits then GetDIBits on a 24-bit bitmap gives the same bits back.
TEST_P(DibRoundTrip, BitsComeBackAsTheyWent) {
  // A width of 19 leaves padding at the end of the row at all four depths: the pixels take 3, 10,
  // 19 and 57 bytes, and the rows 4, 12, 20 and 60. A mistake in the stride therefore shows from
  // the second row on.
  auto [bpp, usage, core] = GetParam();
  MemDC m(1, 1, 24);
  HPALETTE pal = VgaPalette();
  HPALETTE old = SelectPalette(m.dc, pal, FALSE);
  const int w = 19, h = 7;
  // Values use the first 2 or 16 entries; a core header always has 2^bpp.
  const int entries = bpp == 24 ? 0 : (bpp == 1 ? 2 : 16);
  // The conditional takes the whole test before the question mark, so an 8-bit DIB gets 256
  // entries under a core header but 16 under an info header, which can state a shorter table.
  DibBytes dib(w, h, bpp, core && bpp <= 8 ? 1 << bpp : entries, core, usage);
  auto vga = w16::gdi::Vga16Colours();
  for (int i = 0; i < entries; ++i) {
    // At one bit the values 0 and 1 stand for entries 0 and 15, black and white. The test compares
    // raw values and not colours, so the table going in must have the order GetDIBits chooses on
    // the way out.
    int colourIndex = bpp == 1 ? (i ? 15 : 0) : i;
    if (usage == DIB_PAL_COLORS)
      dib.index(i, uint16_t(colourIndex));
    else
      dib.colour(i, vga[size_t(colourIndex)].Ref());
  }
  // At 24 bits the multiplication wraps modulo 2^32 and the mask then keeps the low 24 bits, which
  // spreads the values over all three channels. At lower depths the values cycle through the
  // filled entries: x = 18, y = 6 at four bits gives 36 % 16 = 4.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dib.set(x, y,
              bpp == 24 ? uint32_t(x * 13 + y * 101) * 2654435761u & 0xFFFFFF
                        : uint32_t(x + 3 * y) % uint32_t(entries));
  // The bitmap is not selected into m.dc, which here supplies the palette for both conversions.
  HBITMAP bm = CreateBitmap(w, h, 1, 24, nullptr);
  ASSERT_EQ(SetDIBits(m.dc, bm, 0, h, dib.bitsPtr(), dib.info(), usage), h);
  // GetDIBits writes a colour table as well as the bits, so the receiving DIB has room for the
  // full 2^bpp entries even where the source had 16.
  DibBytes back(w, h, bpp, bpp == 24 ? 0 : 1 << bpp, core, usage);
  ASSERT_EQ(GetDIBits(m.dc, bm, 0, h, back.bitsPtr(), back.info(), usage), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(back.get(x, y), dib.get(x, y)) << x << "," << y;
  // The palette has to leave the DC before it is deleted below.
  SelectPalette(m.dc, old, FALSE);
  DeleteObject(bm);
  DeleteObject(pal);
}

// Four depths, two usages and two header kinds make 16 cases. The 24-bit ones run with both usages
// although they have no table.
INSTANTIATE_TEST_SUITE_P(EveryDepth, DibRoundTrip,
                         ::testing::Combine(::testing::Values(1, 4, 8, 24),
                                            ::testing::Values(UINT(DIB_RGB_COLORS),
                                                              UINT(DIB_PAL_COLORS)),
                                            ::testing::Bool()));

// With null bits GetDIBits copies no rows but still fills in the header and the table, so each DIB
// here needs to be right in its depth and size beforehand.
TEST(DibApi, GetDIBitsFillsTheTablesOfEachDepth) {
  MemDC m(3, 2, 24);
  DibBytes mono(3, 2, 1, 2), vga(3, 2, 4, 16), deep(3, 2, 24, 0);
  ASSERT_TRUE(GetDIBits(m.dc, m.bitmap, 0, 2, nullptr, mono.info(), DIB_RGB_COLORS));
  // The info header takes 40 bytes and an RGB entry 4, blue first, so byte 44 is the blue of entry
  // 1 and byte 40 the blue of entry 0.
  EXPECT_EQ(mono.bytes[40 + 4], 255) << "entry 1 is white";
  EXPECT_EQ(mono.bytes[40], 0);
  ASSERT_TRUE(GetDIBits(m.dc, m.bitmap, 0, 2, nullptr, vga.info(), DIB_RGB_COLORS));
  EXPECT_EQ(vga.info()->bmiColors[9].rgbRed, 255) << "entry 9 is the bright red";
  EXPECT_EQ(vga.info()->bmiColors[9].rgbBlue, 0);
  ASSERT_TRUE(GetDIBits(m.dc, m.bitmap, 0, 2, nullptr, deep.info(), DIB_RGB_COLORS));
  // Three 24-bit pixels take 9 bytes, padded to 12 for the row, and there are two rows.
  EXPECT_EQ(deep.info()->bmiHeader.biSizeImage, 2u * 12u) << "only the header with NULL bits";
}

TEST(DibApi, PaletteIndicesFromAScreenCompatibleBitmapKeepTheirValues) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {10, 20, 30, 0};
  lp->palPalEntry[1] = {255, 255, 255, 0};  // collapses onto the static white
  lp->palPalEntry[2] = {40, 50, 60, 0};
  HPALETTE pal = CreatePalette(lp);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 3, 1);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  SelectPalette(mem, pal, FALSE);
  RealizePalette(mem);
  // Drawing by palette index stores the system entry that the logical entry was realised onto,
  // which is why RealizePalette comes first.
  for (int i = 0; i < 3; ++i) SetPixel(mem, i, 0, PALETTEINDEX(i));
  // With DIB_PAL_COLORS the table holds 16-bit words and not RGB entries, so 256 of them take 512
  // bytes after the header.
  DibBytes out(3, 1, 8, 256, false, DIB_PAL_COLORS);
  ASSERT_EQ(GetDIBits(mem, bm, 0, 1, out.bitsPtr(), out.info(), DIB_PAL_COLORS), 1);
  EXPECT_EQ(out.get(1, 0), 255u) << "the system entry of white";
  for (int i = 0; i < 3; ++i) {
    uint32_t v = out.get(i, 0);
    // The table is read backwards, from device value to logical index. White is pixel 1 with value
    // 255, so its word starts at byte 40 + 510 = 550 and must hold 1. The low byte is enough for
    // indices this small.
    EXPECT_EQ(out.bytes[40 + 2 * v], i) << "the logical index realised onto value " << v;
  }
  SelectObject(mem, oldBm);
  // The earlier palette was not kept, so the stock one takes its place; pal must be out of the DC
  // before it is deleted.
  SelectPalette(mem, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(mem);
  DeleteDC(screen);
  DeleteObject(bm);
  DeleteObject(pal);
}

TEST(DibApi, CreateDIBitmapOnAFreshMemoryDCIsMono) {
  // A new memory DC holds a one-pixel mono bitmap until another is selected. CreateDIBitmap takes
  // its depth from the DC, so the 8-bit DIB below becomes a one-bit bitmap.
  HDC mem = CreateCompatibleDC(HDC());
  DibBytes dib(4, 1, 8, 2);
  dib.colour(0, RGB(0, 0, 0));
  dib.colour(1, RGB(255, 255, 255));
  dib.set(1, 0, 1);
  dib.set(3, 0, 1);
  HBITMAP bm = CreateDIBitmap(mem, &dib.info()->bmiHeader, CBM_INIT, dib.bitsPtr(), dib.info(),
                              DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  BITMAP b{};
  GetObject(bm, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(mem, bm);
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 3, 0), RGB(255, 255, 255));
  SelectObject(mem, old);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Without CBM_INIT neither bits nor table are needed: the header gives the size and the screen
  // DC the depth.
  HBITMAP colour =
      CreateDIBitmap(screen, &dib.info()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
  GetObject(colour, sizeof b, &b);
  EXPECT_EQ(b.bmBitsPixel, 8) << "on the screen it is screen-compatible";
  DeleteDC(screen);
  DeleteDC(mem);
  DeleteObject(bm);
  DeleteObject(colour);
}

TEST(DibApi, TheDibDriverDrawsBlackAsZeroOnAOneBitPlane) {
  DibBytes dib(16, 4, 1, 2);
  dib.colour(0, RGB(0, 0, 0));
  dib.colour(1, RGB(255, 255, 255));
  // The picture starts all ones, which is white in this table, so that the black line shows as
  // cleared bits.
  for (int y = 0; y < 4; ++y) std::memset(dib.row(y), 0xFF, 2);
  GlobalCopy g(dib.bytes);
  HDC dc = CreateDC("DIB", nullptr, nullptr, g.p);
  ASSERT_TRUE(dc);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveTo(dc, 2, 1);
  LineTo(dc, 10, 1);
  // Row 1 from the top lies in the DIB's bits in place.
  const uint8_t* row1 = g.p + dib.bitsOffset + size_t(4 - 1 - 1) * dib.stride;
  // LineTo leaves out its end point, so pixels 2 to 9 turn black. Bits run from the left at the
  // high end: the first byte keeps its top two bits, 0xC0, and the second loses its top two, 0x3F.
  EXPECT_EQ(row1[0], 0xC0);
  EXPECT_EQ(row1[1], 0x3F);
  // One lock belongs to the copy and one to the DC. Deleting the DC must give back its own and
  // leave the other.
  EXPECT_EQ(GlobalFlags(g.h) & GMEM_LOCKCOUNT, 2u) << "locked while the DC lives";
  DeleteDC(dc);
  EXPECT_EQ(GlobalFlags(g.h) & GMEM_LOCKCOUNT, 1u);
}

TEST(DibApi, ADibClaimingMoreThanItsBlockIsRefused) {
  DibBytes dib(16, 16, 8, 256);
  GlobalCopy whole(dib.bytes);
  // One byte short is the smallest lie a header can tell: the last byte of the last row then falls
  // outside the block.
  GlobalCopy shorter(dib.bytes, dib.bytes.size() - 1);
  // DeleteDC succeeds here because CreateDC returned a DC, so one line both checks the whole block
  // and cleans up.
  EXPECT_TRUE(DeleteDC(CreateDC("DIB", nullptr, nullptr, whole.p)));
  EXPECT_FALSE(CreateDC("DIB", nullptr, nullptr, shorter.p));
  std::vector<uint8_t> outside = dib.bytes;
  EXPECT_FALSE(CreateDC("DIB", nullptr, nullptr, outside.data())) << "not in a global block";
  MemDC m(16, 16, 24);
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 16, 16, 0, 0, 16, 16, whole.p + dib.bitsOffset,
                          reinterpret_cast<BITMAPINFO*>(whole.p), DIB_RGB_COLORS, SRCCOPY),
            16);
  // The size check applies to bits that lie in a global block. Other tests here pass StretchDIBits
  // bits from ordinary memory and it draws them, unlike the DIB driver, which refuses such memory.
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 16, 16, 0, 0, 16, 16, shorter.p + dib.bitsOffset,
                          reinterpret_cast<BITMAPINFO*>(shorter.p), DIB_RGB_COLORS, SRCCOPY),
            0);
}

TEST(DibApi, BadHeadersDrawNothing) {
  // Each case spoils one field of an otherwise valid 4 x 4 8-bit DIB. "at" is the field's byte
  // offset in the info header and "bytes" its width.
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    int bytes;
  } cases[] = {{"compressed", 16, BI_RLE8, 4},  {"negative height", 8, uint32_t(-4), 4},
               {"16 bpp", 14, 16, 2},           {"32 bpp", 14, 32, 2},
               {"two planes", 12, 2, 2},        {"header size 20", 0, 20, 4},
               {"too many colours", 32, 257, 4}};
  for (const Case& c : cases) {
    DibBytes dib(4, 4, 8, 256);
    // The plane and bit counts are 16-bit fields side by side at 12 and 14. A 32-bit write at 12
    // would overwrite the bit count too and spoil two things at once.
    if (c.bytes == 4)
      dib.put32(c.at, c.value);
    else
      dib.put16(c.at, uint16_t(c.value));
    MemDC m(4, 4, 24);
    EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 4, 0, 0, 4, 4, dib.bitsPtr(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              0)
        << c.name;
    EXPECT_EQ(
        SetDIBitsToDevice(m.dc, 0, 0, 4, 4, 0, 0, 0, 4, dib.bitsPtr(), dib.info(), DIB_RGB_COLORS),
        0)
        << c.name;
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 0, 0)) << c.name;
    // No bits are passed, so it is the header alone that has to be refused.
    EXPECT_FALSE(CreateDIBitmap(m.dc, &dib.info()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS))
        << c.name;
  }
}

// The return value counts source rows, so it is 2 although four destination rows are drawn.
TEST(DibApi, StretchDIBitsCountsSourceRowsFromTheBottom) {
  MemDC m(8, 8, 24);
  DibBytes dib(2, 4, 24, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x)
      dib.set(x, y, uint32_t(0x10 * (y + 1)));  // blue = 16 * (row from top + 1)
  // Source rows 1..2 from the bottom are rows 1..2 from the top of a 4-row DIB;
  // shown twice as large.
  EXPECT_EQ(StretchDIBits(m.dc, 0, 0, 4, 4, 0, 1, 2, 2, dib.bitsPtr(), dib.info(), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  // Row 1 from the top holds 0x10 * 2 = 0x20 and fills destination rows 0 and 1; row 2 holds 0x30
  // and fills rows 2 and 3. Counting from the wrong end would swap nothing here but the order of
  // the two, which these pixels would show.
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(0, 0, 0x20));
  EXPECT_EQ(GetPixel(m.dc, 3, 1), RGB(0, 0, 0x20));
  EXPECT_EQ(GetPixel(m.dc, 0, 2), RGB(0, 0, 0x30));
  EXPECT_EQ(GetPixel(m.dc, 0, 4), RGB(0, 0, 0)) << "outside the destination";
}

TEST(DibApi, SetDIBitsToDeviceDrawsOnlyTheBandGiven) {
  MemDC m(4, 6, 24);
  // A 2 x 4 DIB of which the caller holds rows 1 and 2 (from the bottom).
  DibBytes full(2, 4, 24, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x)
      full.set(x, y, uint32_t(0x40 * (4 - y)));  // row r from the bottom: 0x40 * (r + 1)
  // The pointer given is to the first row of the band, not of the DIB. Rows are stored from the
  // bottom up, so skipping one stride leaves out row 0.
  const uint8_t* band = full.bitsPtr() + full.stride * 1;
  // The start row 1 and the count 2 describe the band, while the 2 x 4 size describes the whole
  // source rectangle. The result is the number of rows in the band.
  EXPECT_EQ(SetDIBitsToDevice(m.dc, 1, 1, 2, 4, 0, 0, 1, 2, band, full.info(), DIB_RGB_COLORS), 2);
  // The source rectangle's top row (row 3 from the bottom) lands at y = 1.
  EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 0, 0)) << "row 3 is not in the band";
  // Row r from the bottom lands at y = 1 + (3 - r): row 2 at y = 2 with 0x40 * 3 = 0xC0, and row 1
  // at y = 3 with 0x80.
  EXPECT_EQ(GetPixel(m.dc, 1, 2), RGB(0, 0, 0xC0)) << "row 2";
  EXPECT_EQ(GetPixel(m.dc, 2, 3), RGB(0, 0, 0x80)) << "row 1";
  EXPECT_EQ(GetPixel(m.dc, 1, 4), RGB(0, 0, 0)) << "row 0 is not in the band";
  EXPECT_EQ(GetPixel(m.dc, 0, 2), RGB(0, 0, 0));
}

TEST(DibApi, PaletteIndexDibsLandOnTheRealisedEntries) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  DibBytes dib(4, 1, 8, 2, false, DIB_PAL_COLORS);
  dib.index(0, 0);
  dib.index(1, 19);  // white in the default palette: system entry 255
  dib.set(1, 0, 1);
  dib.set(2, 0, 1);
  ASSERT_EQ(StretchDIBits(screen, 100, 100, 4, 1, 0, 0, 4, 1, dib.bitsPtr(), dib.info(),
                          DIB_PAL_COLORS, SRCCOPY),
            1);
  // The surface's stored values are read because GetPixel would return a colour, which doesn't
  // tell which system entry holds it.
  const w16::gdi::Surface& s = w16::gdi::ScreenSurface();
  EXPECT_EQ(s.pixel(100, 100), 0u);
  EXPECT_EQ(s.pixel(101, 100), 255u);
  EXPECT_EQ(s.pixel(102, 100), 255u);
  EXPECT_TRUE(w16::gdi::TakeScreenDirty().contains(101, 100));
  DeleteDC(screen);
}

// Palette indices drawn straight onto a surface of their own depth still go
// through the palette: shrunk, they give the pixels their colours give.
TEST(DibApi, ShrunkPaletteIndicesMatchTheirColours) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  PALETTEENTRY pe[20];
  // A new memory DC starts with the stock default palette, so its 20 entries are what the indices
  // in the DIB will name.
  ASSERT_EQ(GetPaletteEntries(HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0, 20, pe), 20u);
  DibBytes indexed(52, 36, 8, 256, false, DIB_PAL_COLORS);
  DibBytes coloured(52, 36, 8, 256, false, DIB_RGB_COLORS);
  for (int i = 0; i < 256; ++i) {
    // Reversed, so that no index is its own device value.
    int e = 19 - i % 20;
    // Both tables describe the same picture: value 7 is index 12 in one and the colour of entry 12
    // in the other. Copying the values through unmapped would leave 7 on the surface and give a
    // different colour.
    indexed.index(i, uint16_t(e));
    coloured.colour(i, RGB(pe[e].peRed, pe[e].peGreen, pe[e].peBlue));
  }
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 52; ++x) {
      uint32_t v = uint32_t(x * 7 + y * 13) & 0xFF;
      indexed.set(x, y, v);
      coloured.set(x, y, v);
    }
  HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
  HBITMAP ba = CreateCompatibleBitmap(screen, 13, 9), bb = CreateCompatibleBitmap(screen, 13, 9);
  HGDIOBJ oa = SelectObject(a, ba), ob = SelectObject(b, bb);
  // COLORONCOLOR drops the surplus rows and columns instead of combining them, so each result is a
  // single source pixel. From 52 x 36 to 13 x 9 the shrink is exactly four both ways.
  for (HDC dc : {a, b}) SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(a, 0, 0, 13, 9, 0, 0, 52, 36, indexed.bitsPtr(), indexed.info(), DIB_PAL_COLORS,
                SRCCOPY);
  StretchDIBits(b, 0, 0, 13, 9, 0, 0, 52, 36, coloured.bitsPtr(), coloured.info(), DIB_RGB_COLORS,
                SRCCOPY);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(GetPixel(a, x, y), GetPixel(b, x, y)) << x << "," << y;
  SelectObject(a, oa);
  SelectObject(b, ob);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(ba);
  DeleteObject(bb);
  DeleteDC(screen);
}

}  // namespace

namespace {

// One to one, palette indices take the entries their table names, inside
// the clip only, and past the source's edges leave the surface as it was.
TEST(DibApi, UnstretchedPaletteIndicesTakeTheirEntriesInsideTheClip) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  PALETTEENTRY pe[20];
  ASSERT_EQ(GetPaletteEntries(HPALETTE(GetStockObject(DEFAULT_PALETTE)), 0, 20, pe), 20u);
  DibBytes dib(40, 24, 8, 256, false, DIB_PAL_COLORS);
  // Reversed, so that no index is its own device value.
  for (int i = 0; i < 256; ++i) dib.index(i, uint16_t(19 - i % 20));
  auto value = [](int x, int y) { return uint32_t(x * 7 + y * 13) & 0xFF; };
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) dib.set(x, y, value(x, y));
  HDC a = CreateCompatibleDC(screen);
  HBITMAP ba = CreateCompatibleBitmap(screen, 50, 30);
  HGDIOBJ oa = SelectObject(a, ba);
  PatBlt(a, 0, 0, 50, 30, WHITENESS);
  // Two rectangles, so that rows have two spans and some none.
  const RECT parts[] = {{2, 1, 14, 20}, {20, 5, 47, 28}};
  // Row 0 and rows 28 and 29 miss both rectangles, rows 1 to 4 meet the first, 5 to 19 meet both
  // and 20 to 27 the second.
  HRGN clip = CreateRectRgnIndirect(&parts[0]);
  HRGN more = CreateRectRgnIndirect(&parts[1]);
  CombineRgn(clip, clip, more, RGN_OR);
  // The DC takes a copy of the region, so clip still belongs to the test and is deleted at the
  // end.
  SelectClipRgn(a, clip);
  // The source starts 3 columns and 2 rows before the DIB and runs past it.
  StretchDIBits(a, 0, 0, 46, 28, -3, -2, 46, 28, dib.bitsPtr(), dib.info(), DIB_PAL_COLORS,
                SRCCOPY);
  // The clip has to go before the check, since GetPixel returns CLR_INVALID outside it.
  SelectClipRgn(a, nullptr);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      const POINT pt{x, y};
      // The source rectangle reaches from 2 rows below the DIB to 2 rows above it, 28 rows for 24,
      // so the DIB's top row lands at y = 2. Its 40 columns land at x = 3 to 42.
      const int sx = x - 3, sy = y - 2;
      COLORREF want = RGB(255, 255, 255);
      if ((PtInRect(&parts[0], pt) || PtInRect(&parts[1], pt)) && x < 46 && y < 28 && sx >= 0 &&
          sx < 40 && sy >= 0 && sy < 24) {
        // At x = 5, y = 3 the source pixel is (2, 1), its value 14 + 13 = 27, and the entry 19 - 7
        // = 12.
        const PALETTEENTRY& e = pe[19 - value(sx, sy) % 20];
        want = RGB(e.peRed, e.peGreen, e.peBlue);
      }
      ASSERT_EQ(GetPixel(a, x, y), want) << x << "," << y;
    }
  SelectObject(a, oa);
  DeleteDC(a);
  DeleteObject(ba);
  DeleteObject(clip);
  DeleteObject(more);
  DeleteDC(screen);
}

// StretchDIBits reads a packed DIB in place and converts any other first;
// both must draw the same pixels, shrinking and growing, on every kind of
// surface.
TEST(DibApi, BitsInPlaceAndApartDrawTheSame) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int bpp : {1, 4, 8, 24})
    for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)})
      for (int target : {1, 8, 24}) {
        // A 24-bit DIB has no table for the usage to describe, so one usage is enough.
        if (bpp == 24 && usage == DIB_PAL_COLORS) continue;
        int entries = bpp == 24 ? 0 : 1 << bpp;
        DibBytes dib(13, 9, bpp, entries, false, usage);
        for (int i = 0; i < entries; ++i) {
          if (usage == DIB_PAL_COLORS)
            dib.index(i, uint16_t(i % 20));
          else
            dib.colour(i, RGB(i * 37, 255 - i * 11, i * 5));
        }
        // The product wraps at 32 bits and the shift leaves its upper 24, as many as the deepest
        // DIB holds.
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 13; ++x) dib.set(x, y, uint32_t(x * 7 + y * 3) * 2654435761u >> 8);
        // The copy starts at the bits, so its rows no longer follow the header and table in
        // memory. This is the one difference between the two calls of each pair.
        std::vector<uint8_t> apart(dib.bytes.begin() + long(dib.bitsOffset), dib.bytes.end());
        HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
        // The screen is 8 bits deep, so a compatible bitmap gives the palette surface, while
        // CreateBitmap makes the mono and 24-bit ones.
        HBITMAP ba = target == 8 ? CreateCompatibleBitmap(screen, 30, 20)
                                 : CreateBitmap(30, 20, 1, UINT(target), nullptr);
        HBITMAP bb = target == 8 ? CreateCompatibleBitmap(screen, 30, 20)
                                 : CreateBitmap(30, 20, 1, UINT(target), nullptr);
        HGDIOBJ oa = SelectObject(a, ba), ob = SelectObject(b, bb);
        for (HDC dc : {a, b}) SetStretchBltMode(dc, COLORONCOLOR);
        // This call doubles the width, 13 to 26, while shrinking the height, 9 to 5.
        StretchDIBits(a, 0, 0, 26, 5, 0, 0, 13, 9, dib.bitsPtr(), dib.info(), usage, SRCCOPY);
        StretchDIBits(b, 0, 0, 26, 5, 0, 0, 13, 9, apart.data(), dib.info(), usage, SRCCOPY);
        // The negative width mirrors the picture. Nine columns shrink to three while seven rows
        // grow to twenty, and SRCINVERT makes the result depend on what the surface already holds.
        StretchDIBits(a, 27, 0, -3, 20, 2, 1, 9, 7, dib.bitsPtr(), dib.info(), usage, SRCINVERT);
        StretchDIBits(b, 27, 0, -3, 20, 2, 1, 9, 7, apart.data(), dib.info(), usage, SRCINVERT);
        for (int y = 0; y < 20; ++y)
          for (int x = 0; x < 30; ++x)
            ASSERT_EQ(GetPixel(a, x, y), GetPixel(b, x, y))
                << bpp << " bpp, usage " << usage << ", onto " << target << " at " << x << "," << y;
        SelectObject(a, oa);
        SelectObject(b, ob);
        DeleteDC(a);
        DeleteDC(b);
        DeleteObject(ba);
        DeleteObject(bb);
      }
  DeleteDC(screen);
}

}  // namespace

namespace {

TEST(DibApi, TheDibDriverStopsDrawingWhenItsBlockIsFreed) {
  DibBytes dib(8, 8, 8, 256);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(dib.bytes.size()));
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  std::memcpy(p, dib.bytes.data(), dib.bytes.size());
  HDC dc = CreateDC("DIB", nullptr, nullptr, p);
  ASSERT_TRUE(dc);
  // Drawing has to work first, so that the refusal below can be put down to the freed block.
  EXPECT_TRUE(PatBlt(dc, 0, 0, 8, 8, WHITENESS));
  // The block goes while the DC and the test both still hold locks on it. From here on p must not
  // be used.
  GlobalFree(h);
  EXPECT_FALSE(PatBlt(dc, 0, 0, 8, 8, BLACKNESS)) << "nothing left to draw on";
  EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
  // The DC itself outlives its block and must still be deleted normally.
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace

namespace {

// One-bit pictures through mono and screen bitmaps, eight pixels at a step:
// every width's partial last byte, both table orders, and the padding bits
// of what GetDIBits writes left clear.
TEST(DibApi, OneBitPicturesKeepEveryPixelThroughBitmapsOfBothDepths) {
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed makes the same pictures on every run. The
  // shift drops the low bits, which repeat with short periods; the lowest merely alternates.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int w : {1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 70}) {
    for (bool inverted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "width " << w << (inverted ? " inverted" : ""));
      const int h = 5;
      DibBytes dib(w, h, 1, 2);
      dib.colour(0, inverted ? RGB(255, 255, 255) : RGB(0, 0, 0));
      dib.colour(1, inverted ? RGB(0, 0, 0) : RGB(255, 255, 255));
      std::vector<int> white(size_t(w * h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t v = next() & 1;
          dib.set(x, y, v);
          // Records the colour instead of the stored value: with the inverted table a 1 is black,
          // so 1 ^ 1 = 0.
          white[size_t(y * w + x)] = int(v) ^ int(inverted);
        }
      for (HDC on : {HDC(), screen}) {
        HDC mem = CreateCompatibleDC(on);
        // For the mono case the DC passed is mem itself, which must still hold its initial one-bit
        // bitmap; hence the call comes before bm is selected.
        HBITMAP bm = CreateDIBitmap(on ? on : mem, &dib.info()->bmiHeader, CBM_INIT,
                                    dib.bitsPtr(), dib.info(), DIB_RGB_COLORS);
        ASSERT_TRUE(bm);
        HGDIOBJ old = SelectObject(mem, bm);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            wrong += GetPixel(mem, x, y) != (white[size_t(y * w + x)] ? RGB(255, 255, 255)
                                                                       : RGB(0, 0, 0));
        EXPECT_EQ(wrong, 0) << (on ? "screen bitmap" : "mono bitmap");
        SelectObject(mem, old);
        DibBytes back(w, h, 1, 2);
        // The fill has ones among its bits, so padding that GetDIBits fails to write would show up
        // in the count below.
        std::fill(back.bytes.begin() + long(back.bitsOffset), back.bytes.end(), uint8_t(0xA5));
        ASSERT_EQ(GetDIBits(mem, bm, 0, h, back.bitsPtr(), back.info(), DIB_RGB_COLORS), h);
        // The returned table is black then white even when the source table was inverted, so the
        // values are compared with the recorded colours and not with the original bits.
        EXPECT_EQ(back.bytes[40], 0) << "entry 0 black";
        EXPECT_EQ(back.bytes[44], 255) << "entry 1 white";
        wrong = 0;
        int padding = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) wrong += int(back.get(x, y)) != white[size_t(y * w + x)];
          // Rows are padded to 32 bits: a width of 9 gives a stride of 4 bytes and padding bits 9
          // to 31, the leftmost pixel being the high bit.
          for (int x = w; x < int(back.stride) * 8; ++x)
            padding += (back.row(y)[x / 8] >> (7 - x % 8)) & 1;
        }
        EXPECT_EQ(wrong, 0) << (on ? "from the screen bitmap" : "from the mono bitmap");
        EXPECT_EQ(padding, 0);
        DeleteDC(mem);
        DeleteObject(bm);
      }
    }
  }
  DeleteDC(screen);
}

}  // namespace

namespace {

// A one-bit picture shrunk under BLACKONWHITE and WHITEONBLACK lands as the
// same picture held at four bits does: the one-bit rows' byte-wise
// combination is the combination of their pixels.
TEST(DibApi, ShrunkOneBitPicturesCombineLikeTheSamePixelsAtFourBits) {
  uint32_t seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Width 61 divides by none of the shrink factors and height 45 by 3 alone, so most ratios are
  // uneven, and the last byte of a one-bit row holds five pixels.
  const int w = 61, h = 45;
  DibBytes one(w, h, 1, 2), four(w, h, 4, 2);
  for (DibBytes* d : {&one, &four}) {
    d->colour(0, RGB(0, 0, 0));
    d->colour(1, RGB(255, 255, 255));
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // About two pixels in three are white, so groups of mixed colour are common and the two
      // combining modes have something to decide.
      const uint32_t v = next() % 3 != 0;
      one.set(x, y, v);
      four.set(x, y, v);
    }
  // BLACKONWHITE combines the dropped pixels with AND, so black survives; WHITEONBLACK uses OR, so
  // white does.
  for (int mode : {BLACKONWHITE, WHITEONBLACK}) {
    for (int shrink : {2, 3, 4, 7}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " shrink " << shrink);
      const int dw = w / shrink, dh = h / shrink;
      std::vector<COLORREF> seen[2];
      DibBytes* sources[2] = {&one, &four};
      // Both sources go through a new DC and bitmap of the same kind, so the source's depth is all
      // that differs between the two lists.
      for (int k = 0; k < 2; ++k) {
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bm = CreateCompatibleBitmap(screen, dw, dh);
        HGDIOBJ old = SelectObject(mem, bm);
        SetStretchBltMode(mem, mode);
        StretchDIBits(mem, 0, 0, dw, dh, 0, 0, w, h, sources[k]->bitsPtr(), sources[k]->info(),
                      DIB_RGB_COLORS, SRCCOPY);
        for (int y = 0; y < dh; ++y)
          for (int x = 0; x < dw; ++x) seen[k].push_back(GetPixel(mem, x, y));
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
      }
      EXPECT_EQ(seen[0], seen[1]);
    }
  }
  DeleteDC(screen);
}

}  // namespace
