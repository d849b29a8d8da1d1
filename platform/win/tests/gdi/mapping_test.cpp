/*
 * Checks how a Mapping turns logical points into device points and back: the identity mode, the
 * fixed-scale modes with y up, and the two modes whose extents the caller sets. Tests that need
 * extents to take effect set the mode first, since a new Mapping starts in MM_TEXT, where
 * SetWindowExt is refused. Window and viewport extents give the scale, the origins shift the
 * result, and the outcome is compared with numbers worked out by hand, with rounding and clamping
 * at the edges of the range.
 */
#include "gdi/mapping_mode.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using w16::gdi::Mapping;

POINT P(int x, int y) { return POINT{x, y}; }

// Evaluates p once, and the do-while makes the pair of checks one statement, so it can be the body
// of a for loop without braces.
#define EXPECT_POINT(p, ex, ey)  \
  do {                           \
    POINT q_ = (p);              \
    EXPECT_EQ(q_.x, ex);         \
    EXPECT_EQ(q_.y, ey);         \
  } while (0)

TEST(MappingTest, TextModeIsTheIdentity) {
  Mapping m;
  EXPECT_EQ(m.Mode(), MM_TEXT);
  EXPECT_POINT(m.ToDevice(P(12, -7)), 12, -7);
  EXPECT_FALSE(m.SetWindowExt(10, 10)) << "extents are fixed in MM_TEXT";
  m.SetWindowOrg(5, 5);
  m.SetViewportOrg(100, 200);
  // Device is logical minus window origin plus viewport origin: 5 - 5 + 100 = 100. The way back
  // gives 101 - 100 + 5 = 6 and 199 - 200 + 5 = 4.
  EXPECT_POINT(m.ToDevice(P(5, 5)), 100, 200);
  EXPECT_POINT(m.ToLogical(P(101, 199)), 6, 4);
}

TEST(MappingTest, FixedModesFollowTheResolutionWithYUp) {
  Mapping m(Mapping::Resolution{96, 96});
  struct {
    int mode;
    POINT logical;
    POINT device;
  } cases[] = {
      {MM_LOENGLISH, {100, 100}, {96, -96}},      // an inch
      {MM_HIENGLISH, {1000, -500}, {96, 48}},
      {MM_LOMETRIC, {254, 254}, {96, -96}},
      {MM_HIMETRIC, {2540, 1270}, {96, -48}},
      {MM_TWIPS, {1440, 720}, {96, -48}},
      {MM_TWIPS, {15, 0}, {1, 0}},
      {MM_TWIPS, {7, 0}, {0, 0}},                 // 0.47 pixel rounds down
      {MM_TWIPS, {8, -8}, {1, 1}},                // 0.53 rounds up
  };
  // At 96 pixels per inch, -500 in MM_HIENGLISH is -500 * 96 / 1000 = -48, and y up turns that
  // into +48.
  for (auto& c : cases) {
    m.SetMode(c.mode);
    EXPECT_POINT(m.ToDevice(c.logical), c.device.x, c.device.y);
  }
  // SetMode returns the previous mode, or 0 when it refuses. A refusal leaves the mode alone, so
  // the last case's MM_TWIPS is still there.
  EXPECT_EQ(m.SetMode(0), 0) << "unknown mode";
  EXPECT_EQ(m.SetMode(99), 0);
  EXPECT_EQ(m.Mode(), MM_TWIPS);
  EXPECT_EQ(m.SetMode(MM_TEXT), MM_TWIPS);
  EXPECT_POINT(m.ToDevice(P(15, 15)), 15, 15);
}

TEST(MappingTest, AnisotropicYUpMapsCornersAndRoundsToNearest) {
  // A 1000 x 500 unit window, y up, onto a 200 x 100 pixel area.
  Mapping m;
  m.SetMode(MM_ANISOTROPIC);
  ASSERT_TRUE(m.SetWindowExt(1000, 500));
  // The negative y extent flips the axis, and the viewport origin at y 100 puts logical 0 on the
  // bottom edge.
  ASSERT_TRUE(m.SetViewportExt(200, -100));
  m.SetViewportOrg(0, 100);
  struct {
    POINT logical;
    POINT device;
  } cases[] = {{{0, 0}, {0, 100}},      {{1000, 500}, {200, 0}}, {{500, 250}, {100, 50}},
               {{2, 0}, {0, 100}},      {{3, 0}, {1, 100}},      {{-3, 0}, {-1, 100}},
               {{-2, 0}, {0, 100}},     {{0, 5}, {0, 99}},       {{0, -5}, {0, 101}}};
  // One pixel is 5 units each way: x 2 is 0.4 and gives 0, x 3 is 0.6 and gives 1, y 5 moves up
  // one pixel to 99.
  for (auto& c : cases) EXPECT_POINT(m.ToDevice(c.logical), c.device.x, c.device.y);
  EXPECT_POINT(m.ToLogical(P(200, 0)), 1000, 500);
  EXPECT_POINT(m.ToLogical(P(1, 99)), 5, 5);
  EXPECT_FALSE(m.SetWindowExt(0, 5)) << "a zero extent is refused";
  EXPECT_EQ(m.WindowExt().cx, 1000);
  EXPECT_EQ(m.WidthToDevice(5), 1);
  // A width has no direction: -15 * 200 / 1000 is -3 and comes back as 3.
  EXPECT_EQ(m.WidthToDevice(-15), 3);
}

TEST(MappingTest, IsotropicShrinksTheLongerUnit) {
  Mapping m(Mapping::Resolution{96, 96});
  m.SetMode(MM_ISOTROPIC);
  ASSERT_TRUE(m.SetWindowExt(100, 100));
  ASSERT_TRUE(m.SetViewportExt(400, -200));
  // The request is 4 pixels per unit in x and 2 in y, so x is cut to 2 * 100 = 200.
  EXPECT_EQ(m.ViewportExt().cx, 200) << "x shrinks to y's scale, keeping its sign";
  EXPECT_EQ(m.ViewportExt().cy, -200);
  ASSERT_TRUE(m.SetViewportExt(-100, 300));
  EXPECT_EQ(m.ViewportExt().cx, -100);
  EXPECT_EQ(m.ViewportExt().cy, 100);
  // A device with non-square pixels keeps units square on the device.
  Mapping wide(Mapping::Resolution{120, 60});
  wide.SetMode(MM_ISOTROPIC);
  wide.SetWindowExt(10, 10);
  wide.SetViewportExt(120, 120);
  // Scales are compared in physical size: 120 pixels are one inch across but two inches down, so y
  // is cut to 60.
  EXPECT_EQ(wide.ViewportExt().cx, 120);
  EXPECT_EQ(wide.ViewportExt().cy, 60);
}

TEST(MappingTest, ExtentsAbove32767DoNotWrap) {
  // A page 100000 units wide on a 1000 pixel client: 16-bit extents would
  // wrap to -31072.
  Mapping m;
  m.SetMode(MM_ANISOTROPIC);
  ASSERT_TRUE(m.SetWindowExt(100000, 300000));
  ASSERT_TRUE(m.SetViewportExt(1000, -3000));
  EXPECT_EQ(m.WindowExt().cx, 100000);
  EXPECT_POINT(m.ToDevice(P(100000, 300000)), 1000, -3000);
  // Both results end in a half, 500.5 and 1.5, and go up to 501 and 2.
  EXPECT_POINT(m.ToDevice(P(50050, -150)), 501, 2);
  EXPECT_POINT(m.ToLogical(P(1000, -3000)), 100000, 300000);
  // Products beyond 32 bits stay exact.
  m.SetWindowExt(1, 1);
  m.SetViewportExt(70000, 70000);
  EXPECT_POINT(m.ToDevice(P(1000, -1000)), 70000000, -70000000);
}

TEST(MappingTest, DeviceCoordinatesClampAt2To27) {
  Mapping m;
  m.SetMode(MM_ANISOTROPIC);
  m.SetWindowExt(1, 1);
  m.SetViewportExt(1 << 20, -(1 << 20));
  m.SetWindowOrg(INT32_MIN, 0);
  // INT32_MAX - INT32_MIN does not fit 32 bits, so the subtraction itself has to be done wider
  // before the clamp.
  EXPECT_POINT(m.ToDevice(P(INT32_MAX, 1 << 20)), Mapping::kDeviceLimit, -Mapping::kDeviceLimit);
  Mapping t;
  EXPECT_POINT(t.ToDevice(P(INT32_MIN, 1 << 28)), -Mapping::kDeviceLimit, Mapping::kDeviceLimit);
  t.OffsetWindowOrg(INT32_MAX, INT32_MAX);
  t.OffsetWindowOrg(INT32_MAX, 1);
  EXPECT_EQ(t.WindowOrg().x, INT32_MAX) << "origins saturate";
}

// The page view's mapping: page units of 1/1000 inch, y up, the page centred
// in the client area, extents at "fit" zoom a tenth larger than the page.
TEST(MappingTest, FittedPageAtZoomZero) {
  const int W = 8500, H = 11000, f = 10;
  const int wx = (W + W / 10) * 10 / f, wy = (H + H / 10) * 10 / f;
  EXPECT_EQ(wx, 9350);
  EXPECT_EQ(wy, 12100);
  const int cw = 935, ch = 1210;
  Mapping m;
  m.SetMode(MM_ANISOTROPIC);
  ASSERT_TRUE(m.SetWindowExt(wx, wy));
  ASSERT_TRUE(m.SetViewportExt(cw, -ch));
  m.SetViewportOrg(cw / 2, ch / 2);
  EXPECT_EQ(m.WindowExt().cx, 9350);
  EXPECT_EQ(m.WindowExt().cy, 12100);
  EXPECT_POINT(m.ToDevice(P(0, 0)), 467, 605);
  // The scale is a tenth of a pixel per unit: 467 - 425 = 42 and 605 - 550 = 55.
  EXPECT_POINT(m.ToDevice(P(-W / 2, H / 2)), 42, 55);  // top left corner of the page
  EXPECT_POINT(m.ToDevice(P(W / 2, -H / 2)), 892, 1155);

  // At zoom 1 on a 1000-pixel client at 96 dpi the extent is 104160.
  const int z = 1;
  const int zx = (1000 * 1000 / 96) * 10 / z;
  EXPECT_EQ(zx, 104160);
  ASSERT_TRUE(m.SetWindowExt(zx, zx));
  ASSERT_TRUE(m.SetViewportExt(1000, -1000));
  m.SetViewportOrg(500, 500);
  // 4250 * 1000 / 104160 is 40.8, so x is 500 + 41; 5500 gives 52.8, so y is 500 - 53.
  EXPECT_POINT(m.ToDevice(P(W / 2, H / 2)), 541, 447);
}

}  // namespace
