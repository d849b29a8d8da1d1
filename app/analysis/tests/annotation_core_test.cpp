// The small rules under the annotation tools: rectangles shrunk by the pen,
// the arrow head, the snap of horizontal and vertical lines and the pen
// widths.
#include <gtest/gtest.h>

#include <cmath>

#include "annotation.h"

namespace {

TEST(AnnotationCoreTest, ShrinkRectMovesEverySideInwards) {
  struct Case {
    RECT in;
    short a;
    RECT out;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, 0, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, 2, {2, 2, 8, 8}},
      {{-5, 3, 20, 9}, 4, {-1, 7, 16, 5}},  // past empty: not clamped
      {{0, 0, 10, 10}, -1, {-1, -1, 11, 11}},
  };
  for (const Case& c : cases) {
    RECT r = c.in;
    ShrinkRect(&r, c.a);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

TEST(AnnotationCoreTest, ArrowBarbsHaveTheSameShapeInEveryDirection) {
  struct Case {
    POINT tail, tip;
    POINT barb0, barb1;  // offsets from the tip
  };
  const Case cases[] = {
      {{0, 0}, {50, 0}, {-9, -3}, {-9, 3}},   // right
      {{0, 0}, {0, 50}, {3, -9}, {-3, -9}},   // straight below
      {{50, 0}, {0, 0}, {9, 3}, {9, -3}},     // left
      {{0, 50}, {0, 0}, {-3, 9}, {3, 9}},     // straight above
  };
  for (const Case& c : cases) {
    POINT b[2];
    annotation::ArrowBarbs(c.tail, c.tip, b);
    EXPECT_EQ(b[0].x - c.tip.x, c.barb0.x);
    EXPECT_EQ(b[0].y - c.tip.y, c.barb0.y);
    EXPECT_EQ(b[1].x - c.tip.x, c.barb1.x);
    EXPECT_EQ(b[1].y - c.tip.y, c.barb1.y);
  }
  // All eight directions: barbs about ten pixels long, either side of the
  // shaft, pointing back along it.
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const double a = k * 3.14159265358979 / 4;
    const POINT tail{100, 100}, tip{100 + LONG(std::lround(40 * std::cos(a))),
                                    100 + LONG(std::lround(40 * std::sin(a)))};
    POINT b[2];
    annotation::ArrowBarbs(tail, tip, b);
    for (const POINT& p : b) {
      const double dx = p.x - tip.x, dy = p.y - tip.y;
      const double length = std::hypot(dx, dy);
      EXPECT_GT(length, 8.9);
      EXPECT_LT(length, 10.5);
      // Pointing back: against the shaft's direction.
      EXPECT_LT(dx * (tip.x - tail.x) + dy * (tip.y - tail.y), 0.0);
    }
    // One barb each side of the shaft.
    const double sx = tip.x - tail.x, sy = tip.y - tail.y;
    const double c0 = sx * (b[0].y - tip.y) - sy * (b[0].x - tip.x);
    const double c1 = sx * (b[1].y - tip.y) - sy * (b[1].x - tip.x);
    EXPECT_LT(c0 * c1, 0.0);
  }
}

TEST(AnnotationCoreTest, LinesSnapToTheNearerAxisAndDiagonalsBecomeVertical) {
  struct Case {
    POINT pt, snapped;
  };
  const POINT start{10, 10};
  const Case cases[] = {
      {{30, 12}, {30, 10}},  // mostly horizontal
      {{12, 30}, {10, 30}},  // mostly vertical
      {{30, 30}, {10, 30}},  // exact diagonal: vertical
      {{-10, 30}, {10, 30}},
      {{-20, 5}, {-20, 10}},
      {{10, 10}, {10, 10}},
  };
  for (const Case& c : cases) {
    const POINT p = annotation::SnapToAxis(start, c.pt);
    EXPECT_EQ(p.x, c.snapped.x) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(p.y, c.snapped.y) << c.pt.x << "," << c.pt.y;
  }
}

TEST(AnnotationCoreTest, PenWidthCyclesOneFiveNine) {
  const short saved = Annotation.penSizeIndex, savedWidth = Annotation.penWidth;
  Annotation.penSizeIndex = 0;
  Annotation.penWidth = 1;
  const short widths[] = {5, 9, 1, 5};
  for (short w : widths) {
    NextAnnotationPenSize();
    EXPECT_EQ(Annotation.penWidth, w);
    EXPECT_EQ(AnnotationPenWidths[GetAnnotationPenSize()], w);
  }
  Annotation.penSizeIndex = saved;
  Annotation.penWidth = savedWidth;
}

}  // namespace
