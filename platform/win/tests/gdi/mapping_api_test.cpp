// Mapping through the API: the packed and Ex forms, 32-bit extents, y-up
// modes drawing the right pixels, and a zoomed page.
#include "gdi_api_fixture.h"

#include <gtest/gtest.h>

namespace {

using w16::gdi::testing::MemDC;

TEST(MappingApi, ZoomedPageExtentsKeepAllTheirBits) {
  // A page of 8500 x 11000 units zoomed out by a tenth gives window extents
  // of 9350 x 12100 over a 2550 x 3300 pixel page.
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  SetMapMode(ic, MM_ANISOTROPIC);
  const long zoom = 110;
  ASSERT_TRUE(SetWindowExtEx(ic, int(8500 * zoom / 100), int(11000 * zoom / 100), nullptr));
  ASSERT_TRUE(SetViewportExtEx(ic, 2550, 3300, nullptr));
  SIZE ext{};
  GetWindowExtEx(ic, &ext);
  EXPECT_EQ(ext.cx, 9350);
  EXPECT_EQ(ext.cy, 12100);
  POINT p[] = {{9350, 12100}, {8500, 11000}, {4675, 6050}};
  ASSERT_TRUE(LPtoDP(ic, p, 3));
  EXPECT_EQ(p[0].x, 2550);
  EXPECT_EQ(p[0].y, 3300);
  EXPECT_EQ(p[1].x, 2318) << "2550 * 8500 / 9350 rounded";
  EXPECT_EQ(p[1].y, 3000);
  EXPECT_EQ(p[2].x, 1275);
  ASSERT_TRUE(DPtoLP(ic, p, 1));
  EXPECT_EQ(p[0].x, 9350);
  // An extent beyond 16 bits does not wrap.
  SetWindowExtEx(ic, 85000, 110000, nullptr);
  GetWindowExtEx(ic, &ext);
  EXPECT_EQ(ext.cx, 85000);
  POINT q{85000, 110000};
  LPtoDP(ic, &q, 1);
  EXPECT_EQ(q.x, 2550);
  EXPECT_EQ(q.y, 3300);
  DWORD packed = SetWindowExt(ic, 10, 10);
  EXPECT_EQ(LOWORD(packed), WORD(85000)) << "the packed form holds 16 bits, as on the target";
  DeleteDC(ic);
}

TEST(MappingApi, YUpModesDrawTheSamePixelsAsTheirDeviceRectangle) {
  MemDC m(40, 40, 24);
  SetMapMode(m.dc, MM_ANISOTROPIC);
  SetWindowExtEx(m.dc, 100, -100, nullptr);
  SetViewportExtEx(m.dc, 40, 40, nullptr);
  SetViewportOrgEx(m.dc, 0, 40, nullptr);  // logical (0, 0) bottom left
  SelectObject(m.dc, GetStockObject(NULL_PEN));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  Rectangle(m.dc, 0, 0, 25, 25);  // device 0..10 x 30..40, less the pen's pixel
  SetMapMode(m.dc, MM_TEXT);
  SetViewportOrgEx(m.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(m.dc, 0, 30), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 8, 38), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 9, 38), RGB(0, 0, 0)) << "the null pen fill stops one short";
  EXPECT_EQ(GetPixel(m.dc, 0, 29), RGB(0, 0, 0));
}

TEST(MappingApi, IsotropicAndFixedModes) {
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(SetMapMode(ic, MM_LOENGLISH), MM_TEXT);
  POINT inch{100, -100};
  LPtoDP(ic, &inch, 1);
  EXPECT_EQ(inch.x, 96) << "an inch at 96 pixels";
  EXPECT_EQ(inch.y, 96);
  EXPECT_FALSE(SetWindowExtEx(ic, 5, 5, nullptr)) << "fixed modes keep their extents";
  SetMapMode(ic, MM_ISOTROPIC);
  SetWindowExtEx(ic, 100, 100, nullptr);
  SetViewportExtEx(ic, 200, 50, nullptr);
  POINT p{100, 100};
  LPtoDP(ic, &p, 1);
  EXPECT_EQ(p.x, 50) << "one unit as long in x as in y";
  EXPECT_EQ(p.y, 50);
  EXPECT_EQ(SetMapMode(ic, 99), 0);
  DeleteDC(ic);
}

}  // namespace
