// Device contexts through the API: the screen's capabilities, SaveDC and
// RestoreDC, information contexts, window DCs on the screen, mapping and
// clipping, and the drawing calls that go by the DC's state.
#include "gdi_api_fixture.h"

#include "gdi/gdi_seams.h"
#include "gdi/screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using w16::gdi::Rect;
using w16::gdi::Region;
using w16::gdi::testing::MemDC;

// HORZSIZE is in millimetres: 1024 pixels at 96 to the inch are 1024 / 96 * 25.4 = 270.9, given as
// 271. NUMCOLORS is 20 and not 256 because a palette device reports only its static colours there.
TEST(DeviceContext, TheScreenReportsAPaletteDevice) {
  HDC dc = CreateDC("display", nullptr, nullptr, nullptr);
  ASSERT_TRUE(dc);
  struct Case {
    int index, value;
  } cases[] = {{DRIVERVERSION, 0x30A}, {TECHNOLOGY, DT_RASDISPLAY},
               {LOGPIXELSX, 96},       {LOGPIXELSY, 96},
               {BITSPIXEL, 8},         {PLANES, 1},
               {NUMCOLORS, 20},        {SIZEPALETTE, 256},
               {NUMRESERVED, 20},      {HORZRES, 1024},
               {VERTRES, 768},         {HORZSIZE, 271}};
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
  int caps = GetDeviceCaps(dc, RASTERCAPS);
  for (int bit : {RC_BITBLT, RC_DI_BITMAP, RC_PALETTE, RC_DIBTODEV, RC_STRETCHBLT, RC_STRETCHDIB,
                  RC_FLOODFILL})
    EXPECT_TRUE(caps & bit) << bit;
  // A memory DC answers for the bitmap it draws on, so it has 24 bits and no palette flag whatever
  // the screen has.
  MemDC m(5, 5, 24);
  EXPECT_EQ(GetDeviceCaps(m.dc, BITSPIXEL), 24);
  EXPECT_FALSE(GetDeviceCaps(m.dc, RASTERCAPS) & RC_PALETTE);
  EXPECT_FALSE(CreateDC("NOSUCH", nullptr, nullptr, nullptr));
  DeleteDC(dc);
}

// Two levels are saved. Restoring -1 undoes only what came after the second save; restoring level
// 1 then goes back to the fresh DC, so the values checked after it are the defaults. Each setting
// above has to differ from its default, or the check would prove nothing.
TEST(DeviceContext, RestoreDCBringsBackEveryPartOfTheState) {
  MemDC m(20, 20, 24);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  int level = SaveDC(m.dc);
  EXPECT_EQ(level, 1);
  SetBkColor(m.dc, RGB(1, 2, 3));
  SetTextColor(m.dc, RGB(4, 5, 6));
  SetBkMode(m.dc, TRANSPARENT);
  SetROP2(m.dc, R2_XORPEN);
  SetStretchBltMode(m.dc, COLORONCOLOR);
  SetPolyFillMode(m.dc, WINDING);
  SetTextAlign(m.dc, TA_BASELINE);
  SetMapMode(m.dc, MM_LOENGLISH);
  MoveTo(m.dc, 7, 8);
  SetBrushOrg(m.dc, 3, 4);
  SelectObject(m.dc, red);
  // In MM_LOENGLISH y grows upwards, so a rectangle that reaches down into the bitmap needs a
  // negative bottom.
  IntersectClipRect(m.dc, 0, 0, 2, -2);
  EXPECT_EQ(SaveDC(m.dc), 2);
  SetBkColor(m.dc, RGB(9, 9, 9));
  ASSERT_TRUE(RestoreDC(m.dc, -1));
  EXPECT_EQ(GetBkColor(m.dc), RGB(1, 2, 3));
  ASSERT_TRUE(RestoreDC(m.dc, level));
  EXPECT_EQ(GetBkColor(m.dc), RGB(255, 255, 255));
  EXPECT_EQ(GetTextColor(m.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkMode(m.dc), OPAQUE);
  EXPECT_EQ(GetROP2(m.dc), R2_COPYPEN);
  EXPECT_EQ(GetStretchBltMode(m.dc), BLACKONWHITE);
  EXPECT_EQ(GetPolyFillMode(m.dc), ALTERNATE);
  EXPECT_EQ(GetTextAlign(m.dc), 0u);
  EXPECT_EQ(GetMapMode(m.dc), MM_TEXT);
  EXPECT_EQ(GetCurrentPosition(m.dc), 0u);
  EXPECT_EQ(GetBrushOrg(m.dc), 0u);
  RECT box{};
  EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 20) << "the clip is gone";
  // SelectObject returns the brush that was selected before, so this shows that red is out of the
  // DC and free to be deleted below.
  EXPECT_EQ(SelectObject(m.dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  // Going back to level 1 used up both saved levels, so neither an absolute nor a relative one is
  // left.
  EXPECT_FALSE(RestoreDC(m.dc, 1)) << "no such level any more";
  EXPECT_FALSE(RestoreDC(m.dc, -1));
  DeleteObject(red);
}

TEST(DeviceContext, AnInformationContextAnswersButDoesNotDraw) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 8);
  // An information context holds state like any other DC, and the setter returns the old colour,
  // white by default. Only the drawing calls below fail, SetPixel by way of CLR_INVALID.
  EXPECT_EQ(SetBkColor(ic, RGB(1, 1, 1)), RGB(255, 255, 255));
  EXPECT_FALSE(LineTo(ic, 10, 10));
  EXPECT_FALSE(Rectangle(ic, 0, 0, 5, 5));
  EXPECT_FALSE(PatBlt(ic, 0, 0, 5, 5, BLACKNESS));
  EXPECT_EQ(SetPixel(ic, 1, 1, 0), CLR_INVALID);
  DeleteDC(ic);
}

TEST(DeviceContext, MoveToGivesTheOldPositionPacked) {
  MemDC m(4, 4, 8);
  // The packed result has 16 bits for each coordinate, x in the low word and y in the high one. -3
  // comes back through a signed cast, but 40000 is above 32767 and has to be compared as an
  // unsigned word. MoveToEx hands out a POINT and avoids the packing.
  MoveTo(m.dc, -3, 40000);
  DWORD old = MoveTo(m.dc, 1, 2);
  EXPECT_EQ(short(LOWORD(old)), -3);
  EXPECT_EQ(HIWORD(old), WORD(40000));
  POINT p{};
  MoveToEx(m.dc, 5, 6, &p);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
}

TEST(DeviceContext, AWindowDCDrawsInsideItsVisibleRegionFromItsOrigin) {
  // Taking the dirty region also resets it, so this drops marks that earlier drawing left on the
  // shared screen.
  w16::gdi::TakeScreenDirty();
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  RECT all{0, 0, 1024, 768};
  FillRect(screen, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // The black fill marked the screen too. Taking that away leaves only the window DC's drawing for
  // the check further down.
  w16::gdi::TakeScreenDirty();
  // The visible region is in screen coordinates: a 40 by 40 square without its top right quarter.
  Region vis = Region(Rect{100, 100, 140, 140}).subtracted(Region(Rect{120, 100, 140, 120}));
  HDC dc = w16::gdi::CreateWindowDC(POINT{100, 100}, vis, HWND(WORD(3)));
  RECT r{0, 0, 40, 40};
  // Drawing coordinates count from the DC's origin, so (0,0) is screen pixel (100,100), and
  // (30,10) is (130,110) in the covered quarter.
  FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  const w16::gdi::Surface& s = w16::gdi::ScreenSurface();
  EXPECT_EQ(s.pixel(100, 100), 255u);
  EXPECT_EQ(s.pixel(130, 110), 0u) << "covered by another window";
  EXPECT_EQ(s.pixel(130, 130), 255u);
  EXPECT_EQ(s.pixel(99, 100), 0u);
  EXPECT_EQ(GetPixel(dc, 30, 10), CLR_INVALID) << "outside the visible region";
  Region dirty = w16::gdi::TakeScreenDirty();
  // Only the bounds are compared. The L-shaped region still touches all four sides of the square,
  // so they equal the full 40 by 40.
  EXPECT_EQ(dirty.bounds(), (Rect{100, 100, 140, 140}));
  // The window moves: the DC follows.
  w16::gdi::SetWindowDCGeometry(dc, POINT{200, 0}, Region(Rect{200, 0, 210, 10}));
  SetPixel(dc, 1, 1, RGB(255, 255, 255));
  EXPECT_EQ(s.pixel(201, 1), 255u);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 10);
  DeleteDC(dc);
  DeleteDC(screen);
}

TEST(DeviceContext, ClippingCombinesTheCallsInDeviceCoordinates) {
  MemDC m(40, 40, 24);
  HRGN rgn = CreateRectRgn(10, 10, 30, 30);
  EXPECT_EQ(SelectClipRgn(m.dc, rgn), SIMPLEREGION);
  SetRectRgn(rgn, 0, 0, 1, 1);  // the DC took a copy
  // Cutting a hole into the square 10 to 30 leaves a shape that one rectangle can't describe,
  // hence the complex kind; its box stays the same.
  EXPECT_EQ(ExcludeClipRect(m.dc, 15, 15, 20, 20), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetClipBox(m.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 30);
  // The first rectangle lies wholly within the hole, which covers 15 to 19, so nothing of it would
  // show. The second meets the clip in 25 to 29, and a partial overlap is enough.
  RECT in{16, 16, 19, 19}, edge{25, 25, 50, 50};
  EXPECT_FALSE(RectVisible(m.dc, &in));
  EXPECT_TRUE(RectVisible(m.dc, &edge));
  PatBlt(m.dc, 0, 0, 40, 40, WHITENESS);
  EXPECT_EQ(GetPixel(m.dc, 12, 12), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 17, 17), CLR_INVALID);
  EXPECT_EQ(GetPixel(m.dc, 5, 5), CLR_INVALID);
  // Only columns 10 and 11 are left, all to the left of the hole, so the clip is one rectangle
  // again.
  EXPECT_EQ(IntersectClipRect(m.dc, 0, 0, 12, 40), SIMPLEREGION);
  EXPECT_EQ(SelectClipRgn(m.dc, HRGN()), SIMPLEREGION) << "NULL clears the clip";
  // Black shows that the earlier PatBlt was held back here. It can only be read now, since
  // GetPixel refuses pixels outside the clip.
  EXPECT_EQ(GetPixel(m.dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(IntersectClipRect(m.dc, 50, 50, 60, 60), NULLREGION);
  SelectClipRgn(m.dc, HRGN());
  DeleteObject(rgn);
}

TEST(DeviceContext, FillRgnTakesLogicalCoordinatesAndSelectClipRgnDeviceOnes) {
  MemDC m(40, 40, 24);
  SetWindowOrg(m.dc, -10, 0);  // logical x 0 is device x 10
  HRGN rgn = CreateRectRgn(0, 0, 5, 5);
  // The region is read as logical here, so its columns 0 to 4 land on device columns 10 to 14. The
  // checks look at both places, once through each window origin.
  FillRgn(m.dc, rgn, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(m.dc, -10, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(255, 255, 255));
  SetWindowOrg(m.dc, 0, 0);
  EXPECT_EQ(GetPixel(m.dc, 10, 0), RGB(255, 255, 255));
  SetWindowOrg(m.dc, -10, 0);
  // The same handle now counts as device coordinates and covers columns 0 to 4. The black fill
  // spans the whole bitmap but can't reach the white square at 10, which the last check finds
  // unchanged.
  SelectClipRgn(m.dc, rgn);  // device 0..5
  PatBlt(m.dc, -10, 0, 40, 40, BLACKNESS);
  SetWindowOrg(m.dc, 0, 0);
  EXPECT_EQ(GetPixel(m.dc, 10, 1), CLR_INVALID);
  EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 0, 0));
  SelectClipRgn(m.dc, HRGN());
  EXPECT_EQ(GetPixel(m.dc, 11, 1), RGB(255, 255, 255));
  DeleteObject(rgn);
}

TEST(DeviceContext, RegionCallsGiveTheirKinds) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15),
       d = CreateRectRgn(0, 0, 0, 0);
  // The squares overlap in 5 to 9. Only AND and COPY leave a single rectangle; the other three
  // results have corners cut out or off, though each still has a plain bounding box.
  struct Case {
    int mode, kind;
    RECT box;
  } cases[] = {{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
               {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
               {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},
               {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
               {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    RECT box{};
    GetRgnBox(d, &box);
    EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
  }
  // A bad mode fails and leaves d alone, so it still holds the copy of a. The offset then moves 0
  // to 10 over to 100 to 110, and x 110 is outside because the right edge is exclusive.
  EXPECT_EQ(CombineRgn(d, a, b, 9), ERROR);
  EXPECT_EQ(OffsetRgn(d, 100, 0), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(d, 100, 0));
  EXPECT_FALSE(PtInRegion(d, 110, 0));
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(t, 0, 0)) << "centre on the left and top edges counts";
  EXPECT_FALSE(PtInRegion(t, 9, 9));
  // The corners are up to 4000000000 apart, more than a signed 32-bit difference can hold, so edge
  // arithmetic on the raw points would overflow in that type.
  POINT wild[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
  HRGN w = CreatePolygonRgn(wild, 3, WINDING);
  ASSERT_TRUE(w) << "extreme points are bounded, not refused";
  EXPECT_TRUE(PtInRegion(w, 0, 0));
  for (HRGN r : {a, b, d, t, w}) DeleteObject(r);
}

TEST(DeviceContext, LineDDAVisitsThePixelsLineToSets) {
  MemDC m(30, 30, 24);
  SelectObject(m.dc, GetStockObject(WHITE_PEN));
  MoveTo(m.dc, 2, 3);
  LineTo(m.dc, 25, 11);
  std::vector<POINT> seen;
  LineDDA(
      2, 3, 25, 11,
      [](int x, int y, LPARAM d) {
        // The LPARAM carries the address of seen. LineDDA calls back before it returns, so the
        // local vector is still alive.
        reinterpret_cast<std::vector<POINT>*>(d)->push_back({x, y});
      },
      LPARAM(&seen));
  int lit = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) lit += GetPixel(m.dc, x, y) == RGB(255, 255, 255);
  // Equal counts, together with each visited pixel being lit, make the two sets the same as long
  // as no pixel is visited twice.
  EXPECT_EQ(size_t(lit), seen.size());
  for (POINT p : seen) EXPECT_EQ(GetPixel(m.dc, p.x, p.y), RGB(255, 255, 255)) << p.x << "," << p.y;
  EXPECT_EQ(seen.front().x, 2);
  EXPECT_NE(seen.back().x, 25) << "the end is left out";
}

TEST(DeviceContext, FloodFillAndPixelsThroughTheApi) {
  MemDC m(10, 10, 24);
  SelectObject(m.dc, GetStockObject(WHITE_PEN));
  SelectObject(m.dc, GetStockObject(NULL_BRUSH));
  // With the null brush only the outline is drawn, on rows and columns 2 to 7, which leaves 3 to 6
  // black for the flood fill to take.
  Rectangle(m.dc, 2, 2, 8, 8);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(m.dc, red);
  EXPECT_TRUE(FloodFill(m.dc, 4, 4, RGB(255, 255, 255)));
  EXPECT_EQ(GetPixel(m.dc, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0, 0, 0));
  EXPECT_FALSE(FloodFill(m.dc, 2, 2, RGB(255, 255, 255))) << "starts on the border";
  EXPECT_FALSE(FloodFill(m.dc, 40, 4, RGB(255, 255, 255))) << "outside";
  EXPECT_EQ(SetPixel(m.dc, 0, 0, RGB(7, 8, 9)), RGB(7, 8, 9));
  EXPECT_EQ(GetPixel(m.dc, -1, 0), CLR_INVALID);
  RECT f{0, 0, 4, 4};
  // The focus rectangle is drawn with XOR, so the same call made twice restores the pixels without
  // saving them anywhere.
  DrawFocusRect(m.dc, &f);
  DrawFocusRect(m.dc, &f);
  EXPECT_EQ(GetPixel(m.dc, 0, 0), RGB(7, 8, 9)) << "a second focus rectangle removes the first";
  // The brush has to be out of the DC before it is deleted.
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(DeviceContext, BlitsConvertMonoWithTheDestinationColours) {
  MemDC mono(8, 1, 1), deep(8, 1, 24);
  PatBlt(mono.dc, 0, 0, 4, 1, WHITENESS);  // 1 bits on the left half
  PatBlt(mono.dc, 4, 0, 4, 1, BLACKNESS);
  SetTextColor(deep.dc, RGB(255, 0, 0));
  SetBkColor(deep.dc, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(deep.dc, 0, 0, 8, 1, mono.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(deep.dc, 1, 0), RGB(0, 0, 255)) << "1 takes the background colour";
  EXPECT_EQ(GetPixel(deep.dc, 5, 0), RGB(255, 0, 0)) << "0 takes the text colour";
  SetBkColor(deep.dc, RGB(255, 0, 0));  // the source's background becomes 1
  // Pixels 4 to 7 of deep are red, which is now the background, so they become 1 and the blue ones
  // 0. The round trip leaves the mono halves swapped.
  EXPECT_TRUE(BitBlt(mono.dc, 0, 0, 8, 1, deep.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mono.dc, 5, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mono.dc, 1, 0), RGB(0, 0, 0));
  EXPECT_TRUE(StretchBlt(deep.dc, 0, 0, 8, 1, mono.dc, 0, 0, 4, 1, SRCCOPY));
  EXPECT_FALSE(BitBlt(deep.dc, 0, 0, 8, 1, HDC(), 0, 0, SRCCOPY)) << "no source";
  EXPECT_TRUE(BitBlt(deep.dc, 0, 0, 8, 1, HDC(), 0, 0, BLACKNESS)) << "no source needed";
}

}  // namespace

namespace {

// The accepted form is width, a small x and height, with nothing around them. A width of 639 is
// refused, while 800x600 and 4096x4096 pass.
TEST(DeviceContext, TheScreenSizeSettingIsCheckedAndTakenBeforeFirstUse) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"800x600", true, 800, 600}, {"4096x4096", true, 4096, 4096},
               {"639x480", false, 0, 0},    {"1024x768x", false, 0, 0},
               {"x768", false, 0, 0},       {"", false, 0, 0},
               {"1280X1024", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(w16::gdi::Screen::ParseSize(c.text, &w, &h), c.ok) << c.text;
    // The outputs are looked at only on success; a refused text is not held to leaving them alone.
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
  // The first use makes the screen and fixes its size, so calling this here gives the same answer
  // whichever tests ran before.
  w16::gdi::ScreenSurface();
  EXPECT_FALSE(w16::gdi::ConfigureScreenSize(800, 600)) << "the screen is made already";
}

}  // namespace

namespace {

using w16::gdi::testing::DibBytes;
using w16::gdi::testing::GlobalCopy;

TEST(DeviceContext, ColoursOnADibDCMatchItsTable) {
  // The table runs white, red, black, so an index can't pass for brightness: black must come out
  // as 2 and near-white as 0.
  DibBytes dib(8, 2, 4, 3);
  dib.colour(0, RGB(255, 255, 255));
  dib.colour(1, RGB(200, 0, 0));
  dib.colour(2, RGB(0, 0, 0));
  GlobalCopy g(dib.bytes);
  HDC dc = CreateDC("DIB", nullptr, nullptr, g.p);
  ASSERT_TRUE(dc);
  // Reads the DIB's bytes past the DC. Rows are stored bottom-up, so with two rows the top one
  // lies a stride further on. Two pixels share a byte, the even column in the high four bits.
  auto value = [&](int x) {
    const uint8_t* top = g.p + dib.bitsOffset + dib.stride;  // row 0 from the top
    return x % 2 ? top[x / 2] & 15 : top[x / 2] >> 4;
  };
  struct Case {
    COLORREF colour;
    int value;
  } cases[] = {{RGB(0, 0, 0), 2},
               {RGB(250, 250, 250), 0},
               {RGB(180, 10, 10), 1},
               {PALETTEINDEX(1), 1},
               {PALETTERGB(190, 0, 0), 1}};
  for (int i = 0; i < 5; ++i) SetPixel(dc, i, 0, cases[i].colour);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(value(i), cases[i].value) << i;
  // The answer is the table's own colour at the matched index, not the colour asked for.
  EXPECT_EQ(GetNearestColor(dc, RGB(180, 10, 10)), RGB(200, 0, 0));
  DeleteDC(dc);
}

TEST(DeviceContext, DrawingFollowsTheModesSet) {
  MemDC m(16, 16, 24);
  SelectObject(m.dc, GetStockObject(WHITE_PEN));
  // XOR with white flips each bit, so the first line turns the black bitmap white and the second
  // puts it back.
  SetROP2(m.dc, R2_XORPEN);
  MoveTo(m.dc, 0, 2);
  LineTo(m.dc, 10, 2);
  EXPECT_EQ(GetPixel(m.dc, 4, 2), RGB(255, 255, 255));
  MoveTo(m.dc, 0, 2);
  LineTo(m.dc, 10, 2);
  EXPECT_EQ(GetPixel(m.dc, 4, 2), RGB(0, 0, 0)) << "a second XOR line removes the first";
  SetROP2(m.dc, R2_COPYPEN);
  EXPECT_EQ(SetROP2(m.dc, 17), 0) << "no such code";
  // Hatch gaps take the background colour when opaque and are left alone
  // when transparent.
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(255, 0, 0));
  SelectObject(m.dc, hatch);
  SelectObject(m.dc, GetStockObject(NULL_PEN));
  SetBkColor(m.dc, RGB(0, 0, 255));
  Rectangle(m.dc, 0, 0, 9, 9);
  // Rows 0 to 7 are one full period of the 8-pixel hatch, so a column meets one red line and seven
  // gaps wherever the pattern starts.
  int red = 0, blue = 0;
  for (int y = 0; y < 8; ++y) {
    red += GetPixel(m.dc, 3, y) == RGB(255, 0, 0);
    blue += GetPixel(m.dc, 3, y) == RGB(0, 0, 255);
  }
  EXPECT_EQ(red, 1);
  EXPECT_EQ(blue, 7);
  // The blue from the opaque fill has to go first, so that gaps left alone show black.
  PatBlt(m.dc, 0, 0, 16, 16, BLACKNESS);
  SetBkMode(m.dc, TRANSPARENT);
  Rectangle(m.dc, 0, 0, 9, 9);
  int black = 0;
  for (int y = 0; y < 8; ++y) black += GetPixel(m.dc, 3, y) == RGB(0, 0, 0);
  EXPECT_EQ(black, 7);
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
}

}  // namespace
