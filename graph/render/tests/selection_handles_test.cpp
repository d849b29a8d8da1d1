// Selection handles: their size from a device's capabilities, the handle
// under a point around a rectangle, their points, and their squares drawn
// twice leaving every pixel as it was.
#include <w16/testing.h>

#include <gtest/gtest.h>

#include <gp_render.h>

#include <cmath>

#include "../src/testing_seams.h"

namespace {

class SelectionHandles : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    lorva::testing::ResetHandleSize();
    HDC screen = GetDC(HWND());
    lx = GetDeviceCaps(screen, LOGPIXELSX);
    ly = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(HWND(), screen);
  }
  void TearDown() override {
    lorva::testing::ResetHandleSize();
    KernelTest::TearDown();
  }
  // A device pixel of the screen at real size as a page point.
  POINT16 Page(long x, long y) const {
    return {short(std::lround(x * 1000.0 / lx)), short(std::lround(-y * 1000.0 / ly))};
  }
  int lx = 96, ly = 96;
};

TEST_F(SelectionHandles, SizeFromTheFirstPaintingDevice) {
  struct Caps {
    LONG hres, vres, hsize, vsize;
  };
  HDC screen = GetDC(HWND());
  const Caps s{GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES),
               GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, VERTSIZE)};
  ASSERT_GT(s.hsize, 0);
  GPInitHandleSize(screen);
  ReleaseDC(HWND(), screen);
  short hx = 0, hy = 0;
  GPGetHandleSize(&hx, &hy);
  EXPECT_EQ(hx, short(s.hres * 40 / s.hsize / 39));
  EXPECT_EQ(hy, short(s.vres * 40 / s.vsize / 39));
  EXPECT_GT(hx, 0);

  // A metafile knows no size in millimetres: a hundredth and an eightieth
  // of its resolution.
  HDC meta = CreateMetaFile(nullptr);
  const Caps m{GetDeviceCaps(meta, HORZRES), GetDeviceCaps(meta, VERTRES),
               GetDeviceCaps(meta, HORZSIZE), GetDeviceCaps(meta, VERTSIZE)};
  GPInitHandleSize(meta);
  DeleteMetaFile(CloseMetaFile(meta));
  GPGetHandleSize(&hx, &hy);
  if (m.hsize == 0 || m.vsize == 0) {
    EXPECT_EQ(hx, short(m.hres / 100));
    EXPECT_EQ(hy, short(m.vres / 80));
  }

  // Needed before any paint: the screen's.
  lorva::testing::ResetHandleSize();
  GPGetHandleSize(&hx, &hy);
  EXPECT_EQ(hx, short(s.hres * 40 / s.hsize / 39));
}

TEST_F(SelectionHandles, HandleUnderAPointAroundARectangle) {
  short hx, hy;
  GPGetHandleSize(&hx, &hy);
  const RECT16 rect{0, 1000, 2000, -1000};  // left, top, right, bottom; y upward
  // Its edges in device pixels: right and bottom one further.
  const long left = 0, top = -1000L * ly / 1000, right = 2000L * lx / 1000 + 1,
             bottom = 1000L * ly / 1000 + 1;
  const long cx = (left + right) / 2, cy = (top + bottom) / 2;
  const long xs[3] = {cx, left - hx, right + hx};   // centre, left, right band
  const long ys[3] = {cy, top - hy, bottom + hy};   // centre, top, bottom band
  const short codes[3][3] = {{0, 1, 2}, {3, 5, 7}, {4, 6, 8}};
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const POINT16 p = Page(xs[x], ys[y]);
      EXPECT_EQ(GPHitTestRectHandles(&rect, p, 0x7FC, hx), codes[x][y]) << x << "," << y;
      // Only the handle's own bit shows it.
      EXPECT_EQ(GPHitTestRectHandles(&rect, p, WORD(4 << codes[x][y]), hx), codes[x][y]);
    }
  const struct {
    POINT16 p;
    WORD bits;
  } misses[] = {{Page(cx, cy), 0x800 | 0x1000},  // line ends only
                {Page(right + 3 * hx + 2, cy), 0x7FC},
                {Page(cx, bottom + 3 * hy + 2), 0x7FC},
                {Page(left + 3 * hx, top + 3 * hy), 0x7FC}};  // inside, off the bands
  for (const auto& m : misses) EXPECT_EQ(GPHitTestRectHandles(&rect, m.p, m.bits, hx), -1);
  EXPECT_EQ(GPHitTestRectHandles(nullptr, {0, 0}, 0x7FC, hx), -1);

  EXPECT_TRUE(GPHitTestPointHandle(Page(50, 50), Page(50 + hx, 50 - hy)));
  EXPECT_FALSE(GPHitTestPointHandle(Page(50, 50), Page(50 + hx + 2, 50)));
}

TEST_F(SelectionHandles, PointsOfTheHandleCodes) {
  const RECT16 r{-100, 300, 101, -200};
  const POINT16 want[9] = {{0, 50},    {0, 300},    {0, -200},    {-100, 50}, {101, 50},
                           {-100, 300}, {101, 300}, {-100, -200}, {101, -200}};
  for (short code = 0; code < 9; ++code) {
    POINT16 p{};
    EXPECT_EQ(GPHandlePoint(&r, code, &p), 0);
    EXPECT_EQ(p.x, want[code].x) << code;
    EXPECT_EQ(p.y, want[code].y) << code;
  }
  POINT16 p{};
  EXPECT_EQ(GPHandlePoint(&r, 9, &p), GPERR_BADVALUE);
  EXPECT_EQ(GPHandlePoint(&r, -1, &p), GPERR_BADVALUE);
  EXPECT_EQ(GPHandlePoint(nullptr, 0, &p), GPERR_BADVALUE);
  EXPECT_EQ(GPHandlePoint(&r, 0, nullptr), GPERR_BADVALUE);
}

TEST_F(SelectionHandles, SquaresDrawnTwiceLeaveEveryPixel) {
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 120);
  ReleaseDC(HWND(), screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 120, 120};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  GPDrawContext* c = GPCreateDrawContextForDC(dc);
  ASSERT_TRUE(c);
  auto whites = [&] {
    int n = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x) n += GetPixel(dc, x, y) == RGB(255, 255, 255);
    return n;
  };
  const RECT16 r{30, 30, 90, 90};  // MM_TEXT: device pixels, y downward
  for (BOOL filled : {FALSE, TRUE}) {
    SCOPED_TRACE(filled);
    GPDrawRectHandles(c, &r, 0x7FC, filled);
    const int once = whites();
    EXPECT_LT(once, 120 * 120);
    EXPECT_EQ(GetPixel(dc, 30, 29), RGB(0, 0, 0)) << "the top-left square touches the corner";
    EXPECT_EQ(GetPixel(dc, 45, 45), RGB(255, 255, 255)) << "the inside is left alone";
    GPDrawPointHandle(c, {10, 100}, filled);
    GPDrawPointHandle(c, {10, 100}, filled);
    EXPECT_EQ(whites(), once);
    GPDrawRectHandles(c, &r, 0x7FC, filled);
    EXPECT_EQ(whites(), 120 * 120);
  }
  // Filled squares cover more than hollow ones.
  GPDrawRectHandles(c, &r, 0x4, FALSE);
  const int hollow = whites();
  GPDrawRectHandles(c, &r, 0x4, FALSE);
  GPDrawRectHandles(c, &r, 0x4, TRUE);
  EXPECT_LT(whites(), hollow);
  GPDrawRectHandles(c, &r, 0x4, TRUE);
  GPEnableOutput(c, 0);
  GPDrawRectHandles(c, &r, 0x7FC, TRUE);
  EXPECT_EQ(whites(), 120 * 120) << "nothing while output is off";
  GPDestroyDrawContext(c);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
