// What a user sees of the plot drawing, matched with reviewed pictures:
// lines and solids on a page, markers of every shape and fill, box plots
// across a break and lying down, and clipped lines, cut bars and error bars
// on a broken axis pair.
#include <cstring>
#include <functional>
#include <vector>

#include "plot_fixture.h"

namespace {

// Draws line, solid and symbol objects and the stages of plot drawing on the fixture's canvas, and
// compares each finished canvas with one reference picture. A test first builds its objects
// through handles, then has the canvas painted, by ShowPage or by a step given to ShowDrawing, and
// calls Matches last. Steps that call a drawing stage directly must prepare what it works on:
// locked records, mapped coordinates, draw objects and a chosen pen. They must also undo this
// before they end, because the fixture wants no pen, brush or font left chosen and counts the live
// GDI objects in TearDown.
constexpr COLORREF kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0), kGrey = RGB(192, 192, 192), kYellow = RGB(255, 255, 0);
// RGB() leaves the top byte zero, so this value cannot equal a colour made with it. AddSolid tests
// for it and does not pass it on as a fill colour.
constexpr COLORREF kClear = 0xFF000000;

class PlotPictures : public PlotFixture {
 protected:
  // Creates an object and adds it to the page before its attributes are set. The checks are EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value, so a failed creation
  // is reported and the test runs on.
  HGLOBAL Child(WORD type) {
    HGLOBAL h = GPCreateTypedObject(Page(), type, HGLOBAL(), 0);
    EXPECT_TRUE(h);
    EXPECT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_ADDCHILD, GPVALUE(GPWord(h))), 0);
    return h;
  }
  // Only attribute 0x608 takes endStyle; 0x607 stays 1 for each line, so the pictures vary one end
  // alone. The end points are handed over by address, and the parameters live until the calls
  // return.
  HGLOBAL AddLine(POINT16 from, POINT16 to, WORD endStyle, WORD style = 2, WORD width = 0,
                  COLORREF colour = kBlack) {
    HGLOBAL line = Child(GPOT_LINE);
    Set(line, 0x60B, reinterpret_cast<GPVALUE>(&from));
    Set(line, 0x60C, reinterpret_cast<GPVALUE>(&to));
    Set(line, 0x602, style);
    Set(line, 0x601, width);
    Set(line, 0x606, colour);
    Set(line, 0x607, 1);
    Set(line, 0x608, endStyle);
    // Comes after all the setters, so that validation sees the final ends, style and width.
    Set(line, SOA_VALIDATE, 0);
    return line;
  }
  HGLOBAL AddSolid(RECT16 extent, WORD shape, WORD pattern, COLORREF fill, COLORREF frame) {
    HGLOBAL solid = Child(GPOT_SOLID);
    Set(solid, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    Set(solid, SOA_SHAPE, shape);
    Set(solid, 0x807, 2);
    Set(solid, 0x801, pattern);
    // A Clear fill is chosen by this attribute alone: 1 for kClear, 2 for a colour. The fill
    // colour is then left as it was, since kClear is only a marker.
    Set(solid, 0x808, fill == kClear ? 1 : 2);
    if (fill != kClear) Set(solid, 0x803, fill);
    Set(solid, 0x809, 2);
    Set(solid, 0x805, frame);
    Set(solid, 0x80E, 20);
    return solid;
  }
  // The graph's extent framed in black.
  static void Outline(GPDrawContext FAR* c, HGLOBAL graph) {
    RECT16 e{};
    Get(graph, SOA_EXTENT, &e);
    // The hollow stock brush keeps what lies inside the frame visible. Both earlier objects are
    // chosen again below, as ShowDrawing demands, and stock objects need no deleting.
    HBRUSH brush = GPSelectBrush(c, HBRUSH(GetStockObject(NULL_BRUSH)));
    HPEN pen = GPSelectPen(c, HPEN(GetStockObject(BLACK_PEN)));
    GPRectangle(c, e.left, e.top, e.right, e.bottom);
    GPSelectPen(c, pen);
    GPSelectBrush(c, brush);
  }
};

TEST_F(PlotPictures, LinesAndSolidsOnAPage) {
  // Rows of each end style, each pointing right, left, up and down.
  HGLOBAL outlined{};
  for (WORD style = 1; style <= 4; ++style) {
    // Rows lie 420 units apart at 1250, 830, 410 and -10. The upright lines reach 170 to each
    // side, so style 1 ends at 1080 and style 2 starts at 1000, which leaves 80 units between
    // rows.
    const short y = short(1250 - (style - 1) * 420);
    AddLine({-1950, y}, {-1600, y}, style);
    AddLine({-950, y}, {-1300, y}, style);
    HGLOBAL up = AddLine({-750, short(y - 170)}, {-750, short(y + 170)}, style);
    AddLine({-350, short(y + 170)}, {-350, short(y - 170)}, style);
    // Kept because this line's record is borrowed for the editing outline after the page has been
    // shown.
    if (style == 2) outlined = up;
  }
  AddLine({-1950, -500}, {-350, -500}, 1, 4, 0, kBlue);    // dashed
  AddLine({-1950, -800}, {-350, -800}, 3, 2, 60, kRed);    // wide, with a range end
  AddLine({-1950, -1150}, {-350, -1350}, 4, 2, 0, kGreen);  // sloped, bullet end
  // Solids: a rectangle, an ellipse, each pattern and a Clear fill.
  AddSolid({0, 1400, 900, 700}, GPSHAPE_RECT, 1, kYellow, kBlack);
  AddSolid({1050, 1400, 1950, 700}, GPSHAPE_ELLIPSE, 1, kGrey, kBlue);
  for (WORD pattern = 1; pattern <= 8; ++pattern) {
    // Four squares to a row: pattern 6 gives x = (5 % 4) * 500 = 500 and y = -100, so it covers
    // 500..900 by -550..-100.
    const short x = short(((pattern - 1) % 4) * 500), y = short(pattern <= 4 ? 500 : -100);
    AddSolid({x, y, short(x + 400), short(y - 450)}, GPSHAPE_RECT, pattern, kGrey, kRed);
  }
  AddSolid({0, -700, 1950, -1400}, GPSHAPE_ELLIPSE, 1, kClear, kGreen);
  // Runs through the ellipse's middle, y = (-700 - 1400) / 2 = -1050, and sticks out 100 units at
  // either side.
  AddLine({-100, -1050}, {2050, -1050}, 2);  // seen through the Clear fill
  EXPECT_EQ(ShowPage(), 0);

  // One line's editing outline, drawn on the window as while it is dragged
  // over the yellow rectangle.
  const POINT16 from{100, 800}, to{800, 1300};
  // The ends are changed only after ShowPage and no repaint follows, so the picture keeps the line
  // in its row and shows the outline at the new place.
  Set(outlined, 0x60B, reinterpret_cast<GPVALUE>(&from));
  Set(outlined, 0x60C, reinterpret_cast<GPVALUE>(&to));
  HWND w = Canvas();
  HDC hdc = GetDC(w);
  RECT client;
  GetClientRect(w, &client);
  const POINT16 scroll{0, 0};
  // The DC comes from GetDC and not from the fixture's painting, so it needs the page mapping set
  // here. Zoom 10 and no scroll are the canvas's own mapping; with other values the outline would
  // miss the yellow rectangle.
  GPSetPageMapping(hdc, &client, &scroll, 10, Page());
  GPDrawContext FAR* c = GPCreateDrawContext(hdc, HDC());
  {
    GPObjectLock rec(outlined);
    GPDrawLineXorOutline(c, rec.get());
  }
  // The context draws through hdc, so it goes before the DC is released.
  GPDestroyDrawContext(c);
  ReleaseDC(w, hdc);
  // The fixture takes its picture of the canvas on first use after a show and keeps it. A PixelAt
  // or Matches before the outline was drawn would therefore leave the outline out of this
  // comparison.
  EXPECT_TRUE(Matches("line_objects.png"));
}

TEST_F(PlotPictures, MarkersOfEveryShapeAndFill) {
  // Not made with Child, so it does not become a child of the page and the test deletes it itself
  // at the end.
  HGLOBAL symbol = GPCreateTypedObject(Page(), GPOT_SYMBOL, HGLOBAL(), 0);
  ASSERT_TRUE(symbol);
  struct Marker {
    WORD shape, size;
    DWORD fill;
    COLORREF inside, edge;
    POINT16 at;
  };
  std::vector<Marker> markers;
  const DWORD fills[4] = {0, 0x200, 0x400, 0x800};
  // Shapes run across, fills down, and each pair holds size 150 and then 300. Shape 3 with the
  // third fill at the larger size lands at x = -1800 + 2 * 560 + 260 = -420, y = 1200 - 2 * 600 =
  // 0.
  for (WORD shape = 1; shape <= 7; ++shape)
    for (int f = 0; f < 4; ++f)
      for (int s = 0; s < 2; ++s)
        markers.push_back({shape, WORD(s ? 300 : 150), fills[f], kRed, kBlue,
                           {short(-1800 + (shape - 1) * 560 + s * 260), short(1200 - f * 600)}});
  markers.push_back({3, 300, 0x200, kGreen, kGreen, {0, -1250}});  // fill and edge alike
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (const Marker& m : markers) {
      Set(symbol, 0x702, m.shape);
      Set(symbol, 0x701, m.size);
      Set(symbol, 0x707, m.fill);
      Set(symbol, 0x70A, m.inside);
      Set(symbol, 0x708, m.edge);
      Set(symbol, 0x709, 10);
      // One symbol object serves all the markers, so its draw objects are made anew after each
      // change of attributes and freed after each drawing. Making them earlier would draw with the
      // previous marker's looks.
      Set(symbol, SOA_SETCURVE, 0);
      Set(symbol, SOA_MAKEDRAWOBJECTS, 0);
      {
        GPObjectLock rec(symbol);
        GPDrawSymbol(c, rec.as<GPSymbolRecord>(), m.at.x, m.at.y);
      }
      Set(symbol, SOA_FREEDRAWOBJECTS, 0);
    }
  });
  EXPECT_TRUE(Matches("symbols.png"));
  GPDELETEOBJECTDIRECT(symbol);
}

TEST_F(PlotPictures, BoxPlotsAcrossABreakAndLyingDown) {
  // Column 0: positions 1..3. Columns 1..3: three samples, the second
  // reaching across the break from 25 to 35, the first with a far outlier.
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 20; ++i) {
    const long double v = i;
    // Column 1 climbs from 4 to 18.4 and then jumps to 4 + 15.2 + 30 = 49.2, just inside the first
    // plot's 50 but beyond the 45 of the other two. Column 2 runs from 18 to 40.8, and column 3
    // stays within 8..17.
    rows.push_back({i < 3 ? v + 1 : kNoCell, 4 + v * 0.8L + (i == 19 ? 30 : 0), 18 + v * 1.2L,
                    8 + (i % 7) * 1.5L});
  }
  Cells(rows);
  struct Box {
    RECT16 extent;
    WORD format, percentiles, meanLine;
    PlotAxisSpec values;
    int tuples;
  };
  const Box boxes[] = {
      {{-1950, 1400, -250, -1400}, 5, 0, 1, {.minimum = 0, .maximum = 50, .breakFrom = 25, .breakTo = 35}, 3},
      {{100, 1400, 1950, 150}, 5, 1, 0, {.minimum = 0, .maximum = 45}, 3},
      {{100, -150, 1950, -1400}, 4, 0, 1, {.minimum = 0, .maximum = 45}, 2},
  };
  std::vector<std::pair<HGLOBAL, HGLOBAL>> plots;
  for (const Box& b : boxes) {
    HGLOBAL graph = Graph2D(b.extent, 4);
    HGLOBAL plot = FirstPlot(graph);
    ASSERT_TRUE(plot);
    Set(plot, 0x340, b.format);
    // Format 4 lies down: the value axis is X, so the axis specs, the tuple's columns and the
    // region given a fixed index all swap dimensions together. Changing one of these alone would
    // plot positions as samples.
    const bool horizontal = b.format == 4;
    const PlotAxisSpec position{.minimum = 0, .maximum = 4};
    SetAxis(graph, AxisOf(plot, 0), horizontal ? b.values : position);
    SetAxis(graph, AxisOf(plot, 1), horizontal ? position : b.values);
    Set(plot, 0x33D, b.meanLine);
    Set(plot, 0x33E, b.percentiles);
    Set(plot, 0x33F, 150);
    // The first element names the pair type, from which the type of the whole list is deduced;
    // bare braces alone would give the compiler nothing to go by. Many of these ids are the ones
    // set on single lines, solids and symbols above, here given to the plot.
    for (auto [id, v] : {std::pair<WORD, GPVALUE>{0x801, 1}, {0x807, 2}, {0x808, 3}, {0x809, 2},
                         {0x803, kRed}, {0x805, kBlack}, {0x702, 2}, {0x701, 100}, {0x704, 2},
                         {0x70D, 2}, {0x70E, 2}, {0x70A, kBlack}, {0x708, kBlack},
                         {0x707, GPSYMBOL_SOLIDFILL}, {0x602, 4}, {0x613, 2}, {0x606, kBlue}})
      Set(plot, id, v);
    for (int t = 0; t < b.tuples; ++t) {
      HGLOBAL tuple = horizontal ? BindTuple(plot, {.x = short(t + 1), .y = 0})
                                 : BindTuple(plot, {.x = 0, .y = short(t + 1)});
      GPObjectLock rec(tuple);
      // Set on the region that reads column 0, whose row t holds t + 1: the third tuple has t = 2,
      // and that row holds position 3.
      rec.as<GPTupleRecord>()->sets[0].regions[horizontal ? 1 : 0].fixedIndex = WORD(t);
    }
    plots.push_back({graph, plot});
  }
  ShowDrawing([&](GPDrawContext FAR* c) {
    for (auto [graph, plot] : plots) {
      Outline(c, graph);
      GPObjectLock page(Page()), g(graph), p(plot);
      EXPECT_EQ(GPRenderBoxPlot(c, Canvas(), page.as<GPPageRecord>(), g.as<GPGraphRecord>(),
                                p.as<GPPlotRecord>()),
                0);
    }
  });
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  EXPECT_TRUE(Matches("box_plots.png"));
}

TEST_F(PlotPictures, ClippedLinesCutBarsAndErrorBars) {
  // Column 0, 1: X and Y of the points; 2, 3: their X and Y errors.
  Cells({{0.5, 0.5, 0.6, 0.7}, {2, 3, 0.4, 0.8}, {4.5, 6, 0.5, 0.5}, {6, 9.5, 0.4, 1.5},
         {7.5, 5.5, 0.5, 0.6}, {9, 1, 0.6, 0.9}});
  HGLOBAL graph = Graph2D({-1950, 1400, 300, -1400});
  HGLOBAL plot = FirstPlot(graph);
  SetAxis(graph, AxisOf(plot, 0), {.minimum = 0, .maximum = 10, .breakFrom = 5, .breakTo = 6, .breakGap = 250});
  SetAxis(graph, AxisOf(plot, 1), {.minimum = 0, .maximum = 10, .breakFrom = 4, .breakTo = 5, .breakGap = 250});
  BindTuple(plot, {.x = 0, .y = 1, .xError = 2, .yError = 3});
  for (auto [id, v] : {std::pair<WORD, GPVALUE>{0x801, 1}, {0x807, 2}, {0x808, 2}, {0x809, 2},
                       {0x803, kYellow}, {0x805, kBlack}, {0x80E, 20}})
    Set(plot, id, v);
  // A second graph with a log Y axis for bars in scale space and in data
  // space side by side.
  HGLOBAL logGraph = Graph2D({500, 1400, 1950, -1400});
  HGLOBAL logPlot = FirstPlot(logGraph);
  SetAxis(logGraph, AxisOf(logPlot, 0), {.minimum = 0, .maximum = 3});
  SetAxis(logGraph, AxisOf(logPlot, 1), {.scaleType = 2, .minimum = 1, .maximum = 1000});
  // Starting at column 4 leaves columns 0 to 3, which the first graph's tuple reads, untouched.
  Cells({{1, 100, 0, 0.5}, {2, 100, 0, 50}}, 4);
  BindTuple(logPlot, {.x = 4, .y = 5, .xError = 6, .yError = 7});

  // The points of the first graph with their errors, each point's bars in
  // another direction.
  const long double xs[] = {0.5, 2, 4.5, 6, 7.5, 9, 11}, ys[] = {0.5, 3, 6, 9.5, 5.5, 1, -2};
  const DWORD directions[] = {0x18, 0x8, 0x10, 0x18, 0x8 | 0x4, 0x10 | 0x4, 0x18};
  ShowDrawing([&](GPDrawContext FAR* c) {
    Outline(c, graph);
    Outline(c, logGraph);
    {
      GPObjectLock g(graph), p(plot);
      auto* pr = p.as<GPPlotRecord>();
      ASSERT_EQ(GPLockPlotAxes(pr), 0);
      // Both axis pointers are taken after GPLockPlotAxes and used only until GPUnlockPlotAxes.
      auto* x = static_cast<GPAxisRecord*>(pr->clips[0].lockedAxis);
      auto* y = static_cast<GPAxisRecord*>(pr->clips[1].lockedAxis);
      // Maps a value and stores value, range answer and coordinate together, so the three cannot
      // disagree. It takes any clip record, which lets the bars use local ones and leave the
      // plot's alone.
      auto first = [&](GPClipRecord& clip, const GPAxisRecord* axis, long double v) {
        clip.firstValue = QZRealFromLongDouble(v);
        clip.firstRange = GPMapValueToAxis(axis, &clip.firstValue, &clip.firstCoordinate, 0);
      };
      auto second = [&](GPClipRecord& clip, const GPAxisRecord* axis, long double v) {
        clip.secondValue = QZRealFromLongDouble(v);
        clip.secondRange = GPMapValueToAxis(axis, &clip.secondValue, &clip.secondCoordinate, 0);
      };
      // Bars across both gaps, cut with their sides open, under the line.
      GPObjectLock solid(GPHandle(pr->solid));
      // GPDrawClippedRect is handed this solid, so its draw objects are made before the loop and
      // freed after it.
      Set(GPHandle(pr->solid), SOA_SETCURVE, 0);
      Set(GPHandle(pr->solid), SOA_MAKEDRAWOBJECTS, 0);
      RECT16 xGap, yGap, clip = g.as<GPGraphRecord>()->header.rcExtent;
      GPPlotBreakExclusions(pr, g.as<GPGraphRecord>(), &xGap, &yGap);
      // Left, right and top in data units. The first bar crosses the Y break 4..5, the second
      // stays below it, and the third starts inside the X break 5..6 and rises to 12, past the
      // maximum of 10.
      const long double bars[][3] = {{3, 4.6, 7}, {8, 8.5, 3}, {5.5, 6.5, 12}};
      for (const auto& b : bars) {
        GPClipRecord l{}, r{}, top{};
        first(l, x, b[0]);
        first(r, x, b[1]);
        first(top, y, b[2]);
        short base = 0;
        const QZREAL zero = QZRealFromLongDouble(0);
        GPMapValueToAxis(y, &zero, &base, 0);
        const RECT16 rect{l.firstCoordinate, top.firstCoordinate, r.firstCoordinate, base};
        GPDrawClippedRect(0, &clip, &xGap, &yGap, &rect, solid.as<GPSolidRecord>(), c);
      }
      Set(GPHandle(pr->solid), SOA_FREEDRAWOBJECTS, 0);
      // The polyline, clipped to the axes and their breaks.
      HPEN before = GPSetSolidLinePen(c, 0, kBlue, nullptr);
      for (size_t i = 0; i + 1 < std::size(xs); ++i) {
        first(pr->clips[0], x, xs[i]);
        second(pr->clips[0], x, xs[i + 1]);
        first(pr->clips[1], y, ys[i]);
        second(pr->clips[1], y, ys[i + 1]);
        GPClipSegment(c, &pr->clips[0], &pr->clips[1]);
      }
      // Choosing the earlier pen hands back the blue one, which can then be deleted; GDI does not
      // delete a pen that is still selected in a DC.
      DeleteObject(GPSelectPen(c, before));
      // Error bars of each direction; the last point's reach past the axis
      // end and are cut there without a cap.
      before = GPSetSolidLinePen(c, 0, kRed, nullptr);
      pr->dimensionExtents[0] = pr->dimensionExtents[1] = 120;
      for (size_t i = 0; i < 6; ++i) {
        pr->dimensionFlags[0] = pr->dimensionFlags[1] = directions[i];
        first(pr->clips[0], x, xs[i]);
        first(pr->clips[1], y, ys[i]);
        // A point for which the mapping answers 0 on either axis gets no bars.
        if (pr->clips[0].firstRange == 0 || pr->clips[1].firstRange == 0) continue;
        GPDrawErrorBars(c, pr, pr->clips[0].firstCoordinate, pr->clips[1].firstCoordinate, DWORD(i));
      }
      // The flags live in the plot's own record and would outlast this step, so they are cleared
      // once the bars are drawn.
      pr->dimensionFlags[0] = pr->dimensionFlags[1] = 0;
      DeleteObject(GPSelectPen(c, before));
      GPUnlockPlotAxes(pr);
    }
    {
      // On the log axis: 100 ± 0.5 decades in scale space, 100 ± 50 in data.
      GPObjectLock p(logPlot);
      auto* pr = p.as<GPPlotRecord>();
      ASSERT_EQ(GPLockPlotAxes(pr), 0);
      HPEN before = GPSetSolidLinePen(c, 0, kGreen, nullptr);
      pr->dimensionExtents[1] = 200;
      for (DWORD i = 0; i < 2; ++i) {
        // The first point's error of 0.5 with 0x20 set spans 10^1.5 to 10^2.5, about 32 to 316.
        // The second's 50 without it spans 50 to 150, so the two bars differ in length and in
        // symmetry on the log axis.
        pr->dimensionFlags[1] = i == 0 ? 0x18 | 0x20 : 0x18;
        GPClipRecord& cx = pr->clips[0];
        GPClipRecord& cy = pr->clips[1];
        cx.firstValue = QZRealFromLongDouble(i + 1.0L);
        cx.firstRange = GPMapValueToAxis(static_cast<GPAxisRecord*>(cx.lockedAxis), &cx.firstValue,
                                         &cx.firstCoordinate, 0);
        cy.firstValue = QZRealFromLongDouble(100);
        cy.firstRange = GPMapValueToAxis(static_cast<GPAxisRecord*>(cy.lockedAxis), &cy.firstValue,
                                         &cy.firstCoordinate, 0);
        GPDrawErrorBars(c, pr, cx.firstCoordinate, cy.firstCoordinate, i);
      }
      pr->dimensionFlags[1] = 0;
      DeleteObject(GPSelectPen(c, before));
      GPUnlockPlotAxes(pr);
    }
  });
  EXPECT_TRUE(Matches("clipping_error_bars.png"));
}

}  // namespace
