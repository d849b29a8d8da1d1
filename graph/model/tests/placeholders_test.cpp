// The geometry helpers of the render half and its stand-ins' answers.
#include "../../render/src/testing_seams.h"
#include "lorva_fixture.h"

namespace {

using Placeholders = LorvaTest;

// The rectangle holds left, top, right, bottom with both pairs reversed; its area is still 40 * 60
// = 2400. A second normalising finds nothing to swap and returns false.
TEST_F(Placeholders, GeometryHelpers) {
  RECT16 r = {10, 40, -30, -20};
  EXPECT_EQ(GPRectArea(&r), 2400u);
  EXPECT_TRUE(GPNormalizeRect(&r)) << "the vertical pair was swapped";
  EXPECT_EQ(r.left, -30);
  EXPECT_EQ(r.top, -20);
  EXPECT_EQ(r.bottom, 40);
  EXPECT_FALSE(GPNormalizeRect(&r));
  RECT16 upsideDown = {10, 10, 0, 0};
  EXPECT_TRUE(GPPtInRectNormalized(&upsideDown, {0, 0}));
  EXPECT_FALSE(GPPtInRectNormalized(&upsideDown, {10, 5})) << "right exclusive";
  EXPECT_FALSE(GPPtInRectNormalized(&upsideDown, {5, 10})) << "bottom exclusive";

  HGLOBAL square = PointBlock({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  HGLOBAL clockwise = PointBlock({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  HGLOBAL two = PointBlock({{0, 0}, {10, 10}});
  // The same square in both windings must give the same answers. Edge points count as inside here,
  // unlike the right and bottom edges of a rectangle.
  for (HGLOBAL poly : {square, clockwise}) {
    EXPECT_TRUE(GPPtInConvexPolygon({5, 5}, poly));
    EXPECT_TRUE(GPPtInConvexPolygon({10, 5}, poly)) << "on an edge";
    EXPECT_FALSE(GPPtInConvexPolygon({11, 5}, poly));
  }
  EXPECT_FALSE(GPPtInConvexPolygon({5, 5}, two));
  EXPECT_FALSE(GPPtInConvexPolygon({5, 5}, HGLOBAL()));

  WORD copy = 0;
  GPCopyPointList(&copy, square);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(PointsOf(GPHandle(copy)).size(), 4u);
  EXPECT_EQ(PointsOf(GPHandle(copy))[2].y, 10);
  // A nonzero start value shows that a null source writes 0 to the destination.
  copy = 0x1234;
  GPCopyPointList(&copy, HGLOBAL());
  EXPECT_EQ(copy, 0);
  // A block too short for its count is no point list.
  HGLOBAL lying = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 6);
  *static_cast<WORD*>(GlobalLock(lying)) = 500;
  GlobalUnlock(lying);
  EXPECT_FALSE(GPPtInConvexPolygon({0, 0}, lying));
  GPCopyPointList(&copy, lying);
  EXPECT_EQ(copy, 0);

  RECT16 box = {0, 10, 20, 0}, ref = {100, 200, 300, 100};
  // An alignment code that is refused leaves the box where it was.
  EXPECT_EQ(GPAlignRect(&box, &ref, 29), GPERR_CORRUPT);
  EXPECT_EQ(GPAlignRect(&box, &ref, 22), GPERR_CORRUPT);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(GPAlignRect(&box, &ref, SOA_ALIGNRIGHT), 0);
  EXPECT_EQ(box.right, 300);
}

TEST_F(Placeholders, CheckObjectOrdersTheCornersOfAMarkedObject) {
  HGLOBAL leaf = Make(GPOT_LINE);
  // The check takes the record itself, not its handle, so the lock is held throughout.
  GPObjectLock rec(leaf);
  rec->rcExtent = {50, -10, -50, 10};
  EXPECT_EQ(GPCheckObject(rec.get()), 1) << "not marked: nothing to do";
  EXPECT_EQ(rec->rcExtent.left, 50);
  // Only the validation mark is cleared; the redraw mark has to survive. Top ends up above bottom
  // in value, 10 over -10, because y grows upwards here.
  rec->wFlags = GPF_NEEDSVALIDATION | GPF_NEEDSREDRAW;
  EXPECT_EQ(GPCheckObject(rec.get()), 0);
  EXPECT_EQ(rec->rcExtent.left, -50);
  EXPECT_EQ(rec->rcExtent.right, 50);
  EXPECT_EQ(rec->rcExtent.top, 10);
  EXPECT_EQ(rec->rcExtent.bottom, -10);
  EXPECT_EQ(rec->wFlags, GPF_NEEDSREDRAW);
  EXPECT_EQ(GPDrawXorShape(nullptr, nullptr), GPERR_BADVALUE);
  // The size is asserted first because the next lines index the log.
  ASSERT_GE(lorva::testing::RenderLog().size(), 2u);
  EXPECT_EQ(lorva::testing::RenderLog()[0].name, "GPCheckObject");
  EXPECT_EQ(lorva::testing::RenderLog()[0].handle, GPWord(leaf));
}

}  // namespace
