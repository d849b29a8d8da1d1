// GDI objects through the API: the handle table, stock objects, selecting
// and deleting, GetObject, bitmaps and system-colour brushes.
#include "gdi_api_fixture.h"

#include "gdi/gdi_objects.h"
#include "kernel/system_heaps.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using w16::gdi::testing::MemDC;

// FillRect takes a system colour as its index plus one in place of a brush handle, so the low
// values up to COLOR_ENDCOLORS + 1 are reserved. A real handle down there would be read as a
// colour. One pen, region, DC and stock brush are checked as 16-bit values.
TEST(GdiObjects, HandlesLieAboveTheSystemColourBrushes) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  HDC dc = CreateCompatibleDC(HDC());
  for (WORD v : {WORD(pen), WORD(rgn), WORD(dc), WORD(GetStockObject(WHITE_BRUSH))})
    EXPECT_GT(v, COLOR_ENDCOLORS + 1);
  DeleteObject(pen);
  DeleteObject(rgn);
  DeleteDC(dc);
}

// Every bad handle here must yield the function's own failure value: FALSE, 0 or ERROR. Casting
// through WORD keeps the handle's number and changes its declared kind, so the mismatch has to be
// found at run time.
TEST(GdiObjects, WrongKindsAndStaleHandlesFailSoftly) {
  HDC dc = CreateCompatibleDC(HDC());
  HRGN rgn = CreateRectRgn(0, 0, 4, 4);
  EXPECT_FALSE(SelectObject(dc, HGDIOBJ(WORD(dc))));
  EXPECT_FALSE(DeleteObject(HGDIOBJ(WORD(dc)))) << "a DC is not deleted by DeleteObject";
  EXPECT_FALSE(SelectPalette(dc, HPALETTE(WORD(rgn)), FALSE));
  EXPECT_EQ(GetObject(HGDIOBJ(WORD(0xFFF0)), 0, nullptr), 0);
  EXPECT_FALSE(LineTo(HDC(WORD(rgn)), 3, 3));
  EXPECT_EQ(GetDeviceCaps(HDC(), BITSPIXEL), 0);
  // The DC stands in for the first source, while rgn is both the destination and the second
  // source.
  EXPECT_EQ(CombineRgn(rgn, HRGN(WORD(dc)), rgn, RGN_OR), ERROR);
  DeleteObject(rgn);
  // Nothing is created between the two deletes, so the number cannot have passed to a new object.
  EXPECT_FALSE(DeleteObject(rgn)) << "deleted twice";
  EXPECT_FALSE(PtInRegion(rgn, 1, 1));
  DeleteDC(dc);
}

// DeleteObject reports success for a stock object yet leaves it usable, which is why the brush and
// palette are read back afterwards instead of trusting the return value.
TEST(GdiObjects, DeletingAStockObjectDoesNothing) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  HGDIOBJ palette = GetStockObject(DEFAULT_PALETTE);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_TRUE(DeleteObject(palette));
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(black, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
  WORD count = 0;
  // For a palette GetObject writes just the entry count, a 16-bit value, hence 2 bytes returned
  // rather than a structure size.
  EXPECT_EQ(GetObject(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 20);
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
  EXPECT_FALSE(GetStockObject(9)) << "no stock object 9";
}

// The handle and the object end at different times: DeleteObject kills the handle at once, while
// the DC keeps the pen itself until another is selected.
TEST(GdiObjects, ASelectedObjectDiesAsAHandleButDrawsOnUntilReleased) {
  MemDC m(8, 8, 24);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(m.dc, red);
  EXPECT_TRUE(DeleteObject(red));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(red, sizeof lp, &lp), 0) << "the handle is dead at once";
  MoveTo(m.dc, 0, 1);
  // The end point is not drawn, so the line covers x from 0 to 4 and the pixel read at x = 2 lies
  // well inside.
  LineTo(m.dc, 5, 1);
  EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(255, 0, 0)) << "the DC still holds the pen";
  EXPECT_EQ(SelectObject(m.dc, oldPen), HGDIOBJ(red)) << "the old value comes back";
}

TEST(GdiObjects, AnObjectHeldByASavedLevelComesBackOnRestore) {
  MemDC m(8, 8, 24);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  SelectObject(m.dc, green);
  int level = SaveDC(m.dc);
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  // The current brush is white by now; the saved level alone still holds the green one.
  EXPECT_TRUE(DeleteObject(green));
  ASSERT_TRUE(RestoreDC(m.dc, level));
  // With no outline, the pixel read below can come from nothing but the restored brush.
  SelectObject(m.dc, GetStockObject(NULL_PEN));
  Rectangle(m.dc, 0, 0, 5, 5);
  EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 255, 0));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
}

TEST(GdiObjects, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(9, 8, 7));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 1, 1));
  LOGBRUSH lb{};
  // The same call fills a different structure for each kind of object, so the buffer type must
  // match the handle.
  GetObject(hatch, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, HS_CROSS);
  HBITMAP bm = CreateBitmap(13, 5, 1, 4, nullptr);
  BITMAP b{};
  EXPECT_EQ(GetObject(bm, sizeof b, &b), int(sizeof b));
  EXPECT_EQ(b.bmWidth, 13);
  EXPECT_EQ(b.bmHeight, 5);
  // 13 pixels of 4 bits make 52 bits, or 7 bytes, rounded up to 8.
  EXPECT_EQ(b.bmWidthBytes, 8) << "rows padded to 16 bits";
  EXPECT_EQ(b.bmBitsPixel, 4);
  LOGFONT lf{};
  EXPECT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, "System");
  EXPECT_EQ(GetObject(pen, 0, nullptr), int(sizeof(LOGPEN))) << "the size needed";
  // Hatch styles run from 0 to 5, so 6 is the first invalid one. The bitmap calls below are
  // refused for their depth of 16 bits and their zero width.
  EXPECT_FALSE(CreateHatchBrush(6, 0));
  EXPECT_FALSE(CreateBitmap(4, 4, 1, 16, nullptr));
  EXPECT_FALSE(CreateBitmap(0, 4, 1, 1, nullptr));
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(bm);
}

TEST(GdiObjects, ABitmapSitsInOneMemoryDCAtATime) {
  HDC a = CreateCompatibleDC(HDC());
  HDC b = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(4, 4, 1, 8, nullptr);
  // The return value is the bitmap the DC started with. Selecting it back is how bm gets out of
  // the DC without deleting the DC.
  HGDIOBJ firstOfA = SelectObject(a, bm);
  ASSERT_TRUE(firstOfA);
  EXPECT_FALSE(SelectObject(b, bm)) << "already in another DC";
  SelectObject(a, firstOfA);
  EXPECT_TRUE(SelectObject(b, bm)) << "free again";
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_FALSE(SelectObject(screen, bm)) << "bitmaps go into memory DCs only";
  DeleteDC(b);  // lets the bitmap go
  EXPECT_TRUE(SelectObject(a, bm));
  DeleteDC(a);
  DeleteDC(screen);
  DeleteObject(bm);
}

TEST(GdiObjects, ANewMemoryDCHoldsAOneByOneMonoBitmap) {
  HDC m = CreateCompatibleDC(HDC());
  BITMAP b{};
  // SelectObject replaces the object of the same kind, so a brush leaves the DC's bitmap alone. To
  // get at that bitmap, another one has to be selected, as happens next.
  HGDIOBJ first = SelectObject(m, GetStockObject(BLACK_BRUSH));
  (void)first;
  HBITMAP tmp = CreateBitmap(2, 2, 1, 8, nullptr);
  HGDIOBJ mono = SelectObject(m, tmp);
  ASSERT_EQ(GetObject(mono, sizeof b, &b), int(sizeof b));
  EXPECT_EQ(b.bmWidth, 1);
  EXPECT_EQ(b.bmHeight, 1);
  EXPECT_EQ(b.bmBitsPixel, 1);
  EXPECT_TRUE(DeleteObject(mono)) << "shared by every new memory DC: a no-op";
  SelectObject(m, mono);
  DeleteDC(m);
  DeleteObject(tmp);
}

TEST(GdiObjects, CompatibleBitmapsFollowTheDevice) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // The new DC is made from the 8-bit screen but holds the one-by-one mono bitmap, and the bitmap
  // decides: hence 1 bit per pixel in the table below.
  HDC fresh = CreateCompatibleDC(screen);
  MemDC deep(4, 4, 24);
  struct Case {
    const char* name;
    HDC dc;
    int bpp;
  } cases[] = {
      {"screen", screen, 8}, {"fresh memory DC", fresh, 1}, {"24-bit memory DC", deep.dc, 24}};
  for (const Case& c : cases) {
    HBITMAP bm = CreateCompatibleBitmap(c.dc, 10, 3);
    BITMAP b{};
    ASSERT_TRUE(GetObject(bm, sizeof b, &b)) << c.name;
    EXPECT_EQ(b.bmBitsPixel, c.bpp) << c.name;
    DeleteObject(bm);
  }
  DeleteDC(fresh);
  DeleteDC(screen);
}

TEST(GdiObjects, SystemColourBrushesPaintTheSchemeColour) {
  MemDC m(4, 4, 24);
  RECT r{0, 0, 4, 4};
  struct Case {
    int index;
    COLORREF colour;
  } cases[] = {{COLOR_HIGHLIGHT, RGB(0, 0, 128)},
               {COLOR_BTNFACE, RGB(192, 192, 192)},
               {COLOR_BTNSHADOW, RGB(128, 128, 128)},
               {COLOR_WINDOW, RGB(255, 255, 255)},
               {COLOR_WINDOWTEXT, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    // The index is shifted by one so that colour 0 does not become a null handle.
    EXPECT_TRUE(FillRect(m.dc, &r, HBRUSH(WORD(c.index + 1))));
    EXPECT_EQ(GetPixel(m.dc, 2, 2), c.colour) << c.index;
  }
  EXPECT_FALSE(FillRect(m.dc, &r, HBRUSH(WORD(0xFFF0)))) << "not a colour, not a brush";
}

TEST(GdiObjects, MonoPatternBrushTakesTextAndBackgroundColours) {
  MemDC m(8, 8, 24);
  // Rows alternate 0xFF and 0x00: 1 bits take the background colour.
  const uint8_t bits[] = {0xFF, 0, 0x00, 0, 0xFF, 0, 0x00, 0, 0xFF, 0, 0x00, 0, 0xFF, 0, 0x00, 0};
  // Each row takes two bytes because rows are padded to 16 bits; the second byte of each pair is
  // padding.
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH br = CreatePatternBrush(pat);
  DeleteObject(pat);  // the brush keeps its own copy
  // The colours are set after the brush is made and still apply, since a mono pattern takes them
  // from the DC when painting. Row 0 is all 1 bits and comes out blue; row 1 is all 0 bits and
  // comes out red.
  SetTextColor(m.dc, RGB(255, 0, 0));
  SetBkColor(m.dc, RGB(0, 0, 255));
  RECT r{0, 0, 8, 8};
  FillRect(m.dc, &r, br);
  EXPECT_EQ(GetPixel(m.dc, 3, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 3, 1), RGB(255, 0, 0));
  DeleteObject(br);
}

}  // namespace

namespace {

TEST(GdiObjects, RestoringALevelFreesTheBitmapsOfTheLevelsGivenUp) {
  HDC a = CreateCompatibleDC(HDC()), b = CreateCompatibleDC(HDC());
  HBITMAP one = CreateBitmap(2, 2, 1, 8, nullptr), two = CreateBitmap(2, 2, 1, 8, nullptr);
  HGDIOBJ first = SelectObject(a, one);
  int level = SaveDC(a);
  SelectObject(a, two);
  // Now the first level holds one and the second holds two, and the next line makes the original
  // bitmap current. Restoring to the first level drops the second, which frees two and makes one
  // current again.
  SaveDC(a);
  SelectObject(a, first);
  EXPECT_FALSE(SelectObject(b, two)) << "held by a saved level of a";
  RestoreDC(a, level);
  EXPECT_TRUE(SelectObject(b, two)) << "no level of a holds it any more";
  EXPECT_FALSE(SelectObject(b, one)) << "a holds this one again";
  DeleteDC(b);
  DeleteDC(a);
  DeleteObject(one);
  DeleteObject(two);
}

}  // namespace

namespace {

TEST(GdiObjects, TheGdiHeapFillsWithObjects) {
  // Called before the baseline is read, so that heap taken by this first call is already counted
  // in it.
  GetStockObject(WHITE_BRUSH);
  unsigned before = w16::HeapFreePercent(w16::SystemHeap::Gdi);
  std::vector<HPEN> pens;
  // Free space is compared in whole percent, so there must be enough pens to move the figure; a
  // handful might not show.
  for (int i = 0; i < 2000; ++i) pens.push_back(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)));
  EXPECT_LT(w16::HeapFreePercent(w16::SystemHeap::Gdi), before);
  for (HPEN p : pens) DeleteObject(p);
  EXPECT_EQ(w16::HeapFreePercent(w16::SystemHeap::Gdi), before);
}

}  // namespace
