/*
 * Draws lines, outlines, fills and patterns on small canvases and compares the exact sets of
 * pixels that come out. A test sets the canvas state first, then draws through raster(), then
 * reads the result as regions of equal value. Pens mostly draw 1 and brushes 2 on a background of
 * 0, so under R2_XORPEN a pixel touched by both shows 3 and one drawn twice by the same tool falls
 * back to 0. Expected pixels come from walkLine(), from a second canvas drawn another way, or from
 * arithmetic on the coordinates.
 */
#include "gdi/line_walk.h"
#include "gdi/raster.h"
#include "gdi/shapes.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace w16::gdi {
namespace {

using testing::Canvas;

// The pixels of a line in drawing order, from a up to but not including b. Equal points give an
// empty list.
std::vector<Point> walk(Point a, Point b) {
  std::vector<Point> v;
  walkLine(a, b, [&](int x, int y) { v.push_back(Point{x, y}); });
  return v;
}

TEST(Raster, LineSetsTheWalkedPixelsAndLeavesOutTheEnd) {
  struct Case {
    Point a, b;
  };
  // Both directions of the straight and sloping lines, both diagonals, a steep line, an empty one,
  // and two that lie partly off the canvas.
  const Case cases[] = {{{5, 5}, {20, 5}},  {{20, 5}, {5, 5}},  {{5, 5}, {5, 30}},   {{5, 30}, {5, 5}},
                        {{0, 0}, {40, 40}}, {{40, 0}, {0, 40}}, {{3, 7}, {50, 19}},  {{50, 19}, {3, 7}},
                        {{10, 2}, {13, 60}}, {{7, 7}, {7, 7}},  {{-10, -5}, {30, 9}}, {{60, 60}, {70, 80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
    Canvas cv;
    cv.state.rop2 = R2_XORPEN;
    cv.state.pen.value = 1;
    cv.raster().line(c.a, c.b);
    std::vector<Point> pts = walk(c.a, c.b);
    // One pixel for each step on the longer axis: (3, 7) to (50, 19) gives 47, and (7, 7) to
    // itself gives 0.
    ASSERT_EQ(pts.size(), size_t(std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y))));
    std::vector<RowSpan> spans;
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i > 0) {  // 8-connected, one step on the major axis each time
        EXPECT_LE(std::abs(pts[i].x - pts[i - 1].x), 1);
        EXPECT_LE(std::abs(pts[i].y - pts[i - 1].y), 1);
      }
      spans.push_back(RowSpan{pts[i].y, pts[i].x, pts[i].x + 1});
    }
    // The walk knows nothing of the canvas, so its pixels outside, such as those from (-10, -5),
    // are cut off before comparing.
    Region expected = Region::fromSpans(spans).intersected(cv.surface.bounds());
    EXPECT_EQ(cv.with(1), expected);
    EXPECT_TRUE(cv.with(0).united(cv.with(1)) == Region(cv.surface.bounds())) << "a pixel was set twice";
    // The end can only be read when it is on the canvas, and is only checked when the line has a
    // length.
    if (Rect{0, 0, 64, 64}.contains(c.b) && c.a != c.b) {
      EXPECT_EQ(cv.at(c.b.x, c.b.y), 0u);
    }
  }
}

TEST(Raster, WalkCanStartAtAnyStep) {
  // The last line takes 7000 steps down its long axis and only 7 across, so a start in the middle
  // must get the rare sideways steps right.
  const Point ends[][2] = {{{0, 0}, {37, 11}}, {{5, 40}, {-20, 3}}, {{3, 3}, {4, 90}}, {{9, 9}, {-9, -9}}, {{0, 0}, {7, -7000}}};
  for (const auto& e : ends) {
    std::vector<Point> all = walk(e[0], e[1]);
    // The shortest walk here has 18 pixels, so each start, 5 included, lies within the walk.
    for (int64_t from : {int64_t(0), int64_t(1), int64_t(5), int64_t(all.size() / 2), int64_t(all.size() - 1)}) {
      std::vector<Point> tail;
      // The tail must equal the rest of the full walk pixel for pixel. That is what lets a long
      // line begin at its first visible step and still hit the same pixels.
      walkLineSteps(e[0], e[1], from, lineSteps(e[0], e[1]), [&](int x, int y) { tail.push_back(Point{x, y}); });
      ASSERT_EQ(tail.size(), all.size() - size_t(from));
      for (size_t i = 0; i < tail.size(); ++i) ASSERT_EQ(tail[i], all[size_t(from) + i]) << from << " " << i;
    }
  }
}

TEST(Raster, LongLinesAreClippedWithoutChangingTheirPixels) {
  const Point ends[][2] = {{{-5000, -3150}, {6000, 3850}}, {{70, -900}, {-30, 1000}}, {{-2000, 31}, {3000, 33}}};
  for (const auto& e : ends) {
    Canvas cv;
    cv.state.pen = Pen{PS_DASHDOT, 1, 1};
    // OPAQUE paints the gaps in 2, so each pixel of the line differs from the background and a
    // wrong dash position shows.
    cv.state.bkMode = OPAQUE;
    cv.state.bkValue = 2;
    cv.raster().line(e[0], e[1]);
    Canvas ref;
    int64_t i = 0;
    walkLine(e[0], e[1], [&](int x, int y) {
      // i also counts the steps off the canvas, since the dash pattern starts at the true end of
      // the line. The first line reaches x = 0 at step 5000, and 5000 % 24 = 8: that pixel is the
      // last of the 9 that are on, and x = 1 is the first of a gap.
      int q = int(i++ % 24);  // 9 on, 6 off, 3 on, 6 off
      if (Rect{0, 0, 64, 64}.contains(Point{x, y})) {
        ref.surface.setPixel(x, y, (q < 9 || (q >= 15 && q < 18)) ? 1 : 2);
      }
    });
    // Makes sure the line crosses the canvas; two blank canvases would also compare equal.
    EXPECT_FALSE(ref.without(0).empty());
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(cv.at(x, y), ref.at(x, y)) << x << "," << y;
  }
  // A line across the whole coordinate range ends at once.
  Canvas across;
  across.state.pen = Pen{PS_SOLID, 1, 1};
  // The line has 1 << 28 steps and only 64 of them are visible, so the rest must be skipped by
  // arithmetic, not walked. Products of such differences do not fit in 32 bits.
  across.raster().line({-(1 << 27), -(1 << 27)}, {1 << 27, 1 << 27});
  EXPECT_EQ(across.at(10, 10), 1u);
}

TEST(Raster, PolylineSetsEachPixelOnceAcrossJoints) {
  Canvas cv;
  cv.state.rop2 = R2_XORPEN;
  cv.state.pen.value = 1;
  // The figure is closed, so the joint at (5, 5) is tested too. Each segment leaves out its end
  // and the next one starts there: 35 + 41 + 27 + 25 = 128 pixels.
  std::vector<Point> pts = {{5, 5}, {40, 9}, {33, 50}, {6, 30}, {5, 5}};
  cv.raster().polyline(pts);
  size_t expected = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i) expected += walk(pts[i], pts[i + 1]).size();
  Region on = cv.with(1);
  size_t count = 0;
  // Adds up the areas of the region's rectangles, which gives the number of pixels set.
  on.forEachRect([&](const Rect& r) { count += size_t(r.width() * r.height()); });
  EXPECT_EQ(count, expected);
  EXPECT_TRUE(cv.without(0).subtracted(on).empty()) << "XOR twice would leave 0, never another value";
}

TEST(Raster, DashRunsContinueAcrossPolylineSegments) {
  struct Case {
    int style;
    std::vector<int> runs;
  };
  // Run lengths alternate between pen and gap, starting with the pen. All the patterns repeat
  // after 24 pixels except PS_DOT, which repeats after 6.
  const Case cases[] = {{PS_DASH, {18, 6}},
                        {PS_DOT, {3, 3}},
                        {PS_DASHDOT, {9, 6, 3, 6}},
                        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}}};
  for (const Case& c : cases)
    for (int mode : {OPAQUE, TRANSPARENT}) {
      SCOPED_TRACE(::testing::Message() << "style " << c.style << " mode " << mode);
      // The background is 9, unlike both pen and gap colour, so a gap left alone in TRANSPARENT
      // mode can be told from one painted 2.
      Canvas cv(200, 4, 8, 9);
      cv.state.pen = Pen{c.style, 1, 1};
      cv.state.bkMode = mode;
      cv.state.bkValue = 2;
      // Three segments along one row; the dash position runs on.
      std::vector<Point> pts = {{0, 1}, {25, 1}, {26, 1}, {150, 1}};
      cv.raster().polyline(pts);
      int x = 0;
      for (size_t run = 0; x < 150; ++run) {
        int len = c.runs[run % c.runs.size()];
        for (int i = 0; i < len && x < 150; ++i, ++x) {
          // Even runs are the pen. In the gaps OPAQUE paints bkValue and TRANSPARENT leaves the
          // canvas as it was.
          uint32_t want = (run % 2 == 0) ? 1u : (mode == OPAQUE ? 2u : 9u);
          ASSERT_EQ(cv.at(x, 1), want) << "x " << x;
        }
      }
      // The last point of the polyline stays undrawn, as with a single line.
      EXPECT_EQ(cv.at(150, 1), 9u);
    }
}

TEST(Raster, NullPenDrawsNoLine) {
  Canvas cv;
  cv.state.pen = Pen{PS_NULL, 1, 1};
  cv.raster().line({0, 0}, {30, 30});
  EXPECT_TRUE(cv.without(0).empty());
}

TEST(Raster, WidePenIsSolidWithRoundEnds) {
  Canvas cv;
  cv.state.pen = Pen{PS_DASH, 3, 1};  // a styled pen wider than a pixel draws solid
  cv.raster().line({10, 10}, {20, 10});
  // Unlike the one-pixel line, a wide stroke includes its end point: one pixel around x = 10..20
  // and y = 10 covers 9..21 by 9..11.
  EXPECT_EQ(cv.with(1), Region(Rect{9, 9, 22, 12}));

  Canvas round;
  round.state.pen = Pen{PS_SOLID, 5, 1};
  round.raster().line({20, 20}, {30, 20});
  EXPECT_EQ(round.at(18, 20), 1u);  // the cap reaches out by the radius on the axis
  EXPECT_EQ(round.at(18, 18), 0u);  // but not into the corner
  // Along the body the width of 5 reaches two rows to either side of row 20, so 18 is in and 17 is
  // out.
  EXPECT_EQ(round.at(22, 18), 1u);
  EXPECT_EQ(round.at(22, 17), 0u);
}

TEST(Raster, WidePenCoversItsWidthAcross) {
  for (int w = 2; w <= 9; ++w) {
    SCOPED_TRACE(w);
    Canvas cv;
    cv.state.pen = Pen{PS_SOLID, w, 1};
    cv.raster().line({30, 5}, {30, 55});
    // Row 30 is far from both round ends, so it crosses only the body. Even widths must come out
    // exact too, though they cannot be centred on a pixel.
    int across = 0;
    for (int x = 0; x < 64; ++x) across += cv.at(x, 30) == 1;
    EXPECT_EQ(across, w);
    // A vertical and a horizontal stroke of the same width are transposes.
    Canvas h;
    h.state.pen = Pen{PS_SOLID, w, 1};
    h.raster().line({5, 30}, {55, 30});
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(cv.at(x, y), h.at(y, x)) << x << "," << y;
  }
}

TEST(Raster, WidePolylineJoinsAreRound) {
  Canvas cv;
  cv.state.pen = Pen{PS_SOLID, 7, 1};
  cv.state.rop2 = R2_XORPEN;
  std::vector<Point> pts = {{10, 40}, {30, 10}, {50, 40}};
  cv.raster().polyline(pts);
  // Each pixel once even where the strokes overlap at the joint.
  EXPECT_TRUE(cv.without(0).subtracted(cv.with(1)).empty());
  // Width 7 has a radius of 3 around the vertex at y = 10, so row 7 is the last one reached and
  // row 6 stays empty.
  EXPECT_EQ(cv.at(30, 10), 1u);
  EXPECT_EQ(cv.at(30, 7), 1u);  // the round join above the vertex
  EXPECT_EQ(cv.at(30, 6), 0u);
}

TEST(Raster, RectangleCoversLeftToRightMinusOneAndTheNullPenFillsOneLess) {
  struct Case {
    const char* name;
    Pen pen;
    Rect given;
    Rect outline;  // everything drawn
    Rect fill;     // the brush's part
  };
  // Right and bottom are exclusive. With width 5 the edge pixels 10 and 29 grow by 2 each way,
  // giving 8..31 outside and a fill of 13..26. Width 4 grows by 2 before and 1 after: 8..30
  // outside, 12..26 filled. PS_INSIDEFRAME keeps the given rectangle and takes its width inward,
  // so the fill starts at 10 + 5 = 15.
  const Case cases[] = {
      {"one pixel pen", Pen{PS_SOLID, 1, 1}, {10, 10, 20, 16}, {10, 10, 20, 16}, {11, 11, 19, 15}},
      {"swapped corners", Pen{PS_SOLID, 1, 1}, {20, 16, 10, 10}, {10, 10, 20, 16}, {11, 11, 19, 15}},
      {"null pen", Pen{PS_NULL, 1, 1}, {10, 10, 20, 16}, {10, 10, 19, 15}, {10, 10, 19, 15}},
      {"wide pen centred on the edge", Pen{PS_SOLID, 5, 1}, {10, 10, 30, 30}, {8, 8, 32, 32}, {13, 13, 27, 27}},
      {"even wide pen", Pen{PS_SOLID, 4, 1}, {10, 10, 30, 30}, {8, 8, 31, 31}, {12, 12, 27, 27}},
      {"inside frame", Pen{PS_INSIDEFRAME, 5, 1}, {10, 10, 30, 30}, {10, 10, 30, 30}, {15, 15, 25, 25}},
      {"inside frame of one pixel", Pen{PS_INSIDEFRAME, 1, 1}, {10, 10, 30, 30}, {10, 10, 30, 30}, {11, 11, 29, 29}},
      {"dashed", Pen{PS_DOT, 1, 1}, {10, 10, 40, 30}, {10, 10, 40, 30}, {11, 11, 39, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv;
    cv.state.pen = c.pen;
    cv.state.brush = Brush::solid(2);
    cv.state.bkMode = TRANSPARENT;
    cv.raster().rectangle(c.given);
    EXPECT_EQ(cv.without(0).bounds(), c.outline);
    EXPECT_EQ(cv.with(2), Region(c.fill));
    // A null pen leaves no pixels of value 1 and a dotted one leaves gaps, so only the unbroken
    // pens must cover the whole frame.
    if (c.pen.style != PS_NULL && c.pen.style != PS_DOT) {
      EXPECT_EQ(cv.with(1), Region(c.outline).subtracted(Region(c.fill)));
    }
  }
}

TEST(Raster, EllipseIsInscribedSymmetricAndTouchesAllSides) {
  // Includes boxes of one and two pixels and some only two pixels wide or high, where an ellipse
  // has hardly any room for its outline.
  const Rect rects[] = {{10, 10, 11, 11}, {10, 10, 12, 12}, {5, 5, 8, 12},  {3, 20, 60, 24},
                        {2, 2, 62, 62},  {7, 3, 9, 61},    {4, 9, 55, 40}, {0, 0, 64, 2}};
  for (const Rect& r : rects) {
    for (int width : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom << " pen "
                                        << width);
      Canvas cv;
      // PS_INSIDEFRAME keeps even the 3-pixel outline within r, so the bounds of the drawing must
      // be exactly r.
      cv.state.pen = Pen{PS_INSIDEFRAME, width, 1};
      cv.state.brush = Brush::solid(2);
      cv.state.rop2 = R2_XORPEN;
      cv.raster().ellipse(r);
      Region drawn = cv.without(0);
      EXPECT_EQ(drawn.bounds(), r);
      // Outline and inside never overlap: XOR would show 3.
      EXPECT_TRUE(cv.with(3).empty());
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          // Mirrors a pixel in the box. The 1 is there because right and bottom are exclusive: in
          // 10..12 pixel 10 pairs with 10 + 12 - 1 - 10 = 11.
          int mx = r.left + r.right - 1 - x, my = r.top + r.bottom - 1 - y;
          ASSERT_EQ(cv.at(x, y), cv.at(mx, y)) << x << "," << y;
          ASSERT_EQ(cv.at(x, y), cv.at(x, my)) << x << "," << y;
        }
      // Every row holds its pixels in one run.
      for (int y = r.top; y < r.bottom; ++y) EXPECT_EQ(drawn.row(y).size(), 1u);
    }
  }
}

TEST(Raster, CircleIsSymmetricUnderTransposition) {
  Canvas cv;
  cv.state.pen = Pen{PS_SOLID, 1, 1};
  cv.state.brush = Brush::solid(2);
  // The box is square and has the same limits in x and y, so swapping the coordinates maps it onto
  // itself.
  cv.raster().ellipse({5, 5, 46, 46});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(cv.at(x, y), cv.at(y, x));
  // The one-pixel outline is closed: the inside does not touch the outside.
  Region inside = cv.with(2);
  Region outside = cv.with(0);
  // Looks at the four direct neighbours only. Inside and outside may still touch at a corner,
  // which a four-way flood fill does not cross.
  inside.forEachRect([&](const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        EXPECT_FALSE(outside.contains(x + 1, y) || outside.contains(x - 1, y) || outside.contains(x, y + 1) ||
                     outside.contains(x, y - 1));
  });
}

TEST(Raster, PieRunsCounterClockwiseFromTheFirstRadial) {
  const Rect r{10, 10, 51, 51};  // centre 30.5
  struct Case {
    const char* name;
    Point start, end;
    Rect box;  // the bounding box of what is drawn
  };
  // The start and end points only give directions from the centre; they may lie off the ellipse.
  // With y growing downward, counter-clockwise on screen runs east, north, west, south: from west
  // to east the lower half is drawn, rows 30..50, and from east to west the upper half, rows
  // 10..30. The row and column of the centre, 30, belong to each part.
  const Case cases[] = {
      {"east to north: upper right quarter", {60, 30}, {30, 0}, {30, 10, 51, 31}},
      {"north to west: upper left quarter", {30, 0}, {0, 30}, {10, 10, 31, 31}},
      {"west to east: upper half", {0, 30}, {60, 30}, {10, 30, 51, 51}},
      {"east to west: lower half is wrong way", {60, 30}, {0, 30}, {10, 10, 51, 31}},
      {"equal radials: the whole ellipse", {60, 30}, {60, 30}, {10, 10, 51, 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas cv;
    cv.state.pen = Pen{PS_SOLID, 1, 1};
    cv.state.brush = Brush::solid(2);
    cv.state.rop2 = R2_XORPEN;
    cv.raster().pie(r, c.start, c.end);
    EXPECT_EQ(cv.without(0).bounds(), c.box);
    EXPECT_TRUE(cv.with(3).empty()) << "outline and inside overlap";
    EXPECT_FALSE(cv.with(2).empty());
  }
  // "west to east" runs through the bottom (counter-clockwise on the device).
  Canvas cv;
  cv.state.pen = Pen{PS_SOLID, 1, 1};
  cv.state.brush = Brush::solid(2);
  cv.raster().pie(r, {0, 30}, {60, 30});
  EXPECT_EQ(cv.at(30, 45), 2u);
  EXPECT_EQ(cv.at(30, 15), 0u);
}

TEST(Raster, WidePiesAndArcsStayInsideAnInsideFrame) {
  const Rect r{6, 8, 58, 50};
  for (int w : {2, 5, 8}) {
    SCOPED_TRACE(w);
    Canvas pie;
    pie.state.pen = Pen{PS_INSIDEFRAME, w, 1};
    pie.state.brush = Brush::solid(2);
    pie.state.rop2 = R2_XORPEN;
    pie.raster().pie(r, {0, 0}, {64, 64});
    // A pie's radii have width too, and neither they nor the curve may spill over the frame.
    EXPECT_TRUE(r.contains(pie.without(0).bounds()));
    EXPECT_TRUE(pie.with(3).empty()) << "outline and inside overlap";
    EXPECT_FALSE(pie.with(2).empty());
    Canvas arc;
    arc.state.pen = Pen{PS_INSIDEFRAME, w, 1};
    arc.raster().arc(r, {0, 0}, {64, 64});
    // With the same radials the arc has no pixel the pie's outline lacks; the pie adds the two
    // radii.
    EXPECT_TRUE(arc.with(1).subtracted(pie.with(1)).empty());
  }
}

TEST(Raster, DottedEllipseDashesItsOutlineWhateverTheClip) {
  const Rect r{4, 4, 60, 44};
  Canvas solid;
  // The unbroken outline is the reference for where dots and gaps may fall.
  solid.state.pen = Pen{PS_SOLID, 1, 1};
  solid.state.brush = Brush::hollow();
  solid.raster().ellipse(r);
  Canvas dotted;
  dotted.state.pen = Pen{PS_DOT, 1, 1};
  dotted.state.brush = Brush::hollow();
  dotted.state.bkMode = OPAQUE;
  dotted.state.bkValue = 2;
  dotted.raster().ellipse(r);
  // Every outline pixel is a dot or a gap, about half each.
  EXPECT_EQ(dotted.without(0), solid.with(1));
  size_t on = 0, off = 0;
  dotted.with(1).forEachRect([&](const Rect& x) { on += size_t(x.width() * x.height()); });
  dotted.with(2).forEachRect([&](const Rect& x) { off += size_t(x.width() * x.height()); });
  // PS_DOT is 3 on and 3 off, so the two counts should be close; each must exceed 80 percent of
  // the other.
  EXPECT_GT(on, off * 8 / 10);
  EXPECT_GT(off, on * 8 / 10);
  // XOR twice (the dotted rubber outline) removes it again.
  Canvas x(64, 64, 8, 0x40);
  x.state.pen = Pen{PS_DOT, 1, 0xFF};
  x.state.brush = Brush::hollow();
  x.state.rop2 = R2_XORPEN;
  x.state.bkMode = TRANSPARENT;
  x.raster().ellipse(r);
  EXPECT_FALSE(x.without(0x40).empty());
  x.raster().ellipse(r);
  EXPECT_TRUE(x.without(0x40).empty());
  // A clip does not move the dots.
  Canvas clipped;
  // Same pen and gap colours as the dotted canvas, but rows 0..19 are clipped away. The dash
  // position must still count the hidden pixels, or the visible dots would shift.
  clipped.state = dotted.state;
  clipped.setClip(Region(Rect{0, 20, 64, 64}));
  clipped.raster().ellipse(r);
  for (int y = 20; y < 64; ++y)
    for (int xx = 0; xx < 64; ++xx) ASSERT_EQ(clipped.at(xx, y), dotted.at(xx, y));
}

TEST(Raster, ArcIsPartOfTheEllipseOutline) {
  const Rect r{4, 6, 58, 50};
  Canvas full;
  full.state.pen = Pen{PS_SOLID, 1, 1};
  full.state.brush = Brush::hollow();
  full.raster().ellipse(r);
  Canvas arc;
  arc.state.pen = Pen{PS_SOLID, 1, 1};
  arc.raster().arc(r, {60, 0}, {0, 0});  // the upper part, from upper right to upper left
  Region a = arc.with(1);
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a.subtracted(full.with(1)).empty());
  // The centre of the box is at (6 + 50) / 2 = 28, so an arc over the top stays above that row.
  EXPECT_LT(a.bounds().bottom, 28);
  EXPECT_EQ(a.bounds().top, 6);
  Canvas whole;
  whole.state.pen = Pen{PS_SOLID, 1, 1};
  // Equal start and end points give the whole outline, not an empty arc.
  whole.raster().arc(r, {0, 3}, {0, 3});
  EXPECT_EQ(whole.with(1), full.with(1));
}

TEST(Raster, PolygonFillsByCentresAndDrawsTheOutlineLast) {
  std::vector<Point> pts = {{5, 5}, {50, 12}, {30, 55}, {8, 40}};
  Canvas fill;
  fill.state.pen = Pen{PS_NULL, 1, 0};
  fill.state.brush = Brush::solid(2);
  fill.raster().polygon(pts);
  // Without a pen the fill is exactly the region built from the same points, so the two must
  // follow the same rule for edge pixels.
  EXPECT_EQ(fill.with(2), Region::fromPolygon(pts, ALTERNATE));

  Canvas both;
  both.state.pen = Pen{PS_SOLID, 1, 1};
  both.state.brush = Brush::solid(2);
  both.raster().polygon(pts);
  // The index wraps round because polygon() closes the figure itself. Each outline pixel must be 1
  // even where the fill also reaches, so the pen has to come after the brush.
  for (size_t i = 0; i < pts.size(); ++i)
    for (Point p : walk(pts[i], pts[(i + 1) % pts.size()])) EXPECT_EQ(both.at(p.x, p.y), 1u);
}

TEST(Raster, PolygonFillModeComesFromTheState) {
  // A five-pointed star drawn in one stroke winds twice round its middle. ALTERNATE counts that as
  // outside and leaves (32, 32) empty; WINDING fills it.
  std::vector<Point> star = {{32, 0}, {52, 60}, {2, 22}, {62, 22}, {12, 60}};
  for (int mode : {ALTERNATE, WINDING}) {
    Canvas cv;
    cv.state.pen = Pen{PS_NULL, 1, 0};
    cv.state.brush = Brush::solid(2);
    cv.state.polyFillMode = mode;
    cv.raster().polygon(star);
    EXPECT_EQ(cv.at(32, 32), mode == WINDING ? 2u : 0u);
  }
}

TEST(Raster, PixelsOutsideTheClipAreNeitherReadNorWritten) {
  Canvas cv(32, 32, 8, 5);
  cv.setClip(Region(Rect{0, 0, 32, 32}).subtracted(Region(Rect{10, 10, 20, 20})));
  // raster() picks up the clip at the time of the call, so setClip() has to come first.
  Rasterizer r = cv.raster();
  EXPECT_TRUE(r.setPixel(3, 3, 7));
  EXPECT_EQ(r.getPixel(3, 3), 7u);
  EXPECT_FALSE(r.setPixel(12, 12, 7));
  EXPECT_EQ(r.getPixel(12, 12), std::nullopt);
  EXPECT_EQ(r.getPixel(-1, 0), std::nullopt);
  EXPECT_EQ(r.getPixel(32, 0), std::nullopt);
  EXPECT_FALSE(r.setPixel(40, 4, 7));
  cv.state.brush = Brush::solid(1);
  cv.raster().fillRect({0, 0, 32, 32}, Brush::solid(1));
  // The fill covers everything but the hole in the clip, including the 7 set at (3, 3), so only
  // the hole still holds 5.
  EXPECT_EQ(cv.with(5), Region(Rect{10, 10, 20, 20}));
}

TEST(Raster, FloodFillStopsAtTheBorderColour) {
  Canvas cv(40, 40, 8, 0);
  cv.state.pen = Pen{PS_SOLID, 1, 9};
  cv.state.brush = Brush::hollow();
  cv.raster().ellipse({5, 5, 35, 30});
  cv.state.brush = Brush::solid(4);
  EXPECT_TRUE(cv.raster().floodFill({20, 17}, 9));
  // Exactly the pixels inside the outline.
  Canvas ref(40, 40, 8, 0);
  // The reference draws the same ellipse with a brush, so the flood must reach exactly what the
  // brush fills.
  ref.state.pen = Pen{PS_SOLID, 1, 9};
  ref.state.brush = Brush::solid(4);
  ref.raster().ellipse({5, 5, 35, 30});
  EXPECT_EQ(cv.with(4), ref.with(4));
  EXPECT_EQ(cv.at(1, 1), 0u);
  // A start on the border or outside the clip fails.
  EXPECT_FALSE(cv.raster().floodFill({5, 17}, 9));
  cv.setClip(Region(Rect{0, 0, 10, 10}));
  EXPECT_FALSE(cv.raster().floodFill({20, 20}, 9));
}

TEST(Raster, FloodFillStaysInsideTheClipAndEndsWithAPatternBrush) {
  Canvas cv(1024, 768, 8, 0);
  cv.setClip(Region(Rect{0, 0, 1024, 768}).subtracted(Region(Rect{100, 100, 200, 200})));
  // A pattern brush that still leaves pixels unlike the border must not loop.
  Brush::Tile tile{};
  // Two thirds of the tile paint 0, the value the canvas already has. Such a pixel looks untouched
  // after it is filled, so the fill must remember where it has been and cannot go by colour.
  for (size_t i = 0; i < tile.size(); ++i) tile[i] = (i % 3) ? 0 : 6;
  cv.state.brush = Brush::pattern(tile);
  EXPECT_TRUE(cv.raster().floodFill({500, 400}, 255));
  // The hole in the clip stays as it was, while the fill flows round it to the edges of the
  // canvas.
  EXPECT_EQ(cv.at(150, 150), 0u);
  EXPECT_EQ(cv.with(6).bounds(), (Rect{0, 0, 1024, 768}));
  // Diagonal neighbours do not connect.
  Canvas d(8, 8, 8, 0);
  // A diagonal of border pixels from (0, 7) to (7, 0) that touch only at their corners. The fill
  // from (0, 0) must stay on its side: (6, 0) is filled and (7, 7) is not.
  for (int i = 0; i < 8; ++i) d.surface.setPixel(i, 7 - i, 9);
  d.state.brush = Brush::solid(3);
  EXPECT_TRUE(d.raster().floodFill({0, 0}, 9));
  EXPECT_EQ(d.at(7, 7), 0u);
  EXPECT_EQ(d.at(6, 0), 3u);
}

TEST(Raster, RectangleHelpers) {
  Canvas cv(16, 16, 8, 0);
  Rasterizer r = cv.raster();
  r.fillRect({2, 2, 10, 6}, Brush::solid(3));
  EXPECT_EQ(cv.with(3), Region(Rect{2, 2, 10, 6}));
  r.frameRect({1, 8, 7, 12}, Brush::solid(4));
  // The frame is one pixel thick, so the inner rectangle is smaller by one on each side.
  EXPECT_EQ(cv.with(4), Region(Rect{1, 8, 7, 12}).subtracted(Region(Rect{2, 9, 6, 11})));
  // Inverts all 8 bits: 0 becomes 255. Row 2 of the rectangle filled above is also covered, so its
  // 3 becomes 252.
  r.invertRect({0, 0, 16, 3});
  EXPECT_EQ(cv.at(0, 0), 255u);
  EXPECT_EQ(cv.at(3, 2), 255u - 3);
}

TEST(Raster, FocusRectInvertsEveryOtherFramePixelAndUndoesItself) {
  Canvas cv(16, 16, 8, 0x0F);
  cv.raster().drawFocusRect({2, 3, 12, 9});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The frame is the outer rectangle less one pixel on each side. Which of its pixels are
      // inverted depends on canvas coordinates, not on the corner: (2, 3) has an odd sum and is
      // left alone, (3, 3) is inverted.
      bool frame = Rect{2, 3, 12, 9}.contains(Point{x, y}) && !Rect{3, 4, 11, 8}.contains(Point{x, y});
      EXPECT_EQ(cv.at(x, y), frame && (x + y) % 2 == 0 ? 0xF0u : 0x0Fu) << x << "," << y;
    }
  cv.raster().drawFocusRect({2, 3, 12, 9});
  EXPECT_EQ(cv.with(0x0F), Region(Rect{0, 0, 16, 16}));
}

TEST(Raster, PatternsAlignToTheBrushOrigin) {
  for (Point org : {Point{0, 0}, Point{3, 5}, Point{-2, 9}}) {
    SCOPED_TRACE(::testing::Message() << org.x << "," << org.y);
    Canvas cv(24, 24, 8, 0);
    cv.state.brushOrg = org;
    cv.state.brush = Brush::hatch(HS_FDIAGONAL, 1, 2, true);
    cv.raster().fillRegion(Region(Rect{0, 0, 24, 24}));
    // The pattern repeats every 8 pixels, and & 7 also works left of the origin: for x = 0 and an
    // origin of 3, -3 & 7 is 5.
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(cv.at(x, y), ((x - org.x) & 7) == ((y - org.y) & 7) ? 1u : 2u) << x << "," << y;
  }
}

TEST(Raster, HatchesHaveTheirShapesAndTransparentGaps) {
  const int styles[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  // Says whether a pixel of the 8 by 8 cell belongs to the hatch line. The straight lines lie on
  // the last row and column, 7, not on 0.
  auto line = [](int s, int x, int y) {
    switch (s) {
      case HS_HORIZONTAL: return y == 7;
      case HS_VERTICAL: return x == 7;
      case HS_FDIAGONAL: return x == y;
      case HS_BDIAGONAL: return x + y == 7;
      case HS_CROSS: return x == 7 || y == 7;
      default: return x == y || x + y == 7;
    }
  };
  for (int s : styles) {
    Canvas cv(8, 8, 8, 5);
    // The final false makes the gaps transparent, so they show the canvas's 5 and not the 2 given
    // as background.
    cv.state.brush = Brush::hatch(s, 1, 2, false);
    cv.raster().fillRegion(Region(Rect{0, 0, 8, 8}));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(cv.at(x, y), line(s, x, y) ? 1u : 5u) << s << ": " << x << "," << y;
  }
  // Rising right: the line climbs as x grows.
  Canvas up(8, 8, 8, 0);
  up.state.brush = Brush::hatch(HS_BDIAGONAL, 1, 0, false);
  up.raster().fillRegion(Region(Rect{0, 0, 8, 8}));
  EXPECT_EQ(up.at(0, 7), 1u);
  EXPECT_EQ(up.at(7, 0), 1u);
}

TEST(Raster, MonoPatternDrawsZeroBitsInTextColourAndOnesInBackground) {
  std::array<uint8_t, 8> rows = {0xF0, 0x0F, 0, 0xFF, 0x80, 1, 0xAA, 0x55};
  // The highest bit is the leftmost pixel. Row 0 is 0xF0, so x = 0..3 have one bits and give 3,
  // and x = 4..7 have zero bits and give 7.
  Brush b = Brush::monoPattern(rows, 7, 3);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.at(x, y, Point{}), (rows[size_t(y)] >> (7 - x)) & 1 ? 3u : 7u);
}

TEST(Raster, FiguresWorkOnEveryDepth) {
  for (int bpp : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bpp);
    Canvas cv(40, 40, bpp, 0);
    // All the bits a pixel has at this depth: 1 at one bit per pixel, 255 at eight.
    uint32_t white = cv.surface.valueMask();
    cv.state.pen = Pen{PS_SOLID, 1, white};
    cv.state.brush = Brush::solid(white);
    cv.raster().ellipse({3, 3, 37, 30});
    Canvas ref(40, 40, 8, 0);
    ref.state.pen = Pen{PS_SOLID, 1, 1};
    ref.state.brush = Brush::solid(1);
    ref.raster().ellipse({3, 3, 37, 30});
    // The shape must not depend on the depth, so each one is compared with the same figure at 8
    // bits.
    EXPECT_EQ(cv.with(white), ref.with(1));
    // R2_NOT turns white back to black within the depth's bits.
    cv.state.rop2 = R2_NOT;
    // Draws the same pixels again. A NOT that set bits beyond the depth, or went over a pixel
    // twice, would leave something other than 0.
    cv.raster().ellipse({3, 3, 37, 30});
    EXPECT_TRUE(cv.without(0).empty());
  }
}

}  // namespace
}  // namespace w16::gdi
