// A white 128 x 128 memory DC at one pixel per page unit with a drawing
// context over it; every test leaves as many GDI objects alive as it found.
#ifndef LORVA_MEMORY_DC_FIXTURE_H
#define LORVA_MEMORY_DC_FIXTURE_H

#include <gp_render.h>
#include <qz_testing.h>
#include <w16/testing.h>
#include <w16/testing/gdi_objects.h>

#include "../../model/src/testing_seams.h"
#include "../src/testing_seams.h"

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

#endif  // LORVA_MEMORY_DC_FIXTURE_H
