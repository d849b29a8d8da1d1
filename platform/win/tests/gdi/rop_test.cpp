#include "gdi/rop.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>
#include <w16/gdi.h>

namespace w16::gdi {
namespace {

using testing::Canvas;

// With pattern 0xF0, source 0xCC and destination 0xAA, each bit position
// holds one (P, S, D) combination, so the result is the truth table itself.
TEST(Rop3, EveryCodeGivesItsTruthTable) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(rop3(uint8_t(i), 0xF0, 0xCC, 0xAA) & 0xFF, uint32_t(i));
    uint32_t d = 0xAA;
    const uint32_t p = 0xF0, s = 0xCC;
    applyRop3(uint8_t(i), &p, &s, &d, 1, 0xFF);
    EXPECT_EQ(d, uint32_t(i)) << "index " << i;
  }
}

TEST(Rop3, EveryCodeThroughBitBltOnPixels) {
  auto src = Surface::create(256, 1, 8);
  for (int x = 0; x < 256; ++x) src->setPixel(x, 0, 0xCC);
  for (int i = 0; i < 256; ++i) {
    Canvas cv(1, 1, 8, 0xAA);
    cv.state.brush = Brush::solid(0xF0);
    uint32_t code = uint32_t(i) << 16;
    cv.raster().bitBlt(0, 0, 1, 1, *src, 0, 0, code, BlitColors{});
    ASSERT_EQ(cv.at(0, 0), uint32_t(i)) << "index " << i;
  }
}

TEST(Rop3, NamedCodesAndWhatTheyUse) {
  struct Case {
    uint32_t rop;
    uint8_t index;
    bool p, s, d;
  };
  const Case cases[] = {
      {SRCCOPY, 0xCC, false, true, false},   {SRCPAINT, 0xEE, false, true, true},
      {SRCAND, 0x88, false, true, true},     {SRCINVERT, 0x66, false, true, true},
      {SRCERASE, 0x44, false, true, true},   {NOTSRCCOPY, 0x33, false, true, false},
      {NOTSRCERASE, 0x11, false, true, true}, {MERGECOPY, 0xC0, true, true, false},
      {MERGEPAINT, 0xBB, false, true, true}, {PATCOPY, 0xF0, true, false, false},
      {PATPAINT, 0xFB, true, true, true},    {PATINVERT, 0x5A, true, false, true},
      {DSTINVERT, 0x55, false, false, true}, {BLACKNESS, 0x00, false, false, false},
      {WHITENESS, 0xFF, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(rop3Index(c.rop), c.index);
    EXPECT_EQ(rop3UsesPattern(c.index), c.p);
    EXPECT_EQ(rop3UsesSource(c.index), c.s);
    EXPECT_EQ(rop3UsesDest(c.index), c.d);
  }
}

// Pen 0b1100 and destination 0b1010 put the four (P, D) combinations in the
// low four bits; code - 1 is the truth table.
TEST(Rop2, EveryCodeGivesItsTruthTable) {
  for (int code = R2_BLACK; code <= R2_WHITE; ++code) {
    uint32_t want = uint32_t(code - 1);
    EXPECT_EQ(rop2(code, 0xC, 0xA) & 0xF, want) << code;
    // Through a pixel of a line on an 8-bit surface: the high bits have P = D = 0.
    Canvas cv(4, 1, 8, 0x0A);
    cv.state.pen.value = 0x0C;
    cv.state.rop2 = code;
    cv.raster().line({0, 0}, {4, 0});
    uint32_t high = (want & 1) ? 0xF0 : 0x00;
    EXPECT_EQ(cv.at(2, 0), want | high) << code;
  }
}

TEST(Rop2, ResultsStayWithinThePixelDepth) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    Canvas cv(8, 1, bpp, 0);
    cv.state.rop2 = R2_WHITE;
    cv.raster().line({0, 0}, {8, 0});
    EXPECT_EQ(cv.at(3, 0), cv.surface.valueMask()) << bpp;
    cv.state.rop2 = R2_NOT;
    cv.raster().line({0, 0}, {8, 0});
    EXPECT_EQ(cv.at(3, 0), 0u) << bpp;
  }
  EXPECT_EQ(rop2(0, 1, 5), 5u);   // out of range acts as R2_NOP
  EXPECT_EQ(rop2(17, 1, 5), 5u);
}

TEST(Rop2, FiguresUseTheModeForPenAndBrush) {
  // R2_XORPEN twice restores the surface, figures included.
  Canvas cv(40, 40, 8, 0x5A);
  cv.state.rop2 = R2_XORPEN;
  cv.state.pen = Pen{PS_SOLID, 3, 0x33};
  cv.state.brush = Brush::hatch(HS_CROSS, 0x0F, 0xF0, true);
  for (int pass = 0; pass < 2; ++pass) {
    Rasterizer r = cv.raster();
    r.rectangle({2, 2, 20, 20});
    r.ellipse({18, 4, 38, 36});
    r.polygon(std::vector<Point>{{3, 30}, {15, 22}, {20, 38}});
    r.pie({5, 5, 35, 35}, {35, 5}, {5, 5});
  }
  EXPECT_EQ(cv.with(0x5A), Region(Rect{0, 0, 40, 40}));
}

}  // namespace
}  // namespace w16::gdi
