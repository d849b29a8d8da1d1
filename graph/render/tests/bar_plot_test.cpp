// The Bar and Stacked Bar stage on a memory DC after plot validation has
// made the bar regions: bar extents by type, alignment and tuple, stacks up
// and down with open bases, horizontal bars, breaks, log length axes, width
// columns, the first spacing kept, shorter tuples, error bars at the value
// end, the spacing per scale type and the origin, stops and missing regions.
#include "plot_data_fixture.h"

#include <w16/testing/memory_faults.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {


class BarPlotTest : public PlotDataTest {
 protected:
  void SetUp() override {
    PlotDataTest::SetUp();
    session_ = GPOpenWorksheetSession(HINSTANCE());
    ASSERT_TRUE(session_);
  }
  void TearDown() override {
    if (session_) GPCloseWorksheetSession(HINSTANCE());
    PlotDataTest::TearDown();
  }
  // A bar plot over positions x and values y (X 4..6 and Y -10..10 unless
  // given), red bars with a black frame, major X interval 1.
  void Bars(WORD type, PlotAxisSpec x = {.minimum = 4, .maximum = 6},
            PlotAxisSpec y = {.minimum = -10, .maximum = 10}, WORD format = 2) {
    MakePlot(type, x, y);
    for (int d = 0; d < 2; ++d) {
      GPObjectLock rec(AxisOf(plot, d));
      auto* a = rec.as<GPAxisRecord>();
      a->flags &= ~DWORD(GPAF_AUTOINTERVAL);
      a->majorInterval = QZRealFromLongDouble(1);
      for (GPAxisSide& s : a->sides) s.sideFlags &= ~DWORD(0xC);  // no axis lines
    }
    StyleSolid(SolidOf(), kRed, kBlack);
    Edit([&](GPPlotRecord& p) {
      p.plotType = type;
      p.dataFormat = format;
      p.barAlignment = 2;
      p.barWidth = p.groupWidth = 700;
      p.keepFirstSpacing = 0;
    });
  }
  void Edit(const std::function<void(GPPlotRecord&)>& edit) {
    GPObjectLock rec(plot);
    edit(*rec.as<GPPlotRecord>());
  }
  // The plot validated as a renderer finds it.
  void ValidatePlot() {
    GPObjectLock rec(plot);
    rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
    GPValidatePlot(rec.get());
  }
  short Stage(short mode = 1) {
    ValidatePlot();
    return Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
      return GPRenderBarPlot(c, HWND(), p, g, q);
    }, mode);
  }
  // The fill inside a page rectangle given in data values, 2 pixels in
  // from every edge, and the blank 2 pixels outside its left and right.
  ::testing::AssertionResult BarAt(long double left, long double right, long double base, long double top) {
    short l = Device(0, left), r = Device(0, right), b = Device(1, base), t = Device(1, top);
    if (l > r) std::swap(l, r);
    if (b > t) std::swap(b, t);
    for (int x : {l + 2, r - 2})
      for (int y : {b + 2, t - 2})
        if (Pixel(x, y) != kRed) return ::testing::AssertionFailure() << "no fill at " << x << "," << y;
    for (int x : {l - 2, r + 2})
      if (Pixel(x, (b + t) / 2) != kWhite) return ::testing::AssertionFailure() << "ink at " << x;
    return ::testing::AssertionSuccess();
  }
  bool session_ = false;
};

// The Part's extents: Stacked Bar 4.65 .. 5.35, Bar 4.755 .. 5.245, and two
// tuples side by side at alignment 1 in 5.0 .. 5.245 and 5.35 .. 5.595.
TEST_F(BarPlotTest, ExtentsByTypeAlignmentAndGroupMember) {
  Bars(3);
  Cells({{5, 3}});
  BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(4.65L, 5.35L, 0, 3));
  Clear();
  Edit([](GPPlotRecord& p) { p.plotType = 2; });
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(4.755L, 5.245L, 0, 3));
  EXPECT_EQ(Pixel(Device(0, 4.7L), Device(1, 1.5L)), kWhite);
  Clear();
  Cells({{5, 6}}, 2);
  BindTuple(plot, {.x = 2, .y = 3});
  Edit([](GPPlotRecord& p) { p.barAlignment = 1; });
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(5.0L, 5.245L, 0, 3));
  EXPECT_TRUE(BarAt(5.35L, 5.595L, 0, 6));
  EXPECT_EQ(Pixel(Device(0, 5.3L), Device(1, 1)), kWhite) << "the gap at the first slot's end";
}

// Stacks: 2 then 3 give 0..2 and 2..5, -2 then -3 give 0..-2 and -2..-5,
// the second piece open where it rests on the first: no frame there and
// its fill stops short of it.
TEST_F(BarPlotTest, StackedBarsRestOnTheBarsBelowWithOpenSides) {
  // Y -1..10 over 100 units: the open base's fill stops 15 units short,
  // and no bar rests on the graph's edge.
  Bars(3, {.minimum = 4, .maximum = 6}, {.minimum = -1, .maximum = 10});
  Cells({{5, 2, 5, 5}});
  BindTuple(plot, {.x = 0, .y = 1});
  BindTuple(plot, {.x = 2, .y = 3});
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(4.65L, 5.35L, 0, 2));
  EXPECT_TRUE(BarAt(4.65L, 5.35L, 3.8L, 7));
  const short x = Device(0, 5);
  EXPECT_EQ(Pixel(x, Device(1, 2.5L)), kWhite) << "the open base's fill stops short";
  EXPECT_EQ(Pixel(x, Device(1, 7)), kBlack) << "the top is framed";
}

TEST_F(BarPlotTest, StackedBarsBelowZeroStackDownward) {
  Bars(3, {.minimum = 4, .maximum = 6}, {.minimum = -10, .maximum = 1});
  Cells({{5, -2, 5, -5}});
  BindTuple(plot, {.x = 0, .y = 1});
  BindTuple(plot, {.x = 2, .y = 3});
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(4.65L, 5.35L, 0, -2));
  EXPECT_TRUE(BarAt(4.65L, 5.35L, -3.8L, -7));
  const short x = Device(0, 5);
  EXPECT_EQ(Pixel(x, Device(1, -2.5L)), kWhite) << "open at -2, where it meets the first";
  EXPECT_EQ(Pixel(x, Device(1, -7)), kBlack);
}

TEST_F(BarPlotTest, HorizontalBarsTakeTheirPositionOnY) {
  Bars(3, {.minimum = -10, .maximum = 10}, {.minimum = 4, .maximum = 6}, 3);
  Cells({{3, 5}});  // length 3 in the X column, position 5 in the Y column
  BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_EQ(Stage(), 0);
  const short y0 = Device(1, 4.65L), y1 = Device(1, 5.35L), x0 = Device(0, 0), x1 = Device(0, 3);
  EXPECT_EQ(Pixel((x0 + x1) / 2, (y0 + y1) / 2), kRed);
  EXPECT_EQ(Pixel(x1 - 2, std::min(y0, y1) + 2), kRed);
  EXPECT_EQ(Pixel(x1 + 2, (y0 + y1) / 2), kWhite);
  EXPECT_EQ(Pixel((x0 + x1) / 2, std::max(y0, y1) + 2), kWhite);
}

TEST_F(BarPlotTest, ABarAcrossAYBreakIsDrawnInTwoOpenParts) {
  Bars(2, {.minimum = 4, .maximum = 6},
       {.minimum = 0, .maximum = 10, .breakFrom = 4, .breakTo = 6, .breakPosition = 500, .breakGap = 20});
  Cells({{5, 9}});
  BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_EQ(Stage(), 0);
  GPObjectLock rec(AxisOf(plot, 1));
  const GPAxisRecord* a = rec.as<GPAxisRecord>();
  const short gapFrom = a->work.segments[0].deviceEnd, gapTo = a->work.segments[1].deviceStart;
  const short x = Device(0, 5);
  EXPECT_EQ(Pixel(x, (gapFrom + gapTo) / 2), kWhite) << "nothing in the gap";
  EXPECT_EQ(Pixel(x, Device(1, 2)), kRed);
  EXPECT_EQ(Pixel(x, Device(1, 8)), kRed);
}

TEST_F(BarPlotTest, ABarOnALogLengthAxisStartsAtTheMinimum) {
  Bars(2, {.minimum = 4, .maximum = 6}, {.scaleType = 2, .minimum = 1, .maximum = 1000});
  Cells({{5, 100}});
  BindTuple(plot, {.x = 0, .y = 1});
  EXPECT_EQ(Stage(), 0);
  // The base lies on the graph's edge, which the clip opens: the fill
  // stops 15 units short of it and no frame covers the edge.
  EXPECT_TRUE(BarAt(4.755L, 5.245L, 3, 100));
  const short x = Device(0, 5), base = Device(1, 1);
  EXPECT_EQ(Pixel(x, base - 17), kRed);
  EXPECT_EQ(Pixel(x, base - 1), kWhite);
}

// A width column cell that is no number gives the full width; a number n
// gives n tenths of the spacing's thousandths.
TEST_F(BarPlotTest, WidthsFromTheWorksheet) {
  Bars(3, {.minimum = 3, .maximum = 6});
  Cells({{5, 3}, {4, 3, 50}});
  TextCell(2, 0, "wide");
  BindTuple(plot, {.x = 0, .y = 1});
  Edit([](GPPlotRecord& p) {
    p.barWidthsFromSheet = 1;
    p.barWidthColumn = 2;
  });
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(4.5L, 5.5L, 0, 3)) << "the full spacing of 1";
  EXPECT_TRUE(BarAt(3.75L, 4.25L, 0, 3)) << "500 thousandths";
}

// Positions 4.2, 4.4, 5.2: alignment 1 gives each bar the gap to the next
// (0.2, 0.8, 0.8); with the first spacing kept every bar is 0.2 wide.
TEST_F(BarPlotTest, TheFirstSpacingCanBeKeptForAllBars) {
  Bars(3);
  Cells({{4.2L, 1}, {4.4L, 2}, {5.2L, 3}});
  BindTuple(plot, {.x = 0, .y = 1});
  Edit([](GPPlotRecord& p) { p.barAlignment = 1; });
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(5.2L, 5.2L + 0.56L, 0, 3));
  Clear();
  Edit([](GPPlotRecord& p) { p.keepFirstSpacing = 1; });
  EXPECT_EQ(Stage(), 0);
  EXPECT_TRUE(BarAt(5.2L, 5.2L + 0.14L, 0, 3));
  EXPECT_EQ(Pixel(Device(0, 5.5L), Device(1, 1.5L)), kWhite);
}

// The order region lists the longest tuple's points (3, 2, 1 sorted: 2, 1,
// 0); a tuple with one point still draws it.
TEST_F(BarPlotTest, AShorterTupleKeepsItsBars) {
  Bars(2);
  Cells({{5.5L, 3, 4.5L, 4}, {5, 3}, {4.5L, 3}});
  BindTuple(plot, {.x = 0, .y = 1});
  BindTuple(plot, {.x = 2, .y = 3});
  EXPECT_EQ(Stage(), 0);
  // Second member at alignment 2: slot 0.35 from the centred group's middle.
  const short x = Device(0, 4.5L + 0.1L), y = Device(1, 2);
  EXPECT_EQ(Pixel(x, y), kRed);
}

// Error bars of a bar below zero stand at its value end, not at zero.
TEST_F(BarPlotTest, ErrorBarsStandAtTheValueEnd) {
  Bars(2);
  Cells({{5, -6, 1}, {4.5L, 6, 1}});
  Set(plot, 0x308, 2);
  Set(plot, 0x30E, 0x18);
  Set(plot, 0x324, 10);
  BindTuple(plot, {.x = 0, .y = 1, .yError = 2});
  EXPECT_EQ(Stage(), 0);
  // The bars' middles, as the stage takes them from the mapped edges.
  auto middle = [&](long double position) {
    return short((Device(0, position - 0.245L) + Device(0, position + 0.245L)) / 2);
  };
  for (long double v : {-6.0L, 6.0L}) {
    const short x = middle(v < 0 ? 5 : 4.5L);
    EXPECT_EQ(Pixel(x, Device(1, v + 0.5L)), kBlack) << double(v);
    EXPECT_EQ(Pixel(x, Device(1, v - 0.5L)), kBlack) << double(v);
  }
  EXPECT_EQ(Pixel(middle(5), Device(1, 0.5L)), kWhite) << "nothing at zero";
}

// A bar plot set up only through the model's attributes, as a file import
// sets it: 20 rows of x = row, y = 10 + 2 row, full-width bars centred on
// their positions, y error bars of the standard deviation. BarsDrawn
// answers how many rows show a bar at y 5.
class ImportedBarPlotTest : public BarPlotTest {
 protected:
  int BarsDrawn(WORD format) {
    Bars(2, {.minimum = -1, .maximum = 20}, {.minimum = -20, .maximum = 80});
    std::vector<std::vector<long double>> rows;
    for (int r = 0; r < 20; ++r) rows.push_back({(long double)r, 10.0L + 2 * r});
    Cells(rows);
    Set(plot, 0x340, format);
    Set(plot, 0x307, 0);
    Set(plot, 0x306, 0);
    Set(plot, 0x308, 1);
    Set(plot, 0x30A, 0);
    Set(plot, 0x308, 2);
    Set(plot, 0x30A, 1);
    Set(plot, 0x314, 1);
    Set(plot, 0x315, 0);
    Set(plot, 0x316, 19);
    Set(plot, 0x317, 1);
    Set(plot, 0x33C, 0);
    Set(plot, 0x338, 1000);
    Set(plot, 0x339, 1000);
    Set(plot, 0x337, 2);
    Set(plot, 0x308, 2);
    for (DWORD i = 0; Set(plot, 0x304, GPVALUE(i)) == 0; ++i) {
      Set(plot, 0x308, 2);
      Set(plot, 0x917, 102);
    }
    Set(plot, 0x324, 10);
    Set(plot, 0x30E, 0x08);
    Set(GPHandle(WORD(Get(plot, 0x341))), 0x3A7, GPVALUE(Worksheet()));
    EXPECT_EQ(Stage(), 0);
    int drawn = 0;
    for (int r = 0; r < 20; ++r) drawn += Pixel(Device(0, r), Device(1, 5)) == kRed;
    return drawn;
  }
};

TEST_F(ImportedBarPlotTest, TheStandardFormatDrawsABarPerRow) { EXPECT_EQ(BarsDrawn(2), 20); }

// "Column Average Y" makes y the column's mean (29) with its standard
// deviation (11.8) as the error bar: one bar, at the first x, one spacing
// wide.
TEST_F(ImportedBarPlotTest, ColumnAverageYDrawsOneBarOfTheMeanWithItsDeviation) {
  EXPECT_EQ(BarsDrawn(5), 1);
  const short beside = Device(0, 0.3L), middle = Device(0, 0);
  EXPECT_EQ(Pixel(beside, Device(1, 27)), kRed) << "the mean's bar";
  EXPECT_EQ(Pixel(beside, Device(1, 31)), kWhite) << "no higher than the mean";
  EXPECT_EQ(Pixel(Device(0, 0.7L), Device(1, 27)), kWhite) << "no wider than the spacing";
  EXPECT_EQ(Pixel(middle, Device(1, 39)), kBlack) << "the error bar above the mean";
  EXPECT_EQ(Pixel(middle, Device(1, 43)), kWhite) << "no longer than the deviation";
}

TEST_F(BarPlotTest, SpacingByScaleTypeAndTheOrigin) {
  struct Case {
    WORD type;
    long double minimum, maximum, spacing, origin;
  };
  const Case cases[] = {
      {1, 0, 10, 2, 0},  // the major interval
      {2, 1, 1000, 1, 1},
      {3, 1, 100, 1, 1},
      {5, 10, 90, 2, 10},
  };
  MakePlot(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetAxis(graph, AxisOf(plot, 0), {.scaleType = c.type, .minimum = c.minimum, .maximum = c.maximum});
    GPObjectLock rec(AxisOf(plot, 0));
    auto* a = rec.as<GPAxisRecord>();
    a->flags &= ~DWORD(GPAF_AUTOINTERVAL);
    a->majorInterval = QZRealFromLongDouble(2);
    EXPECT_NEAR(double(GPBarSpacing(a)), double(c.spacing), 1e-12);
    EXPECT_NEAR(double(GPBarOrigin(a)), double(c.origin), 1e-12);
  }
  // Probability and Logit: the first two ticks in scale space.
  for (WORD type : {4, 6}) {
    SCOPED_TRACE(type);
    SetAxis(graph, AxisOf(plot, 0), {.scaleType = type, .minimum = 1, .maximum = 99});
    GPObjectLock rec(AxisOf(plot, 0));
    auto* a = rec.as<GPAxisRecord>();
    QZREAL first, second, sa, sb;
    ASSERT_TRUE(GPTickStart(a, 1));
    ASSERT_TRUE(GPTickNext(a, &first));
    ASSERT_TRUE(GPTickNext(a, &second));
    GPScaleForward(a, &first, &sa);
    GPScaleForward(a, &second, &sb);
    const long double want = QZRealToLongDouble(sb) - QZRealToLongDouble(sa);
    EXPECT_GT(want, 0);
    EXPECT_NEAR(double(GPBarSpacing(a)), double(want), 1e-12);
    EXPECT_NEAR(double(GPBarOrigin(a)), 1, 1e-12);
  }
  EXPECT_EQ(GPBarSpacing(nullptr), 1);
}

TEST_F(BarPlotTest, AStopAndMissingRegionsDrawNothing) {
  Bars(3);
  Cells({{5, 3}});
  HGLOBAL tuple = BindTuple(plot, {.x = 0, .y = 1});
  GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, 0x400 | 1);
  EXPECT_EQ(Stage(), short(GPERR_STOPPED));
  EXPECT_EQ(InkedAll(), 0);
  // Regions given up by validation: no bars, no error.
  ValidatePlot();
  {
    GPObjectLock rec(plot);
    GPPlotRecord* p = rec.as<GPPlotRecord>();
    for (GPNumberRegion& r : p->regions.regions) r.kind = 0;
  }
  const short result = Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
    return GPRenderBarPlot(c, HWND(), p, g, q);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(InkedAll(), 0);
  EXPECT_EQ(GlobalFlags(tuple) & GMEM_LOCKCOUNT, 0u);
  EXPECT_EQ(GlobalFlags(AxisOf(plot, 0)) & GMEM_LOCKCOUNT, 0u);
  {
    GPObjectLock rec(plot);
    for (GPNumberRegion& r : rec.as<GPPlotRecord>()->regions.regions) r.kind = r.dataMode ? 8 : 0;
  }
}

// Each allocation failing in turn (the tuples' validation among them)
// leaves no lock or GDI object; the stage answers 0 or 0x8D05.
TEST_F(BarPlotTest, MemoryFaultsLeaveNothingBehind) {
  Bars(3);
  Cells({{5, 2, 5, -3}, {4.5L, 1, 4.5L, 2}});
  HGLOBAL first = BindTuple(plot, {.x = 0, .y = 1});
  HGLOBAL second = BindTuple(plot, {.x = 2, .y = 3});
  ValidatePlot();
  bool failedOne = true;
  for (unsigned n = 1; failedOne && n < 400; ++n) {
    SCOPED_TRACE(n);
    w16::testing::MemoryFaults faults;
    const short result = Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR* q) {
      return GPRenderBarPlot(c, HWND(), p, g, q);
    }, 1, [&] { faults.FailNth(n, w16::testing::FaultHeap::Both); });
    failedOne = faults.failed() != 0;
    faults.Clear();
    EXPECT_TRUE(result == 0 || result == short(GPERR_NOMEMORY)) << result;
    for (HGLOBAL h : {first, second, AxisOf(plot, 0), AxisOf(plot, 1), SolidOf()})
      EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  }
}

}  // namespace
