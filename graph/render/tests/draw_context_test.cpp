// The drawing context on memory DCs at 1:1: its fields, saved states and
// output switch, dash patterns pixel by pixel, the page mapping and the 3D
// projection.
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "../../model/src/testing_seams.h"
#include "page_fixture.h"

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// Reads the selected pen by a swap: SelectObject returns the object it replaces, so a stock pen
// goes in for a moment and the pen found goes straight back. The DC ends as it began.
HGDIOBJ CurrentPen(HDC dc) {
  HGDIOBJ current = SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, current);
  return current;
}

// GetObject returns 0 for a handle that names no object, so a deleted pen reads as false. Ask
// before creating other objects, since GDI may hand out a freed handle value again.
bool Alive(HGDIOBJ object) {
  LOGPEN lp{};
  return GetObject(object, sizeof lp, &lp) != 0;
}

// Each test gets a white 64 by 32 bitmap in a memory DC and a context drawing on it. The DC stays
// in its default mapping, so unless a test changes the mode, logical coordinates are pixel
// coordinates.
class DrawContextTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetModuleState();
    lorva::testing::ResetLibraryState();
    lorva::testing::ResetRenderPlaceholders();
    HDC screen = GetDC(HWND());
    dc = CreateCompatibleDC(screen);
    // Made from the screen DC, not from the new memory DC: that one still holds its default
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too.
    bitmap = CreateCompatibleBitmap(screen, 64, 32);
    ReleaseDC(HWND(), screen);
    // The DC's first bitmap is kept because a bitmap cannot be deleted while it is selected;
    // TearDown puts this one back before deleting its own.
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 64, 32};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    context = GPCreateDrawContextForDC(dc);
    ASSERT_TRUE(context);
  }
  void TearDown() override {
    // The context goes before the DC it draws on. It may be null, as one test destroys it itself.
    if (context) GPDestroyDrawContext(context);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    lorva::testing::ResetLibraryState();
    KernelTest::TearDown();
  }
  // Black is colour value 0. Outside the bitmap GetPixel returns CLR_INVALID, which counts as not
  // black.
  bool Black(int x, int y) const { return GetPixel(dc, x, y) == 0; }
  // The x of the black pixels of row y.
  std::vector<int> Row(int y) const {
    std::vector<int> xs;
    for (int x = 0; x < 64; ++x)
      if (Black(x, y)) xs.push_back(x);
    return xs;
  }
  // Fills the DC directly, so neither the context's output switch nor its pen and brush have a
  // say.
  void Clear() {
    RECT all{0, 0, 64, 32};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }

  w16::testing::Harness harness;
  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ old{};
  GPDrawContext* context = nullptr;
};

}  // namespace

TEST_F(DrawContextTest, NewContextHasItsGuardsAndDefaults) {
  EXPECT_EQ(context->headGuard, 1234);
  EXPECT_EQ(context->tailGuard, 5678);
  EXPECT_EQ(context->hdc, dc);
  EXPECT_EQ(context->hdcInfo, dc);
  EXPECT_EQ(context->separateInfo, 0);
  EXPECT_EQ(context->backColour, 0x00FFFFFFu);
  EXPECT_EQ(context->backMode, OPAQUE);
  EXPECT_EQ(context->outputEnabled, 1);
  EXPECT_EQ(context->saved, nullptr);
  // An information DC other than the drawing DC is what sets separateInfo; the fixture's context
  // uses one DC for both and has 0.
  HDC info = CreateCompatibleDC(HDC());
  GPDrawContext* two = GPCreateDrawContext(dc, info);
  EXPECT_EQ(two->separateInfo, 1);
  EXPECT_EQ(GPDestroyDrawContext(two), 1);
  DeleteDC(info);
  EXPECT_EQ(GPDestroyDrawContext(nullptr), 0);
  // Counted before the faults begin, so a block left behind by either failed call would show as a
  // difference.
  const int locals = LiveLocalBlocks();
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(GPCreateDrawContextForDC(dc), nullptr);
    EXPECT_EQ(GPSaveDrawState(context), nullptr);
  }
  EXPECT_EQ(LiveLocalBlocks(), locals);
}

TEST_F(DrawContextTest, RestoreDeletesWhatWasMadeSinceTheSave) {
  EXPECT_EQ(GPRestoreDrawState(context), 0) << "nothing saved";
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  GPSelectPen(context, red);
  ASSERT_TRUE(GPSaveDrawState(context));
  // Both saved states hold the red pen. The first restore has to delete blue and the second has to
  // leave red alone, although each puts a pen back.
  ASSERT_TRUE(GPSaveDrawState(context)) << "saves nest";
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  EXPECT_EQ(GPSelectPen(context, blue), red);
  GPSetTextColour(context, RGB(1, 2, 3));
  EXPECT_EQ(GPRestoreDrawState(context), 1);
  EXPECT_EQ(context->pen, red);
  EXPECT_EQ(CurrentPen(dc), HGDIOBJ(red));
  EXPECT_FALSE(Alive(blue)) << "the pen made since the save is deleted";
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(GPRestoreDrawState(context), 1);
  EXPECT_EQ(GPRestoreDrawState(context), 0);
  EXPECT_TRUE(Alive(red)) << "the saved pen lives";
  // Red is taken out of the context first: a pen should not be deleted while a DC has it selected,
  // and destroying the context reports a pen still chosen.
  GPSelectPen(context, HPEN());
  DeleteObject(red);
}

TEST_F(DrawContextTest, DisabledOutputDrawsNothingAndOnlyRemembersChoices) {
  // The switch returns its former state: 1 here, and 0 when output is turned on again below.
  EXPECT_EQ(GPEnableOutput(context, 0), 1);
  HPEN pen = CreatePen(PS_SOLID, 3, 0);
  HGDIOBJ before = CurrentPen(dc);
  GPSelectPen(context, pen);
  EXPECT_EQ(CurrentPen(dc), before) << "remembered, not selected";
  EXPECT_EQ(context->pen, pen);
  POINT16 square[4] = {{2, 2}, {2, 20}, {20, 20}, {20, 2}};
  // With output off the drawing calls still return 1, so a caller does not take the silence for a
  // failure.
  EXPECT_EQ(GPPolygon(context, square, 4), 1);
  EXPECT_EQ(GPMoveTo(context, 0, 10), 1);
  EXPECT_EQ(GPLineTo(context, 60, 10), 1);
  EXPECT_EQ(GPRectangle(context, 30, 2, 50, 20), 1);
  EXPECT_EQ(GPEllipse(context, {1, 1}, {30, 30}), 1);
  EXPECT_EQ(GPTextOut(context, 0, 0, "Text", 4), 1);
  for (int y = 0; y < 32; ++y) EXPECT_TRUE(Row(y).empty()) << y;
  EXPECT_EQ(GPEnableOutput(context, 1), 0);
  // The pen is chosen again once output is on. The test relies on this second choice to reach the
  // DC, not on the switch applying the remembered one.
  GPSelectPen(context, pen);
  EXPECT_EQ(CurrentPen(dc), HGDIOBJ(pen)) << "the next choice is applied";
  GPSelectPen(context, HPEN());
  DeleteObject(pen);
}

TEST_F(DrawContextTest, DestroyTellsOfObjectsStillChosen) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  // SetUp has already reset the module state and made a context, so the state is reset once more
  // now that the ini holds these keys.
  qz::testing::ResetModuleState();
  w16::testing::DebugCapture debug;
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  // With output off the pen is remembered but not selected into the DC, so the test can still
  // delete it after the context is gone.
  GPEnableOutput(context, 0);
  GPSelectPen(context, pen);
  GPSelectBrush(context, brush);
  // A saved state is left open on purpose. Exactly two lines are expected below, so destroying the
  // context adds no message about it.
  GPSaveDrawState(context);
  EXPECT_EQ(GPDestroyDrawContext(context), 1);
  // Keeps TearDown from destroying the context a second time.
  context = nullptr;
  char pens[64], brushes[64];
  // The message shows the handle's low 16 bits as four hex digits. The outer DWORD cast is needed
  // because %lx reads a 32-bit argument.
  wsprintf(pens, "Destroy: hPen %04lx not cleared.", DWORD(WORD(pen)));
  wsprintf(brushes, "Destroy: hBrush %04lx not cleared.", DWORD(WORD(brush)));
  auto lines = debug.lines();
  ASSERT_EQ(lines.size(), 2u) << debug.text();
  EXPECT_EQ(lines[0], pens);
  EXPECT_EQ(lines[1], brushes);
  EXPECT_TRUE(Alive(pen)) << "left to the caller";
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(DrawContextTest, DottedWidthOneSetsEveryFourthPixel) {
  HPEN previous = GPSetLinePen(context, 6, 1, 0, nullptr);
  GPMoveTo(context, 0, 5);
  // A line leaves out its end point, so the last dot is at 36 and pixel 40 is not expected.
  GPLineTo(context, 40, 5);
  std::vector<int> expected;
  for (int x = 0; x < 40; x += 4) expected.push_back(x);
  EXPECT_EQ(Row(5), expected);
  // GPSetLinePen returned the pen chosen before. Selecting that one again hands back the dash pen,
  // which is the caller's to delete. The other dash tests clean up in the same way.
  DeleteObject(GPSelectPen(context, previous));
}

// Runs of drawn pixels are drawn together along rows and columns: the
// pixels are the same in every direction.
TEST_F(DrawContextTest, DashesAlongColumnsAndDiagonalsSetTheirPixels) {
  HPEN previous = GPSetLinePen(context, 4, 1, 0, nullptr);  // Medium Dash: 8 on, 3 off
  GPMoveTo(context, 3, 0);
  GPLineTo(context, 3, 30);
  GPMoveTo(context, 40, 30);
  GPLineTo(context, 10, 0);
  // The period is 11 pixels: steps 0 to 7 are drawn, 8 to 10 left white, and 11 starts again. The
  // diagonal runs from (40, 30) up and left, so its step i is at (40 - i, 30 - i) and counts one
  // pattern pixel per step, as the column does.
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(Black(3, i), i % 11 < 8) << "column, " << i;
    EXPECT_EQ(Black(40 - i, 30 - i), i % 11 < 8) << "diagonal, " << i;
  }
  DeleteObject(GPSelectPen(context, previous));
}

// A wide pen's pattern bit covers its width in pixels: Long Dash at width 3
// draws 36 pixels and leaves 9, as lines of the pen's width.
TEST_F(DrawContextTest, WideDashesScaleTheirBitsByTheWidth) {
  HPEN previous = GPSetLinePen(context, 3, 3, 0, nullptr);
  EXPECT_EQ(context->pixelsPerBit, 3);
  GPMoveTo(context, 0, 10);
  GPLineTo(context, 63, 10);
  int drawn = 0;
  // Pixels 2 to 46 are 45 in number, one whole period of 15 bits at 3 pixels each. The tolerance
  // of 4 allows for the pen's ends reaching into the gap.
  for (int x = 2; x < 47; ++x) drawn += Black(x, 10);
  EXPECT_NEAR(drawn, 36, 4) << "one period";
  int gap = 0;
  // Bits are taken every third pixel from the third: the gap is pixels
  // 38..46, less the pen's ends.
  for (int x = 36; x < 49; ++x) gap += !Black(x, 10);
  EXPECT_GE(gap, 5) << "the gap";
  EXPECT_LE(gap, 9);
  // A pen 3 pixels wide centred on row 10 covers rows 9 to 11.
  EXPECT_TRUE(Black(20, 9) && Black(20, 11)) << "as wide as the pen";
  DeleteObject(GPSelectPen(context, previous));
}

TEST_F(DrawContextTest, DashesCarryOnAcrossSegmentsAndRestartAtAMove) {
  struct Style {
    short style;
    std::vector<int> run;  // drawn pixels of one period from its start
    int period;
  };
  const Style styles[] = {{3, {}, 15}, {8, {}, 19}};
  for (const Style& s : styles) {
    SCOPED_TRACE(s.style);
    Clear();
    HPEN previous = GPSetLinePen(context, s.style, 1, 0, nullptr);
    GPMoveTo(context, 0, 5);
    GPLineTo(context, 60, 5);
    GPMoveTo(context, 0, 9);
    GPLineTo(context, 13, 9);
    // The joint at x = 13 falls in a gap of both styles. Were the pattern restarted there, pixel
    // 13 would be black and the row would differ from the unbroken line.
    GPLineTo(context, 60, 9);
    EXPECT_EQ(Row(5), Row(9)) << "one line or two segments";
    // The pattern itself: bit i of the style's bits drawn.
    DWORD bits = s.style == 3 ? 0x0FFF : 0xCCFF;
    // The lowest bit comes first and bits past the mask are gaps. Style 8 thus draws pixels 0 to
    // 7, 10, 11, 14 and 15, leaves 16 to 18 white, and begins again at 19.
    for (int x = 0; x < 60; ++x)
      EXPECT_EQ(Black(x, 5), ((bits >> (x % s.period)) & 1) != 0) << x;
    GPMoveTo(context, 5, 13);
    GPLineTo(context, 60, 13);
    EXPECT_TRUE(Black(5, 13)) << "a move restarts the pattern";
    DeleteObject(GPSelectPen(context, previous));
  }
}

TEST_F(DrawContextTest, ThinDashesUnderXorVanishWhenDrawnTwice) {
  // R2_NOT inverts what is on the bitmap whatever the pen's colour. The second pass restores white
  // only if both passes touch the same pixels and each pass touches a pixel once; the move before
  // each line starts the pattern at the same place.
  SetROP2(dc, R2_NOT);
  HPEN previous = GPSetLinePen(context, 5, 1, 0, nullptr);
  for (int i = 0; i < 2; ++i) {
    GPMoveTo(context, 0, 5);
    GPLineTo(context, 60, 5);
    if (i == 0) {
      EXPECT_FALSE(Row(5).empty()) << "drawn once it shows";
    }
  }
  EXPECT_TRUE(Row(5).empty()) << "the raster operation is honoured";
  SetROP2(dc, R2_COPYPEN);
  DeleteObject(GPSelectPen(context, previous));
}

TEST_F(DrawContextTest, PensThinnerThanAPixelStillDash) {
  // 1000 page units onto 10 pixels: a width of 50 is half a pixel.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 10, 10, nullptr);
  // At 100 units a pixel the width of 50 comes to half a pixel. Rounded down to 0 pixels per bit,
  // the pattern would never advance, so 1 is the least.
  HPEN previous = GPSetLinePen(context, 5, 50, 0, nullptr);
  EXPECT_EQ(context->pixelsPerBit, 1);
  GPMoveTo(context, 0, 500);
  GPLineTo(context, 6000, 500);
  // GetPixel takes logical coordinates, so the pixel mapping must be back before the row is read.
  // The line at y = 500 lies on pixel row 5 and ends at pixel 60.
  SetMapMode(dc, MM_TEXT);
  std::vector<int> row = Row(5);
  EXPECT_FALSE(row.empty());
  EXPECT_LT(row.size(), 60u) << "gaps: the pattern advanced";
  DeleteObject(GPSelectPen(context, previous));
  EXPECT_EQ(GPSetLinePen(context, 1, 0, 0, nullptr), HPEN()) << "style 1 after no pen";
  EXPECT_EQ(context->patterned, 0);
}

TEST_F(DrawContextTest, PageMappingFitsZoomsAndScrolls) {
  lorva::testing::RestoreTypeEntries();
  HGLOBAL page = GPCREATEPAGE(HWND(), nullptr);
  ASSERT_TRUE(page);
  RECT client{0, 0, 500, 400};
  const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  // Zoom 0 fits the page and -20 halves that window, showing it twice as large. Positive zooms go
  // by the DC's resolution at 1000 units an inch, with 10 as actual size: at 96 dpi, 500 pixels
  // give 5208 units for 10, 2604 for 20 and 52080 for 1. Each factor follows the truncating
  // division, so the expected values must keep that order.
  const struct {
    short zoom;
    LONG wx, wy;
  } cases[] = {
      {0, 9350, 12100},
      {-20, 4675, 6050},
      {10, 500 * 1000 / dpi, 400 * 1000 / GetDeviceCaps(dc, LOGPIXELSY)},
      {20, 500 * 1000 / dpi / 2, 400 * 1000 / GetDeviceCaps(dc, LOGPIXELSY) / 2},
      {1, 500 * 1000 / dpi * 10, 400 * 1000 / GetDeviceCaps(dc, LOGPIXELSY) * 10},
  };
  for (const auto& c : cases) {
    GPSetPageMapping(dc, &client, nullptr, c.zoom, page);
    SIZE window{}, viewport{};
    GetWindowExtEx(dc, &window);
    GetViewportExtEx(dc, &viewport);
    EXPECT_EQ(window.cx, c.wx) << c.zoom;
    EXPECT_EQ(window.cy, c.wy) << c.zoom;
    EXPECT_EQ(viewport.cx, 500);
    // The negative height makes y grow upward on the page while device rows grow downward.
    EXPECT_EQ(viewport.cy, -400);
    POINT origin{0, 0};
    LPtoDP(dc, &origin, 1);
    EXPECT_EQ(origin.x, 250) << "the page's centre in the client's";
    EXPECT_EQ(origin.y, 200);
  }
  POINT16 scroll{935, 0};
  GPSetPageMapping(dc, &client, &scroll, 0, page);
  // Without the scroll this point would be 50 pixels right of the centre, at 300: 935 * 500 / 9350
  // = 50.
  POINT p{935, 0};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 250) << "the scroll position is at the centre";
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10000 | 1);
  // Zoom 20 and the scroll are passed again, yet with this flag set both are ignored and the
  // window is that of zoom 0.
  GPSetPageMapping(dc, &client, &scroll, 20, page);
  SIZE window{};
  GetWindowExtEx(dc, &window);
  EXPECT_EQ(window.cx, 9350) << "the current graph alone is fitted";
  p = {0, 0};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 250) << "no scroll";
  GPSETPAGEATTRIBUTEDIRECT(page, SPA_FLAGS, 0x10000 | 2);
  // An empty client would work out to extents of 0, which GDI does not accept; the window extent
  // is held at 1.
  RECT empty{0, 0, 0, 0};
  GPSetPageMapping(dc, &empty, nullptr, 10, page);
  GetWindowExtEx(dc, &window);
  EXPECT_EQ(window.cx, 1) << "an empty client keeps a mapping";
  SetMapMode(dc, MM_TEXT);
  GPDeletePage(page);
}

TEST_F(DrawContextTest, ViewsOfAnyAnglesProjectTheCubeIntoTheTarget) {
  // The top is greater than the bottom, as y grows upward here.
  const RECT16 target{-1000, 1000, 1000, -1000};
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const struct {
    long double azimuth, elevation, perspective;
  } views[] = {{0.6L, 0.4L, 50}, {0, 0, 0},        {kPi / 2, 0, 0},   {3 * kPi / 2, 0.2L, 100},
               {kPi, -kPi / 2, 0}, {-7.0L, 9.0L, 200}, {1e30L, -1e30L, -5}, {nan, inf, nan},
               {inf, nan, inf}};
  for (const auto& v : views) {
    GPSet3DView(context, v.azimuth, v.elevation, v.perspective, &target);
    // Perspectives of -5, 200, infinity and NaN must all end within 0 to 100. NaN fails every
    // comparison, so a clamp that only tests for too small and too large would let it through.
    EXPECT_TRUE(context->perspective >= 0 && context->perspective <= 100);
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i choose the sign of each coordinate: corner 5 is (5000, -5000, 5000).
      POINT16 p = GPProject3DFitted(context, i & 1 ? 5000 : -5000, i & 2 ? 5000 : -5000,
                                    i & 4 ? 5000 : -5000);
      // One unit beyond the target is allowed for rounding.
      EXPECT_TRUE(p.x >= -1001 && p.x <= 1001 && p.y >= -1001 && p.y <= 1001)
          << double(v.azimuth) << " corner " << i << ": " << p.x << "," << p.y;
    }
    // Points anywhere, also at the eye, never trap.
    for (LONG c : {-32768L, -5000L, 0L, 5000L, 32767L, 200000L})
      GPProject3DFitted(context, c, -c, c);
  }
  GPSet3DView(context, kPi, 0, 0, &target);
  EXPECT_EQ(context->mirrored, 1);
  GPSet3DView(context, 0.6L, 0.4L, 50, &target);
  EXPECT_EQ(context->mirrored, 0);
  EXPECT_NEAR(double(context->azimuth), 0.6, 1e-12);
  POINT16 points[2] = {{100, 200}, {-3000, 4000}};
  DrawContextTest::context->targetRect = target;
  // Fitting may use a view of its own while it works; the elevation set above must be back
  // afterwards.
  GPFitPointsToTarget(context, points, 2);
  EXPECT_NEAR(double(context->elevation), 0.4, 1e-12) << "the view is the context's again";
  // With the projection off, points pass through unchanged.
  context->on3D = 0;
  EXPECT_EQ(GPProjectPoint(context, 7, 8).x, 7);
}

TEST_F(DrawContextTest, AnglesWrapAndFallIntoQuadrants) {
  // A boundary belongs to the sector it opens, so pi / 2 is in quadrant 2, but a full turn stays
  // in the last one. Angles outside the turn are clamped, not wrapped: 7.0 gives 4 and 8 although
  // it wraps to about 0.72, and -1.0 gives 1 and 1.
  const struct {
    long double angle;
    short quadrant, octant;
  } cases[] = {{0, 1, 1},          {kPi / 4, 1, 2},     {kPi / 2, 2, 3},
               {kPi, 3, 5},        {3 * kPi / 2, 4, 7}, {2 * kPi, 4, 8},
               {7.0L, 4, 8},       {-1.0L, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(GPQuadrant(c.angle), c.quadrant) << double(c.angle);
    EXPECT_EQ(GPOctant(c.angle), c.octant) << double(c.angle);
  }
  // Three full turns come off 7 pi, leaving pi.
  long double a = 7 * kPi;
  GPWrapAngle(&a, 0, 2 * kPi);
  EXPECT_NEAR(double(a), double(kPi), 1e-9);
  a = -0.5L;
  GPWrapAngle(&a, 0, 2 * kPi);
  EXPECT_NEAR(double(a), double(2 * kPi - 0.5L), 1e-12);
  // Taking off one turn at a time would never end here: 2 pi is far below the precision of a long
  // double of this size, so each subtraction would leave the value as it was.
  a = 1e300L;
  GPWrapAngle(&a, 0, 2 * kPi);
  EXPECT_TRUE(a >= 0 && a <= 2 * kPi) << "far values end";
  a = std::numeric_limits<long double>::infinity();
  GPWrapAngle(&a, 0, 2 * kPi);
  EXPECT_TRUE(std::isinf(a)) << "non-finite values are left alone";
}

TEST_F(DrawContextTest, PolygonsFillAndAFailedWorkingCopyDrawsNothing) {
  HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
  GPSelectBrush(context, black);
  EXPECT_EQ(GPRectangle(context, 4, 4, 12, 12), 1);
  EXPECT_TRUE(Black(8, 8));
  Clear();
  {
    w16::testing::MemoryFaults faults;
    // With local allocations failing, the shape has no working copy of its points; the call must
    // return 0 and leave the bitmap white, not draw part of it.
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(GPRectangle(context, 4, 4, 12, 12), 0);
  }
  EXPECT_FALSE(Black(8, 8));
  // A point list is a WORD count followed by the points. This block has room for three, so the
  // count written below must be checked against the block's size.
  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE, sizeof(WORD) + 3 * sizeof(POINT16));
  auto* p = static_cast<BYTE*>(GlobalLock(list));
  *reinterpret_cast<WORD*>(p) = 1000;  // more points than the block holds
  GlobalUnlock(list);
  EXPECT_EQ(GPPolyline(context, list), 1) << "read only within the block";
  GlobalFree(list);
  // Even a stock brush is cleared, since destroying a context reports a brush still chosen.
  GPSelectBrush(context, HBRUSH());
}

TEST_F(DrawContextTest, LinePensFromALineObjectOrItsRecord) {
  GPLineRecord line{};
  line.header.type = GPOT_LINE;
  line.effectiveStyle = 6;  // Dotted
  line.lineStyle = 2;       // what is drawn is the effective style
  line.lineWidth = 1;
  line.effectiveColour = 0;
  GPPenSpec before{};
  HPEN previous = GPSetLinePenFromRecord(context, &line, &before);
  GPMoveTo(context, 0, 5);
  GPLineTo(context, 20, 5);
  EXPECT_EQ(Row(5), (std::vector<int>{0, 4, 8, 12, 16}));
  EXPECT_EQ(context->penWidth, 1);
  DeleteObject(GPSelectPen(context, previous));
  EXPECT_EQ(GPSetLinePenFromRecord(context, nullptr, nullptr), HPEN());

  // By handle: only a line's block gives a pen.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof line);
  std::memcpy(GlobalLock(block), &line, sizeof line);
  GlobalUnlock(block);
  EXPECT_EQ(GPSetLinePenFromLine(context, HGLOBAL(), nullptr), HPEN());
  // The type says line but the block holds only a header. The size has to be checked too, or the
  // style and width would be read past its end.
  HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPObjectHeader));
  static_cast<GPObjectHeader*>(GlobalLock(small))->type = GPOT_LINE;
  GlobalUnlock(small);
  EXPECT_EQ(GPSetLinePenFromLine(context, small, nullptr), HPEN()) << "too small to be a line";
  Clear();
  previous = GPSetLinePenFromLine(context, block, nullptr);
  GPMoveTo(context, 0, 9);
  GPLineTo(context, 20, 9);
  EXPECT_EQ(Row(9), (std::vector<int>{0, 4, 8, 12, 16}));
  DeleteObject(GPSelectPen(context, previous));
  GlobalFree(block);
  GlobalFree(small);
}

// With the projection off a 3D point (a, b, c) is drawn at (b, c).
TEST_F(DrawContextTest, ThreeDimensionalFormsProjectTheirPoints) {
  GPSelectBrush(context, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // The first coordinate, 99, has no effect with the projection off: the square covers 4 to 12
  // both ways.
  EXPECT_EQ(GPQuad3D(context, 99, 4, 4, 99, 4, 12, 99, 12, 12, 99, 12, 4), 1);
  EXPECT_TRUE(Black(8, 8));
  EXPECT_FALSE(Black(20, 8));
  // Drawn as a triangle with its base from 20 to 30 at row 2 and its tip at (25, 12), so (25, 6)
  // is inside.
  const GPPoint3D triangle[3] = {{0, 20, 2}, {0, 30, 2}, {0, 25, 12}};
  EXPECT_EQ(GPPolygon3D(context, triangle, 3), 1);
  EXPECT_TRUE(Black(25, 6));
  // The two points are opposite corners of the bounding box, which puts the centre at (48, 10).
  EXPECT_EQ(GPEllipse3D(context, {0, 40, 2}, {0, 56, 18}), 1);
  EXPECT_TRUE(Black(48, 10));
  Clear();
  {
    w16::testing::MemoryFaults faults;
    faults.FailFrom(1, w16::testing::FaultHeap::Local);
    EXPECT_EQ(GPPolygon3D(context, triangle, 3), 0);
  }
  // Output off counts as success and returns 1, while a null context returns 0. The empty rows
  // checked below also cover the polygon that failed for want of memory, as it would have crossed
  // row 8.
  GPEnableOutput(context, 0);
  EXPECT_EQ(GPQuad3D(context, 0, 4, 4, 0, 4, 12, 0, 12, 12, 0, 12, 4), 1);
  EXPECT_EQ(GPEllipse3D(context, {0, 40, 2}, {0, 56, 18}), 1);
  EXPECT_EQ(GPPolygon3D(nullptr, triangle, 3), 0);
  EXPECT_TRUE(Row(8).empty() && Row(10).empty()) << "nothing drawn";
  GPEnableOutput(context, 1);

  // A view turns the points: azimuth 0 fits the cube's b and c onto the
  // target, so the quad's centre stays the target's.
  const RECT16 target{0, 0, 32, 32};
  GPSet3DView(context, 0, 0, 0, &target);
  EXPECT_EQ(GPQuad3D(context, 0, -2000, -2000, 0, -2000, 2000, 0, 2000, 2000, 0, 2000, -2000), 1);
  EXPECT_TRUE(Black(16, 16));
  GPSelectBrush(context, HBRUSH());
}
