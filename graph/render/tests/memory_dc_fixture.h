// A white 128 x 128 memory DC at one pixel per page unit with a drawing
// context over it; every test leaves as many GDI objects alive as it found.
#ifndef LORVA_MEMORY_DC_FIXTURE_H
#define LORVA_MEMORY_DC_FIXTURE_H

#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <w16/testing.h>
#include <w16/testing/gdi_objects.h>

#include "../../model/src/testing_seams.h"
#include "../src/testing_seams.h"

#include <cstring>

constexpr int kSize = 128;

class MemoryDcTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    qz::testing::ResetModuleState();
    lorva::testing::ResetLibraryState();
    lorva::testing::ResetRenderPlaceholders();
    HDC screen = GetDC(HWND());
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
    ReleaseDC(HWND(), screen);
    old = SelectObject(dc, bitmap);
    Clear();
    context = GPCreateDrawContextForDC(dc);
    ASSERT_TRUE(context);
    objectsBefore = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objectsBefore);
    if (context) GPDestroyDrawContext(context);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    lorva::testing::ResetLibraryState();
    KernelTest::TearDown();
  }
  void Clear() {
    RECT all{0, 0, kSize, kSize};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc, x, y); }
  bool Black(int x, int y) const { return Pixel(x, y) == 0; }
  int BlackIn(int x0, int y0, int x1, int y1) const {  // inclusive
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += Black(x, y);
    return n;
  }

  HDC dc{};
  HBITMAP bitmap{};
  HGDIOBJ old{};
  GPDrawContext FAR* context{};
  std::size_t objectsBefore = 0;
};

inline QZREAL R(long double v) { return QZRealFromLongDouble(v); }

// Data lo..hi over device 10..110 (x to the right, y upward on the page,
// which is downward in the bitmap), with an optional break.
inline GPAxisRecord Axis(WORD orientation, WORD type = 1, long double lo = 0, long double hi = 100,
                         long double breakFrom = 0, long double breakTo = 0) {
  GPAxisRecord a;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.header.type = GPOT_AXIS;
  a.scaleType = type;
  a.orientation = orientation;
  a.header.rcExtent = RECT16{10, 10, 110, 110};
  if (breakTo > breakFrom) {
    a.breakOn = 1;
    a.breakFrom = R(breakFrom);
    a.breakTo = R(breakTo);
    a.breakGap = 20;
    a.breakPosition = 500;
  }
  QZREAL min = R(lo), max = R(hi);
  GPAxisSetupSegments(&a, &min, &max);
  return a;
}

#endif  // LORVA_MEMORY_DC_FIXTURE_H
