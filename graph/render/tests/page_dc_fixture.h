// A real page and a 256 x 256 memory DC mapped at 1000 page units an inch
// with y up (2667 units across) and a drawing context over it; each test
// leaves as many GDI objects alive and as many objects locked as it found.
#ifndef LORVA_PAGE_DC_FIXTURE_H
#define LORVA_PAGE_DC_FIXTURE_H

#include <gp_render.h>
#include <w16/testing/gdi_objects.h>

#include "../../model/tests/graph_fixture.h"
#include "../src/testing_seams.h"

constexpr int kPixels = 256;  // 2667 page units at 96 dots an inch

class PageDcTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    HDC screen = GetDC(HWND());
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, kPixels, kPixels);
    ReleaseDC(HWND(), screen);
    old_ = SelectObject(dc_, bitmap_);
    Clear();
    SetMapMode(dc_, MM_HIENGLISH);
    SetViewportOrg(dc_, 0, kPixels);
    context_ = GPCreateDrawContextForDC(dc_);
    ASSERT_TRUE(context_);
    objects_ = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objects_) << "no pen, brush or font left";
    GPDestroyDrawContext(context_);
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    EXPECT_TRUE(AllUnlocked(made_));
    GraphTest::TearDown();
  }
  void Clear() {
    RECT all{0, 0, kPixels, kPixels};
    HDC dc = dc_;
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrg(dc, 0, 0);
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    RestoreDC(dc, saved);
  }
  // Pixels that are not white, in device coordinates.
  int Inked(int y0 = 0, int y1 = kPixels) const {
    int n = 0;
    int saved = SaveDC(dc_);
    SetMapMode(dc_, MM_TEXT);
    SetViewportOrg(dc_, 0, 0);
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kPixels; ++x) n += GetPixel(dc_, x, y) != 0xFFFFFF;
    RestoreDC(dc_, saved);
    return n;
  }
  // The device pixel of a page point.
  static int DeviceX(int x) { return x * 96 / 1000; }
  static int DeviceY(int y) { return kPixels - y * 96 / 1000; }
  // Pixels that are not white within d device pixels of a page point.
  int InkNear(POINT16 p, int d = 2) const {
    int n = 0;
    int saved = SaveDC(dc_);
    SetMapMode(dc_, MM_TEXT);
    SetViewportOrg(dc_, 0, 0);
    for (int y = DeviceY(p.y) - d; y <= DeviceY(p.y) + d; ++y)
      for (int x = DeviceX(p.x) - d; x <= DeviceX(p.x) + d; ++x)
        n += GetPixel(dc_, x, y) != 0xFFFFFF && GetPixel(dc_, x, y) != CLR_INVALID;
    RestoreDC(dc_, saved);
    return n;
  }

  HDC dc_{};
  HBITMAP bitmap_{};
  HGDIOBJ old_{};
  GPDrawContext FAR* context_{};
  std::size_t objects_ = 0;
};

#endif  // LORVA_PAGE_DC_FIXTURE_H
