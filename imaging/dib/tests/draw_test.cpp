// DIBs to bitmaps and back, colour-table usage, and drawing checked by the
// pixels of a memory context.
#include <gtest/gtest.h>

#include <cstring>

#include "pixor_fixture.h"

namespace {

using DrawTest = PixorTest;

// A 24-bit memory surface of w x h, white, for the life of the object.
struct Canvas {
  // A memory context starts out with a one-pixel monochrome bitmap, so drawing and GetPixel mean
  // nothing until the white bitmap has been made and selected, which is the last step here.
  Canvas(int w, int h) {
    dc = CreateCompatibleDC(HDC{});
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biWidth = w;
    bi.biHeight = h;
    bi.biPlanes = 1;
    bi.biBitCount = 24;
    // DIB rows are padded to a multiple of four bytes: w = 6 needs 18 bytes and takes (18 + 3) &
    // ~3 = 20, so a 6 x 6 canvas needs 120. A shorter buffer would be read past its end.
    std::vector<BYTE> white(((w * 3 + 3) & ~3) * h, 0xFF);
    // CreateDIBitmap matches the bitmap to the context it is given. Passing dc, which still holds
    // its monochrome default, would give a one-bit surface.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    bm = CreateDIBitmap(screen, &bi, CBM_INIT, white.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                        DIB_RGB_COLORS);
    DeleteDC(screen);
    // The default bitmap is kept because the destructor has to put it back.
    old = SelectObject(dc, HGDIOBJ(bm));
  }
  // GDI does not delete a bitmap that is still selected into a context, so the default one is
  // selected back first.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(HGDIOBJ(bm));
  }
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
};

// Skips the 40-byte header and a table of 4-byte entries: colors = 2 gives offset 48. The lock
// taken here stays, so each caller must follow with GlobalUnlock or the later lock counts are off
// by one.
BYTE* Bits(HGLOBAL h, DWORD colors) { return static_cast<BYTE*>(GlobalLock(h)) + 40 + colors * 4; }

TEST_F(DrawTest, DibXYCountsBytesAfterTheTable) {
  DibSpec s;
  s.width = 10;
  s.height = 4;
  HGLOBAL h = MakeDib(s);
  BYTE* p = static_cast<BYTE*>(GlobalLock(h));
  // Ten 8-bit pixels are padded to rows of 12 bytes, so (3, 2) lies 2 * 12 + 3 = 27 bytes past the
  // 1024-byte table.
  EXPECT_EQ(DIBXY(p, 3, 2), p + 40 + 1024 + 27);
  GlobalUnlock(h);
  BYTE* q = DIBLOCK(h, 3, 2);
  EXPECT_EQ(LockCount(h), 1u);
  // This lock only fetches the base address and is undone on the next line, leaving DIBUNLOCK to
  // take the count from 1 to 0.
  EXPECT_EQ(q - static_cast<BYTE*>(GlobalLock(h)), 40 + 1024 + 27);
  GlobalUnlock(h);
  DIBUNLOCK(h);
  EXPECT_EQ(LockCount(h), 0u);
  // A movable block of zero bytes has no memory to lock, which gives a handle that is not null and
  // yet fails at GlobalLock.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_EQ(DIBLOCK(empty, 0, 0), nullptr);
  GlobalFree(empty);
  GlobalFree(h);
}

TEST_F(DrawTest, UsageOneWritesIndicesIntoTheTable) {
  DibSpec s;
  s.bits = 4;
  HGLOBAL h = MakeDib(s);
  std::vector<BYTE> before = BytesOf(h);
  EXPECT_TRUE(SETDIBUSAGE(h, HPALETTE{}, DIB_PAL_COLORS));
  std::vector<BYTE> after = BytesOf(h);
  // Each index is a 16-bit word, low byte first, so entry i sits at 40 + 2 * i instead of 40 + 4 *
  // i.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after[40 + 2 * i] | (after[41 + 2 * i] << 8), i);
  // Sixteen words fill bytes 40 to 71. Everything after them, the rest of the old table and the
  // pixels, has to stay where it was.
  EXPECT_TRUE(std::equal(before.begin() + 72, before.end(), after.begin() + 72));

  HPALETTE pal = MakePalette({{10, 20, 30, 0}, {40, 50, 60, PC_RESERVED}});
  EXPECT_TRUE(SETDIBUSAGE(h, pal, DIB_RGB_COLORS));
  after = BytesOf(h);
  // Table entries are stored blue, green, red, and the fourth byte stays 0: the PC_RESERVED flag
  // of the second entry is not carried over.
  EXPECT_EQ(std::vector<BYTE>(after.begin() + 40, after.begin() + 48),
            (std::vector<BYTE>{30, 20, 10, 0, 60, 50, 40, 0}));
  EXPECT_FALSE(SETDIBUSAGE(HGLOBAL{}, pal, 0));
  DibSpec rgb;
  rgb.bits = 24;
  HGLOBAL r = MakeDib(rgb);
  EXPECT_TRUE(SETDIBUSAGE(r, pal, 1)) << "no table to rewrite";
  DeleteObject(HGDIOBJ(pal));
  GlobalFree(h);
  GlobalFree(r);
}

TEST_F(DrawTest, NullDibFillsWithTheRasterOperation) {
  Canvas c(8, 8);
  // With no DIB there is no source, so only the destination rectangle and the operation count.
  // Three pixels from 2 cover 2 to 4, which is why 5 and 1 are checked as the first ones outside.
  EXPECT_TRUE(STRETCHDIBBLT(c.dc, 2, 2, 3, 3, HGLOBAL{}, 0, 0, 0, 0, BLACKNESS, 0));
  EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 4, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(255, 255, 255));
}

TEST_F(DrawTest, WholeDibAtOneToOneFromTheBottomLeft) {
  DibSpec s;
  s.bits = 24;
  s.width = 2;
  s.height = 2;
  HGLOBAL h = MakeDib(s);
  BYTE* b = Bits(h, 0);
  // Two 24-bit pixels take 6 bytes, padded to 8, so row 1 starts at b[8]. DIB rows run from the
  // bottom up while the context counts y downwards.
  b[0] = 0, b[1] = 0, b[2] = 255;              // row 0, pixel 0: red, the bottom left
  b[8 + 3] = 255, b[8 + 4] = 0, b[8 + 5] = 0;  // row 1, pixel 1: blue, the top right
  GlobalUnlock(h);
  Canvas c(6, 6);
  // A size of -1 stands for the DIB's own, so this draws 2 x 2 at (1, 1) and returns the 2 scan
  // lines. DIB row 0 lands on y = 2 and row 1 on y = 1.
  EXPECT_EQ(STRETCHDIBBLT(c.dc, 1, 1, -1, -1, h, 0, 0, -1, -1, SRCCOPY, DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(c.dc, 1, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
  EXPECT_EQ(DIBBLT(c.dc, 4, 4, -1, -1, h, 0, 0, SRCCOPY, DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(c.dc, 4, 5), RGB(255, 0, 0));
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  // A block that cannot be locked yields 0 lines. The lock count below then shows that the earlier
  // draws from h gave their locks back.
  EXPECT_EQ(STRETCHDIBBLT(c.dc, 0, 0, -1, -1, empty, 0, 0, -1, -1, SRCCOPY, 0), 0);
  EXPECT_EQ(LockCount(h), 0u);
  GlobalFree(empty);
  GlobalFree(h);
}

TEST_F(DrawTest, DisplayThroughARealisedPalette) {
  DibSpec s;
  s.width = 2;
  s.height = 1;
  s.clrUsed = 2;
  HGLOBAL h = MakeDib(s);
  ASSERT_TRUE(SETDIBUSAGE(h, HPALETTE{}, DIB_PAL_COLORS));
  // The pixels are still at 48: turning the two 4-byte entries into two words shortens what is
  // used of the table but does not move the pixels.
  BYTE* b = Bits(h, 2);
  // Pixel 0 takes entry 1 and pixel 1 entry 0, so the colours come out in the reverse of palette
  // order and a mix-up of index and position would show.
  b[0] = 1, b[1] = 0;
  GlobalUnlock(h);
  HPALETTE pal = MakePalette({{0, 128, 0, 0}, {200, 0, 0, 0}});
  Canvas c(4, 4);
  // SelectPalette returns the palette it replaces, so selecting a stock one and then going back
  // reveals the current handle without changing it.
  HPALETTE before = SelectPalette(c.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(c.dc, before, FALSE);
  EXPECT_TRUE(DISPLAYDIBINDC(h, c.dc, pal, 0, 0, 2, 1));
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(0, 128, 0));
  HPALETTE now = SelectPalette(c.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_EQ(now, before) << "the previous palette is selected back";
  EXPECT_FALSE(DISPLAYDIBINDC(HGLOBAL{}, c.dc, pal, 0, 0, 2, 1));
  EXPECT_EQ(boxes().size(), 2u);
  DeleteObject(HGDIOBJ(pal));
  GlobalFree(h);
}

TEST_F(DrawTest, OneBitDibBecomesAMonochromeBitmap) {
  DibSpec s;
  s.bits = 1;
  s.width = 9;
  s.height = 3;
  HGLOBAL h = MakeDib(s);
  HBITMAP bm = BITMAPFROMDIB(h, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  BITMAP info{};
  ASSERT_TRUE(GetObject(HGDIOBJ(bm), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 9);
  EXPECT_EQ(info.bmHeight, 3);
  // The product is compared because a bitmap's depth is planes times bits per pixel.
  EXPECT_EQ(info.bmPlanes * info.bmBitsPixel, 1);
  EXPECT_EQ(LockCount(h), 0u);
  DeleteObject(HGDIOBJ(bm));
  EXPECT_FALSE(BITMAPFROMDIB(HGLOBAL{}, HPALETTE{}, 0));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].starts_with("Error: An invalid DIB Handle"));
  GlobalFree(h);
}

TEST_F(DrawTest, RoundTripThroughAScreenBitmapKeepsScreenColours) {
  DibSpec s;
  s.bits = 24;
  s.width = 3;
  s.height = 2;
  HGLOBAL h = MakeDib(s);
  // Colours the 256-colour screen holds exactly: its static colours.
  const DWORD values[] = {0x0000FF, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00};
  // i % 3 is the column and i / 3 the row, so i = 4 goes to (1, 1).
  for (int i = 0; i < 6; ++i) PUTDIBPIXEL(h, i % 3, i / 3, values[i]);
  HBITMAP bm = BITMAPFROMDIB(h, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  HGLOBAL back = DIBFROMBITMAP(bm, 0, 24, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(back);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(GETDIBPIXEL(back, i % 3, i / 3), LONG(values[i])) << i;
  HGLOBAL same = DIBFROMDIB(h, 0, 24, HPALETTE{}, DIB_RGB_COLORS);
  EXPECT_EQ(same, h) << "nothing to convert";
  HGLOBAL eight = DIBFROMDIB(h, 0, 8, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(eight);
  BITMAPINFOHEADER bi{};
  ASSERT_TRUE(DIBINFO(eight, &bi));
  EXPECT_EQ(bi.biBitCount, 8);
  EXPECT_EQ(bi.biWidth, 3);
  DeleteObject(HGDIOBJ(bm));
  // The handle in same is h itself, so adding it to this list would free one block twice.
  for (HGLOBAL x : {h, back, eight}) GlobalFree(x);
}

TEST_F(DrawTest, PaletteIndexConversionFollowsThePaletteSize) {
  std::vector<PALETTEENTRY> twenty(20), sixteen(16);
  // Entry 7 becomes (84, 171, 7), and the last, 19, becomes (228, 27, 19), so no component
  // overflows a byte.
  for (int i = 0; i < 20; ++i) twenty[i] = {BYTE(i * 12), BYTE(255 - i * 12), BYTE(i), 0};
  for (int i = 0; i < 16; ++i) sixteen[i] = twenty[i];
  HPALETTE p20 = MakePalette(twenty), p16 = MakePalette(sixteen);
  DibSpec s;
  s.bits = 24;
  s.width = 4;
  s.height = 2;
  HGLOBAL h = MakeDib(s);
  // Pixel 1 is exactly entry 7's colour.
  PUTDIBPIXEL(h, 1, 0,
              (DWORD(twenty[7].peBlue) << 16) | (twenty[7].peGreen << 8) | twenty[7].peRed);
  // Made with the palette realised, so the screen bitmap holds its colours.
  HBITMAP bm = BITMAPFROMDIB(h, p20, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  struct Case {
    HPALETTE pal;
    WORD bits;
    DWORD colours;
  };
  // A depth of 0 leaves the choice to the palette: 20 entries do not fit into 4 bits and get 8,
  // while 16 just fit.
  for (const Case& c : {Case{p20, 8, 20}, Case{p16, 4, 16}}) {
    SCOPED_TRACE(c.bits);
    HGLOBAL d = DIBFROMBITMAP(bm, 0, 0, c.pal, DIB_RGB_COLORS);
    ASSERT_TRUE(d);
    BITMAPINFOHEADER bi{};
    ASSERT_TRUE(DIBINFO(d, &bi));
    EXPECT_EQ(bi.biBitCount, c.bits);
    // The header records the palette's real size, 20, and not the 256 that 8 bits could address.
    EXPECT_EQ(bi.biClrUsed, c.colours);
    EXPECT_EQ(PIXELFROMDIBPAL(d, 7), RGB(twenty[7].peRed, twenty[7].peGreen, twenty[7].peBlue));
    // At 8 bits the screen's pixels map through the realised palette exactly.
    if (c.bits == 8) {
      EXPECT_EQ(GETDIBPIXEL(d, 1, 0), 7) << "the pixel is the palette's index";
    }
    GlobalFree(d);
  }
  DeleteObject(HGDIOBJ(bm));
  DeleteObject(HGDIOBJ(p20));
  DeleteObject(HGDIOBJ(p16));
  GlobalFree(h);
}

TEST_F(DrawTest, BitmapsAreDrawnWholeOrStretched) {
  DibSpec s;
  s.bits = 24;
  s.width = 2;
  s.height = 2;
  HGLOBAL h = MakeDib(s);  // black
  HBITMAP bm = BITMAPFROMDIB(h, HPALETTE{}, DIB_RGB_COLORS);
  ASSERT_TRUE(bm);
  Canvas c(8, 8);
  EXPECT_TRUE(DRAWBITMAP(c.dc, 1, 1, bm, SRCCOPY));
  EXPECT_EQ(GetPixel(c.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(255, 255, 255));
  // Two pixels stretched to four from 4 cover 4 to 7, so (7, 7) is the far corner.
  EXPECT_TRUE(STRETCHBITMAP(c.dc, 4, 4, 4, 4, bm, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(c.dc, 7, 7), RGB(0, 0, 0));
  EXPECT_FALSE(DRAWBITMAP(HDC{}, 0, 0, bm, SRCCOPY));
  EXPECT_FALSE(STRETCHBITMAP(c.dc, 0, 0, 1, 1, HBITMAP{}, 0, 0, 1, 1, SRCCOPY));
  DeleteObject(HGDIOBJ(bm));
  GlobalFree(h);
}

}  // namespace
