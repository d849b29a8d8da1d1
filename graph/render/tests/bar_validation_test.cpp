// Bar validation through plot validation: the widths, the order of the
// positions and the stacking sums in the plot's regions, the ranges they
// widen, and what failures leave.
#include "validation_fixture.h"

#include <w16/testing/memory_faults.h>

#include <string>

namespace {

class BarValidation : public TupleValidation {
 protected:
  void SetUp() override {
    TupleValidation::SetUp();
    session_ = GPOpenWorksheetSession(HINSTANCE());
    ASSERT_TRUE(session_);
  }
  void TearDown() override {
    if (session_) GPCloseWorksheetSession(HINSTANCE());
    TupleValidation::TearDown();
  }
  // Bars of the tuple over columns 0 (positions) and 1 (values).
  void Bars(WORD type, WORD mode) {
    Set(plot_, 0x31A, 0x4000);
    Validate(Pair);
    EditPlot([&](GPPlotRecord& p) {
      p.plotType = type;
      p.dataFormat = 2;
      p.barAlignment = mode;
    });
  }
  void ValidatePlot() {
    MarkPlot(plot_);
    PlotReal(plot_, 0x3A1);
  }
  static long double Value(const GPRegionSet& set, int region, WORD column, WORD row) {
    DWCell cell;
    QZREAL r;
    if (GPRegionReadAt(&set.regions[region], &cell, column, row) != 0) return -12345;
    if (!DWISNUMERIC(&cell) || !DWGETNUMERIC(&cell, &r)) return -54321;
    return L(r);
  }
  // Value r + 1 of the widths region is point r's width; value 0 the gap.
  static std::vector<long double> Widths(const GPRegionSet& set, int n) {
    std::vector<long double> out;
    for (int i = 0; i <= n; ++i) out.push_back(Value(set, 0, 0, WORD(i)));
    return out;
  }
  static bool Released(const GPRegionSet& set) {
    for (const GPNumberRegion& r : set.regions)
      if (r.dataMode || r.dataHandle || r.kind) return false;
    return true;
  }
  void ExpectNoLocks() {
    const GPPlotRecord p = Plot();
    EXPECT_EQ(p.referenceTuple, nullptr);
    for (HGLOBAL h : {plot_, tuple_, axes_[0], axes_[1]}) EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  }
  bool session_ = false;
};

const long double kInf = HUGE_VALL;

TEST_F(BarValidation, WidthsFollowTheModeInPositionOrder) {
  // Points 0, 1, 2 stand at 4, 1, 2: the order is 1, 2, 0.
  Column(0, {4, 1, 2});
  Column(1, {5, 6, 7});
  struct Case {
    WORD mode;
    std::vector<long double> widths;  // the gap, then points 0, 1, 2
    long double from, to;             // the widened position range
  } cases[] = {
      {1, {1, 2, 1, 2}, 1, 6},
      {2, {1, 2, 1, 1}, 0, 6},
      {3, {1, 2, 1, 1}, 0, 4},
  };
  for (const Case& c : cases) {
    Bars(2, c.mode);
    ValidatePlot();
    const GPPlotRecord p = Plot();
    EXPECT_EQ(Widths(p.regions, 3), c.widths) << "mode " << c.mode;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Value(p.regions, 1, 0, WORD(i)), (i + 1) % 3) << "order " << i;
    EXPECT_EQ(p.regions.regions[2].columnCount, 2);
    EXPECT_EQ(L(p.boundsA[0]), c.from) << "mode " << c.mode;
    EXPECT_EQ(L(p.boundsA[3]), c.to) << "mode " << c.mode;
    EXPECT_EQ(L(p.boundsB[0]), c.from) << "the extended range takes it in";
    EXPECT_EQ(L(p.boundsB[3]), c.to);
    EXPECT_EQ(L(p.boundsA[4]), 7) << "the values are untouched";
    EXPECT_EQ(p.header.wFlags & GPPLOT_DATASTALE, 0);
    ExpectNoLocks();
  }
}

// The plot's row range makes point r a row other than r: the order is of
// the points' own positions, not of the column's rows (sorting the column
// would pair other rows' gaps with these points).
TEST_F(BarValidation, TheOrderIsOfThePointsOwnPositions) {
  struct Case {
    std::vector<long double> column;
    WORD first, last, step;
    std::vector<long double> widths;  // the gap, then points 0, 1, 2
    std::vector<long double> order;
  } cases[] = {
      {{100, 4, -50, 1, 99, 2}, 1, 5, 2, {1, 2, 1, 2}, {1, 2, 0}},
      {{1, 2, 3, 10, 5, 4}, 3, 5, 1, {1, 5, 5, 1}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    Column(0, c.column);
    Column(1, std::vector<long double>(c.column.size(), 1));
    Bars(2, 1);
    Set(plot_, 0x314, 1);
    Set(plot_, 0x315, c.first);
    Set(plot_, 0x316, c.last);
    Set(plot_, 0x317, c.step);
    ValidatePlot();
    EXPECT_EQ(Get(tuple_, 0x910), 3);
    const GPPlotRecord p = Plot();
    EXPECT_EQ(Widths(p.regions, 3), c.widths) << "rows from " << c.first;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Value(p.regions, 1, 0, WORD(i)), c.order[i]) << "rows from " << c.first;
  }
}

TEST_F(BarValidation, PositionsThatTakeNoPart) {
  struct Case {
    const char* what;
    bool logAxis;
    std::vector<long double> positions;  // NaN: a text cell
    std::vector<long double> widths;  // -1: either
  } cases[] = {
      {"duplicates", false, {1, 1, 3}, {0, -1, -1, 2}},
      {"one point", false, {5}, {kInf, kInf}},
      {"a text", false, {1, NAN, 3}, {2, 2, 0, 2}},
      {"log axis", true, {-1, 10, 100}, {1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    Set(axes_[0], 0x401, c.logAxis ? 2 : 0);
    Column(0, c.positions);
    for (size_t i = 0; i < c.positions.size(); ++i)
      if (std::isnan(c.positions[i])) {
        DWCell text;
        DWBUILDTEXT(&text, "n/a");
        DWPUTN(hdw_, &text, 0, WORD(i), 1);
      }
    Column(1, std::vector<long double>(c.positions.size(), 1));
    Bars(2, 1);
    ValidatePlot();
    const GPPlotRecord p = Plot();
    const std::vector<long double> got = Widths(p.regions, int(c.positions.size()));
    for (size_t i = 0; i < c.widths.size(); ++i)
      if (c.widths[i] != -1) {
        EXPECT_EQ(got[i], c.widths[i]) << c.what << ", value " << i;
      }
    if (c.logAxis) {
      EXPECT_NEAR(double(L(p.boundsA[3])), 1000, 1e-9) << "raised by a decade";
    }
  }
}

// Stacked bars: tuples stack in list order by point number, positive
// values upward and negative ones downward.
TEST_F(BarValidation, StackedTuplesAddUpByPointNumber) {
  Column(0, {1, 2});
  Column(1, {2, -2});
  Column(2, {1, 2});
  Column(3, {3, 3});
  Bars(3, 2);
  HGLOBAL second = AddTuple(2, 3);
  ASSERT_TRUE(second);
  ValidatePlot();
  // The values' ranges as the tuples hold them (selecting a coordinate
  // would mark them for validation again).
  auto range = [&](HGLOBAL t, int bound) {
    GPObjectLock rec(t);
    return L(rec.as<GPTupleRecord>()->sets[0].regions[1].statistics[bound]);
  };
  EXPECT_EQ(range(tuple_, 0), -2);
  EXPECT_EQ(range(tuple_, 1), 2);
  EXPECT_EQ(range(second, 0), 3) << "3 on -2 stands on the positive side";
  EXPECT_EQ(range(second, 1), 5) << "3 on 2";
  const GPPlotRecord p = Plot();
  EXPECT_EQ(L(p.boundsA[1]), -2);
  EXPECT_EQ(L(p.boundsA[4]), 5);
  EXPECT_EQ(Value(p.regions, 2, 0, 0), 5);
  EXPECT_EQ(Value(p.regions, 2, 1, 0), 0);
  EXPECT_EQ(Value(p.regions, 2, 0, 1), 3);
  EXPECT_EQ(Value(p.regions, 2, 1, 1), -2);
  // The stacked accumulator is what the plot merged.
  RegrAccumulator acc;
  GPObjectLock rec(second);
  std::memcpy(&acc, rec.as<GPTupleRecord>()->regressionBlock, sizeof acc);
  const QZREAL maxY = acc.maxY;
  EXPECT_EQ(L(maxY), 5);
}

TEST_F(BarValidation, FailuresLeaveNoBarData) {
  Column(0, {1, 2, 4});
  Column(1, {5, 6, 7});
  Bars(3, 2);
  // Without the scratch worksheet the order cannot be sorted.
  GPCloseWorksheetSession(HINSTANCE());
  session_ = false;
  ValidatePlot();
  GPPlotRecord p = Plot();
  EXPECT_TRUE(Released(p.regions));
  EXPECT_NE(p.header.wFlags & GPPLOT_DATASTALE, 0) << "the next validation tries again";
  ExpectNoLocks();
  session_ = GPOpenWorksheetSession(HINSTANCE());
  ASSERT_TRUE(session_);

  // Each allocation failing in turn: the regions are complete or gone.
  bool completed = false;
  for (unsigned n = 1; n < 400 && !completed; ++n) {
    MarkPlot(plot_);
    for (HGLOBAL t : {tuple_}) GPObjectLock(t)->wFlags |= GPF_NEEDSVALIDATION;
    unsigned seen = 0;
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::All);
      PlotReal(plot_, 0x3A1);
      seen = faults.seen();
    }
    p = Plot();
    const bool complete = !(p.header.wFlags & GPPLOT_DATASTALE);
    if (complete) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(p.regions.regions[k].dataMode, 2) << "allocation " << n;
    } else if (!Released(p.regions)) {
      // A failure outside the bar step leaves complete regions or none.
      int made = 0;
      for (int k = 0; k < 3; ++k) made += p.regions.regions[k].dataMode == 2;
      EXPECT_TRUE(made == 0 || made == 3) << "allocation " << n;
    }
    ExpectNoLocks();
    completed = seen < n;
  }
  EXPECT_TRUE(completed);

  // A line plot has no bar regions.
  EditPlot([](GPPlotRecord& q) { q.plotType = 1; });
  ValidatePlot();
  EXPECT_TRUE(Released(Plot().regions));
}

}  // namespace
