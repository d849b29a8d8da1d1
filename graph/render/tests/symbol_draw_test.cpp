// Markers and solid shapes on a memory DC at one pixel per page unit: the
// polygon vertices, each shape's box, the centre marks, the text marker,
// flat markers at 3D points, Symbols by handle and the Solid's shape.
#include <gp_render.h>

#include <cstring>
#include <vector>

#include "memory_dc_fixture.h"

namespace {

// Draws symbols and solid shapes into a memory bitmap and probes single pixels to see where ink
// fell. The fixture holds one symbol record with plain defaults, a hollow shape of size 20 with a
// black pen, and each test changes the fields it needs before it draws. Between drawings on one
// bitmap the tests call Clear, since ink stays. Each test ends with the context's pen and brush
// null and with the GDI objects accounted for.
class SymbolDrawTest : public MemoryDcTest {
 protected:
  void SetUp() override {
    MemoryDcTest::SetUp();
    std::memset(static_cast<void*>(&symbol), 0, sizeof symbol);
    symbol.header.type = GPOT_SYMBOL;
    symbol.effectiveShape = 2;
    symbol.effectiveSize = 20;
    black = CreatePen(PS_SOLID, 1, 0);
    white = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    symbol.pen = black;
    symbol.thinPen = black;
    // The count is taken after the two pens exist, so it includes them.
    objectsBefore = w16::testing::LiveGdiObjectCount();
  }
  void TearDown() override {
    EXPECT_EQ(context->pen, HPEN()) << "the previous pen is back";
    EXPECT_EQ(context->brush, HBRUSH());
    DeleteObject(black);
    DeleteObject(white);
    // The two deleted pens were in the count, so they come off it before the base TearDown runs.
    objectsBefore -= 2;
    MemoryDcTest::TearDown();
  }
  GPSymbolRecord symbol;
  HPEN black{}, white{};
};

// The triangles and the hexagon put their side corners at 87/100 of the size, and their other
// heights at half of it.
TEST_F(SymbolDrawTest, PolygonVerticesOfShapesFourToSeven) {
  struct Case {
    WORD shape;
    short x, y;
    WORD size;
    std::vector<POINT16> points;
  };
  // In the overflow case 32767 * 87 / 100 is 28507, so the left corner is at 32000 - 28507 = 3493.
  // The right one would be at 60507 and is held at 32767, and the base at -48383 is held at
  // -32767, not -32768.
  const Case cases[] = {
      {4, 0, 0, 100, {{0, 100}, {87, -50}, {-87, -50}}},
      {5, 0, 0, 100, {{0, -100}, {-87, 50}, {87, 50}}},
      {6, 10, 20, 30, {{10, 50}, {40, 20}, {10, -10}, {-20, 20}}},
      {7, 0, 0, 100, {{0, 100}, {87, 50}, {87, -50}, {0, -100}, {-87, -50}, {-87, 50}}},
      // 32-bit products, and corners kept on the page's range.
      {4, 32000, -32000, 32767, {{32000, 767}, {32767, -32767}, {3493, -32767}}},
      {3, 0, 0, 100, {}},
      {8, 0, 0, 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // Six points are enough for the hexagon, the largest polygon; shapes without a polygon return
    // 0.
    POINT16 out[6] = {};
    WORD n = GPSymbolPolygon(c.shape, out, c.x, c.y, c.size);
    // The counts must agree before the loop, which indexes the expected points by n.
    ASSERT_EQ(n, c.points.size());
    for (WORD i = 0; i < n; ++i) {
      EXPECT_EQ(out[i].x, c.points[i].x) << i;
      EXPECT_EQ(out[i].y, c.points[i].y) << i;
    }
  }
}

TEST_F(SymbolDrawTest, ShapesAndCentreMarks) {
  struct Case {
    const char* name;
    WORD shape;
    WORD size;
    DWORD flags;
    bool solid;
    // The pairs of on and off points pin each edge to a pixel. GDI leaves out the right and bottom
    // of an ellipse's box, so the circle's box from 44 to 85 inks 84 but not 85. An off point at
    // (64, 64) proves the shape hollow.
    std::vector<POINT16> on, off;
  };
  // Centred on (64, 64).
  const Case cases[] = {
      {"circle box (x - s, y - s) - (x + s + 1, y + s + 1)", 2, 20, 0, false,
       {{44, 64}, {84, 64}, {64, 44}, {64, 84}}, {{43, 64}, {85, 64}, {45, 45}, {64, 64}}},
      {"square", 3, 20, 0, false, {{44, 44}, {85, 85}, {44, 64}}, {{43, 43}, {86, 86}, {64, 64}}},
      {"solid square", 3, 20, 0x200, true, {{44, 44}, {64, 64}, {70, 50}}, {{43, 43}}},
      {"triangle up", 4, 20, 0, false, {{64, 84}, {64, 54}}, {{64, 64}, {64, 86}}},
      {"diamond", 6, 20, 0, false, {{84, 64}, {44, 64}, {64, 44}}, {{45, 45}, {64, 64}}},
      {"dotted", 1, 20, 0x400, false, {{63, 63}, {65, 64}}, {{64, 60}, {44, 64}}},
      // s / 3 = 30: the arms reach 30 from the centre.
      {"crosshaired", 1, 90, 0x800, false, {{34, 64}, {94, 64}, {64, 34}, {64, 94}},
       {{33, 64}, {95, 64}, {64, 33}, {64, 95}, {60, 60}}},
      {"none", 1, 20, 0, false, {}, {{44, 64}, {64, 64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case is centred on the same point, so ink of the previous shape would spoil the off
    // points.
    Clear();
    symbol.effectiveShape = c.shape;
    symbol.effectiveSize = c.size;
    symbol.effectiveFlags = c.flags;
    // A null brush leaves the inside unpainted. The black one is a stock object, so it does not
    // enter the count of objects to delete.
    symbol.brush = c.solid ? HBRUSH(GetStockObject(BLACK_BRUSH)) : HBRUSH();
    EXPECT_EQ(GPDrawSymbol(context, &symbol, 64, 64), 0);
    for (POINT16 p : c.on) EXPECT_TRUE(Black(p.x, p.y)) << p.x << "," << p.y;
    for (POINT16 p : c.off) EXPECT_FALSE(Black(p.x, p.y)) << p.x << "," << p.y;
  }
}

// A solid symbol whose fill is its edge colour gets a centre-mark pen of
// another colour from its prepare, and the dot shows in it.
TEST_F(SymbolDrawTest, TheCentreMarkUsesItsOwnPen) {
  symbol.effectiveShape = 3;
  symbol.effectiveFlags = 0x200 | 0x400;
  symbol.brush = HBRUSH(GetStockObject(BLACK_BRUSH));
  // With the fixture's black thinPen the dot would vanish in the black fill; white makes it
  // visible at (63, 64), while (60, 60) lies beyond the dot and stays black.
  symbol.thinPen = white;
  GPDrawSymbol(context, &symbol, 64, 64);
  EXPECT_EQ(Pixel(63, 64), 0xFFFFFFu);
  EXPECT_TRUE(Black(60, 60));
}

TEST_F(SymbolDrawTest, OtherShapesDrawTheLabelTextAndOutputOffDrawsNothing) {
  for (WORD shape : {WORD(0), WORD(9), WORD(GPSYMBOL_TEXTSHAPE)}) {
    // The log is cleared for each shape, so exactly one entry means that this shape made exactly
    // one text call.
    lorva::testing::ClearRenderLog();
    symbol.effectiveShape = shape;
    // The label is a bare number rather than a block made here; the test only follows it into the
    // logged call.
    symbol.label = 0x1236;
    GPDrawSymbol(context, &symbol, 64, 64);
    const auto& log = lorva::testing::RenderLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "GPRenderTextObject");
    EXPECT_EQ(log[0].handle, 0x1236);
    EXPECT_EQ(log[0].extra, reinterpret_cast<GPVALUE>(context));
  }
  symbol.effectiveShape = 3;
  // Filled, this square would leave plenty of ink, so an empty bitmap shows that the switch
  // stopped it.
  symbol.brush = HBRUSH(GetStockObject(BLACK_BRUSH));
  GPEnableOutput(context, 0);
  GPDrawSymbol(context, &symbol, 64, 64);
  GPEnableOutput(context, 1);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
}

TEST_F(SymbolDrawTest, AMarkerAtA3DPointKeepsItsFlatShape) {
  const RECT16 target{0, 0, 128, 128};
  GPSet3DView(context, 0.6L, 0.4L, 0, &target);
  ASSERT_TRUE(context->on3D);
  symbol.effectiveShape = 3;
  symbol.effectiveSize = 10;
  // The marker's centre is found by projecting the same point that is then drawn, so the expected
  // pixels follow the view angles.
  const POINT16 p = GPProject3DFitted(context, 1000, -500, 2000);
  GPDrawSymbol3D(context, &symbol, 1000, -500, 2000);
  // Drawing the flat marker must leave the 3D view switched on for whatever is drawn next.
  EXPECT_TRUE(context->on3D);
  // The square's sides are upright and level on the bitmap.
  for (int d = -10; d <= 10; d += 5) {
    EXPECT_TRUE(Black(p.x - 10, p.y + d)) << d;
    EXPECT_TRUE(Black(p.x + d, p.y - 10)) << d;
  }
  EXPECT_FALSE(Black(p.x, p.y));
}

TEST_F(SymbolDrawTest, SymbolsByHandle) {
  // A null handle counts as nothing to draw: the result is 0 and no message box appears.
  EXPECT_EQ(GPRenderSymbolObject(context, HGLOBAL(), 64, 64), 0);
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  HGLOBAL good = GlobalAlloc(GMEM_MOVEABLE, sizeof(GPSymbolRecord));
  symbol.effectiveShape = 3;
  std::memcpy(GlobalLock(good), &symbol, sizeof symbol);
  GlobalUnlock(good);
  EXPECT_EQ(GPRenderSymbolObject(context, good, 64, 64), 0);
  EXPECT_TRUE(Black(44, 44));
  // The record must be unlocked again after drawing, and also after the refusal below.
  EXPECT_EQ(GlobalFlags(good) & GMEM_LOCKCOUNT, 0u);

  Clear();
  HGLOBAL other = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GPSymbolRecord));
  static_cast<GPObjectHeader*>(GlobalLock(other))->type = GPOT_SOLID;
  GlobalUnlock(other);
  EXPECT_EQ(GPRenderSymbolObject(context, other, 64, 64), GPERR_BADTYPE);
  // One box in the whole test also means that the good symbol raised none.
  ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
  EXPECT_NE(qz::testing::BoxCalls()[0].text.find("Type"), std::string::npos);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
  EXPECT_EQ(GlobalFlags(other) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(good);
  GlobalFree(other);
}

TEST_F(SymbolDrawTest, TheSolidsShapeWithItsPenAndBrush) {
  GPObjectHeader solid{};
  solid.type = GPOT_SOLID;
  solid.rcExtent = RECT16{20, 30, 100, 90};
  HBRUSH grey = HBRUSH(GetStockObject(GRAY_BRUSH));
  solid.wShape = 1;
  GPDrawSolidShape(context, &solid, black, grey);
  EXPECT_TRUE(Black(20, 60));
  EXPECT_TRUE(Black(60, 30));
  // One pixel inside the corner is already fill, so the rectangle's border is a single pixel wide.
  EXPECT_EQ(Pixel(21, 31), 0x808080u);
  Clear();
  solid.wShape = 2;
  GPDrawSolidShape(context, &solid, black, grey);
  // The ellipse touches its extent at the middle of each side: (20, 60) is halfway between 30 and
  // 90.
  EXPECT_TRUE(Black(20, 60));
  EXPECT_EQ(Pixel(22, 32), 0xFFFFFFu) << "outside the ellipse";
  EXPECT_EQ(Pixel(60, 60), 0x808080u);
  // Without drawing objects: the null pen and brush, nothing drawn.
  Clear();
  GPDrawSolidShape(context, &solid, HPEN(), HBRUSH());
  EXPECT_EQ(Pixel(60, 60), 0xFFFFFFu);
  EXPECT_EQ(BlackIn(0, 0, kSize - 1, kSize - 1), 0);
}

}  // namespace
