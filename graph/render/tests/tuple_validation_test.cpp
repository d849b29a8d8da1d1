// Tuple validation on real pages, plots, axes and tuples over a TABRIN
// worksheet: the region recompute, ranges with and without axes, the
// tuple's own fit in its Functions, statistic regions and failures.
#include "validation_fixture.h"

#include <gpstat.h>
#include <w16/testing/memory_faults.h>

#include <string>

namespace {

// Each case starts from a fresh binding of coordinate 0 to column 0, changes one side of the
// region, and compares the counts and range that validation writes back. Columns 0, 1 and 2 hold
// 7, 5 and 6 rows, so a region over three columns shows which length wins.
TEST_F(TupleValidation, RegionsAreRecomputedFromTheWorksheet) {
  Column(0, {5, 3, 9, 1, 7, 2, 8});
  Column(1, {1, 2, 3, 4, 5});
  Column(2, {4, 4, 4, 4, 4, 4});
  struct Case {
    const char* what;
    std::function<void(GPNumberRegion&)> edit;
    WORD columns, rows;
    DWORD values;
    long double minimum, maximum;
  };
  // Row bounds may come reversed: 4 to 1 covers rows 1 to 4, the values 3, 9, 1, 7. Row step 2
  // takes rows 0, 2, 4 and 6, so the minimum is 5. Step 0 stays on row 0 and counts 32767 rows of
  // the value 5. Three columns are cut to the shortest, 5 rows, which makes 15 values. An empty
  // region keeps the minimum at plus infinity and the maximum at minus infinity.
  const Case cases[] = {
      {"open rows", [](GPNumberRegion&) {}, 1, 7, 7, 1, 9},
      {"open flag", [](GPNumberRegion& r) { r.lastRow = 3; r.regionFlags = 1; }, 1, 7, 7, 1, 9},
      {"rows 1..4", [](GPNumberRegion& r) { r.firstRow = 4; r.lastRow = 1; }, 1, 4, 4, 1, 9},
      {"row step 2", [](GPNumberRegion& r) { r.rowStep = 2; }, 1, 4, 4, 5, 9},
      {"row step 0", [](GPNumberRegion& r) { r.rowStep = 0; }, 1, 32767, 32767, 5, 5},
      {"three columns", [](GPNumberRegion& r) { r.lastColumn = 2; }, 3, 5, 15, 1, 9},
      {"reversed columns", [](GPNumberRegion& r) { r.firstColumn = 2; r.lastColumn = 0; }, 3, 5, 15, 1, 9},
      {"open columns", [](GPNumberRegion& r) { r.lastColumn = 1; r.regionFlags = 2; }, 3, 5, 15, 1, 9},
      {"column step 0", [](GPNumberRegion& r) { r.lastColumn = 2; r.columnStep = 0; }, 1, 7, 7, 1, 9},
      {"element", [](GPNumberRegion& r) { r.kind = 10; r.fixedIndex = 2; }, 1, 7, 1, 9, 9},
      {"row numbers", [](GPNumberRegion& r) { r.firstColumn = -1; r.lastColumn = 0; }, 0, 0, 0, HUGE_VALL, -HUGE_VALL},
  };
  for (const Case& c : cases) {
    // The edit runs after Bind, so it acts on the region as bound. With regressionFlags at 0 no
    // fit is asked for, and only the region recompute is under test.
    ASSERT_EQ(Validate([&](GPTupleRecord& t) {
                t.tupleType = 6;
                for (GPRegionSet& s : t.sets) s.setType = 6;
                Bind(t, 0, 0);
                c.edit(t.sets[0].regions[0]);
                t.regressionFlags = 0;
              }),
              0)
        << c.what;
    const GPNumberRegion r = Tuple().sets[0].regions[0];
    EXPECT_EQ(r.columnCount, c.columns) << c.what;
    EXPECT_EQ(r.rowCount, c.rows) << c.what;
    EXPECT_EQ(r.valueCount, c.values) << c.what;
    EXPECT_EQ(L(r.statistics[0]), c.minimum) << c.what;
    EXPECT_EQ(L(r.statistics[1]), c.maximum) << c.what;
    // An open column end is resolved in the record itself: lastColumn moves from 1 to 2, the last
    // filled column, and bit 2 is dropped, so later readers find plain bounds.
    if (std::string(c.what) == "open columns") {
      EXPECT_EQ(r.lastColumn, 2);
      EXPECT_EQ(r.regionFlags & 2, 0u);
    }
  }
  // A column longer than 36,095 rows keeps its rows: its size is no error.
  DWSETCOLUMNSIZEABSOLUTE(hdw_, 3, 40000);
  ASSERT_EQ(Validate([&](GPTupleRecord& t) {
              t.tupleType = 6;
              for (GPRegionSet& s : t.sets) s.setType = 6;
              Bind(t, 0, 3);
            }),
            0);
  // 40000 lies above 32767, the largest signed 16-bit value, so row counts have to be handled as
  // unsigned words.
  EXPECT_EQ(Tuple().sets[0].regions[0].rowCount, 40000);
  // A pair's point count is its shorter coordinate's, and both take it.
  ASSERT_EQ(Validate([&](GPTupleRecord& t) {
              // Pair binds both coordinates: column 0 with 7 rows against column 1 with 5. Region
              // 0 therefore drops from 7 values to 5, and attribute 0x910 reports the same count
              // as the set.
              Pair(t);
            }),
            0);
  const GPTupleRecord t = Tuple();
  EXPECT_EQ(t.sets[0].pointCount, 5u);
  EXPECT_EQ(t.sets[0].regions[0].valueCount, 5u);
  EXPECT_EQ(Get(tuple_, 0x910), 5);
  // A clean second validation does nothing.
  GPObjectLock rec(tuple_);
  // The return value tells the two outcomes apart: 0 for a validation that ran, 1 for a tuple that
  // did not need one.
  EXPECT_EQ(GPValidateTuple(rec.get()), 1);
}

// Y4's second quartet set at order 2: x is the second coordinate without
// 0x4000, and the fit reaches the tuple's Functions.
TEST_F(TupleValidation, TheTuplesFitReachesItsFunctions) {
  // The y values go to column 0 and the x values to column 1 on purpose. Were the coordinates
  // taken the other way round, the x range checked below would not run from 4 to 14.
  const long double x[] = {10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5};
  const char* y[] = {"9.14", "8.14", "8.74", "8.77", "9.26", "8.10",
                     "6.13", "3.10", "9.13", "7.26", "4.74"};
  std::vector<long double> xs(x, x + 11), ys;
  // The decimals are parsed as double and then widened, so each cell carries a double's rounding
  // error. That is why the coefficients are held to 1e-13 and not to the 1e-15 used where the data
  // are exact.
  for (const char* v : y) ys.push_back(static_cast<long double>(std::strtod(v, nullptr)));
  Column(0, ys);
  Column(1, xs);
  ASSERT_EQ(Validate([&](GPTupleRecord& t) {
              Pair(t);
              t.regressionOrder = 2;
              t.regressionFlags = 0x10 | 0x20 | 0x40;
            }),
            0);
  // Coefficients are stored from the constant upwards. At x = 10 they give -5.996 + 27.808 -
  // 12.671, about 9.14, the first y value.
  const std::vector<long double> want = {S("-5.9957342657342657343"), S("2.7808391608391608392"),
                                         S("-0.12671328671328671329")};
  const std::vector<long double> got = Coefficients(0, 3);
  for (int i = 0; i < 3; ++i) ExpectNear(got[i], want[i], 1e-13L, "coefficient");
  ExpectNear(FunctionReal(0, 0xA05), S("0.99999945785772207808"), 1e-13L, "R squared");
  // The prediction curve's polynomial is the variance polynomial plus 1, here 7.7026 against
  // 6.7026. The extra 1 is the scatter of a single new observation around the line.
  ExpectNear(Coefficients(3, 1)[0], S("7.7025641025641025641"), 1e-11L, "prediction constant");
  ExpectNear(Coefficients(1, 1)[0], S("6.7025641025641025641"), 1e-11L, "variance constant");
  // Functions 1 and 2 are the two sides of one band: they share the size of the factor in 0xA06
  // and differ in its sign.
  ExpectNear(FunctionReal(1, 0xA06), S("0.0039548831904361760203"), 1e-9L, "band factor");
  ExpectNear(FunctionReal(2, 0xA06), -S("0.0039548831904361760203"), 1e-9L, "lower band");
  ExpectNear(FunctionReal(0, 0xA09), 4, 0, "x from");
  ExpectNear(FunctionReal(0, 0xA0A), 14, 0, "x to");
  const GPTupleRecord t = Tuple();
  EXPECT_EQ(t.work.shown[0] && t.work.shown[1] && t.work.shown[2], true);
  // The stored accumulator holds the x of the second coordinate.
  RegrAccumulator acc;
  // Copying the block into a local accumulator avoids reading it through a cast pointer, which
  // would depend on the block's alignment.
  std::memcpy(&acc, t.regressionBlock, sizeof acc);
  const DWORD count = acc.count;
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(L(acc.minX), 4);
  EXPECT_EQ(L(t.sets[0].regions[1].statistics[0]), 4) << "x range on coordinate 1";
  // Index 4 is 9.26, the largest y. The expected value takes the same trip through QZREAL as the
  // cell did, so an exact comparison holds.
  EXPECT_EQ(L(t.sets[0].regions[0].statistics[1]), L(QZRealFromLongDouble(ys[1 + 3]))) << "y max 9.26";

  // The notice looks at the points this validation counted: a new plot's
  // first fit of 11 points at order 2 sets none; order 10 over 7 points does.
  EXPECT_EQ(Get(plot_, 0x3AE) & 0x40, 0);
  // Only the y column is shortened. The pair follows its shorter coordinate, so 7 points face the
  // 11 coefficients that order 10 needs.
  Column(0, std::vector<long double>(ys.begin(), ys.begin() + 7));
  ASSERT_EQ(Validate([](GPTupleRecord& t) { t.regressionOrder = 10; }), 0);
  EXPECT_EQ(Get(plot_, 0x3AE) & 0x40, 0x40);
  // The full column and order 2 are put back so that the singular case below starts from a regular
  // fit, and the cleared shown flags can be put down to the equal x values.
  Column(0, ys);
  ASSERT_EQ(Validate([](GPTupleRecord& t) { t.regressionOrder = 2; }), 0);

  // All x equal: a singular system hands missing coefficients and clears
  // the shown flags.
  Column(1, std::vector<long double>(11, 3));
  ASSERT_EQ(Validate(), 0);
  EXPECT_TRUE(QZIsRealMissing(QZRealFromLongDouble(Coefficients(0, 1)[0])) ||
              std::isnan(Coefficients(0, 1)[0]));
  const GPTupleRecord s = Tuple();
  EXPECT_EQ(s.work.shown[0] + s.work.shown[1] + s.work.shown[2], 0);
}

// Common Log axes: (10^i, 10^(2i+1)) fit as y' = 1 + 2x' in axis space, the
// ranges transformed back.
TEST_F(TupleValidation, AxisSpaceFitsAndRangesReturnToData) {
  // The axes are switched to Common Log before the tuple is validated, because the fit reads its
  // coordinates through them.
  for (HGLOBAL a : axes_) Set(a, 0x401, 2);
  std::vector<long double> u, v;
  for (int i = 0; i < 5; ++i) {
    u.push_back(std::pow(10.0L, i));
    v.push_back(std::pow(10.0L, 2 * i + 1));
  }
  Column(0, u);
  Column(1, v);
  ASSERT_EQ(Validate([&](GPTupleRecord& t) {
              Pair(t);
              t.regressionOrder = 1;
              // 0x4000 makes coordinate 0 the x, and 0x10000 asks for the fit in axis space. The
              // logarithms are x' = 0 to 4 and y' = 1, 3, 5, 7, 9, which gives the constant 1 and
              // the slope 2.
              t.regressionFlags = 0x10 | 0x4000 | 0x10000;
            }),
            0);
  const std::vector<long double> c = Coefficients(0, 2);
  ExpectNear(c[0], 1, 1e-15L, "b0");
  ExpectNear(c[1], 2, 1e-15L, "b1");
  const GPTupleRecord t = Tuple();
  // The ranges must come back as data values. Left in axis space they would read 0 to 4 and 1 to 9
  // instead of 1 to 10000 and 10 to 1e9.
  ExpectNear(L(t.sets[0].regions[0].statistics[0]), 1, 1e-15L, "x minimum");
  ExpectNear(L(t.sets[0].regions[0].statistics[1]), 1e4L, 1e-15L, "x maximum");
  ExpectNear(L(t.sets[0].regions[1].statistics[0]), 10, 1e-15L, "y minimum");
  ExpectNear(L(t.sets[0].regions[1].statistics[1]), 1e9L, 1e-15L, "y maximum");
}

TEST_F(TupleValidation, StatisticRegionsGetTheirValues) {
  ASSERT_TRUE(GPOpenWorksheetSession(HINSTANCE()));
  Column(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  Column(1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  auto setup = [&](WORD code) {
    // The statistic code is captured by value because the returned lambda is called after setup
    // has returned, when a reference to its parameter would dangle.
    return [&, code](GPTupleRecord& t) {
      Pair(t);
      t.sets[0].regions[1].kind = 7;
      t.sets[0].regions[1].regionValue917 = code;
      t.regressionFlags = 0;
    };
  };
  ASSERT_EQ(Validate(setup(101)), 0);
  GPTupleRecord t = Tuple();
  // The values 10 down to 1 add up to 55, so the mean over ten points is 5.5. The region then
  // holds that one constant, and the set shrinks from ten stored points to a single drawn one.
  EXPECT_EQ(L(t.sets[0].regions[1].constant), 5.5L) << "the mean over every stored point";
  EXPECT_EQ(Get(tuple_, 0x910), 1) << "one point to draw";

  ASSERT_EQ(Validate(setup(1000)), 0);
  t = Tuple();
  // Code 1000 yields several numbers, so the region switches from its constant to a list in a
  // block of its own. The block opens with a count in two bytes, low byte first, and here that
  // count is 8 + 2 = 10.
  ASSERT_EQ(t.sets[0].regions[1].constantIsList, 1);
  HGLOBAL box = GPHandle(t.sets[0].regions[1].valueList);
  auto* p = static_cast<const BYTE*>(GlobalLock(box));
  EXPECT_EQ(p[0] | p[1] << 8, 10) << "8 values and the outliers 1 and 10";
  GlobalUnlock(box);
  GPCloseWorksheetSession(HINSTANCE());
}

// An empty coordinate takes its pair's count but reads no cells beyond its
// own range: the columns after it are not its values.
TEST_F(TupleValidation, AnEmptyCoordinateReadsNoOtherColumns) {
  // Column 1 stays empty between filled neighbours. A read that ran on from it for the pair's 3
  // points would pick up the 7 and the 8 as y values.
  Column(0, {1, 2, 3});
  Column(2, {7});
  Column(3, {8});
  ASSERT_EQ(Validate([](GPTupleRecord& t) {
              Pair(t);
              t.regressionFlags = 0x4000;
            }),
            0);
  const GPTupleRecord t = Tuple();
  // An empty coordinate does not pull the pair down to 0 points, unlike the shorter but filled
  // column in the first test. The accumulator still counts none, since no point has both values.
  EXPECT_EQ(t.sets[0].pointCount, 3u);
  RegrAccumulator acc;
  std::memcpy(&acc, t.regressionBlock, sizeof acc);
  const DWORD count = acc.count;
  EXPECT_EQ(count, 0u);
}

TEST_F(TupleValidation, ATupleWithoutAPlotOrAxesIsReported) {
  // Only one axis is taken away, so the plot is left half equipped, unlike the pie's plot below,
  // which has none. The lock is a temporary and ends with this statement, before Validate runs.
  GPObjectLock(plot_).as<GPPlotRecord>()->axes[1] = 0;
  EXPECT_EQ(Validate(), 0);
  EXPECT_EQ(Tuple().header.wFlags & GPF_NEEDSVALIDATION, 0) << "left validated";
}

TEST_F(TupleValidation, APlotWithoutAnyAxisValidatesInDataSpace) {
  // A pie's plot has no axes: its tuples are measured in data space, with no box.
  for (WORD& a : GPObjectLock(plot_).as<GPPlotRecord>()->axes) a = 0;
  Column(0, {1, 2, 3, 4});
  Column(1, {3, 5, 7, 9});
  // The number of boxes is compared before and after, so boxes from earlier steps do not disturb
  // the check.
  const size_t boxesBefore = boxes().size();
  ASSERT_EQ(Validate([&](GPTupleRecord& t) {
              Pair(t);
              t.regressionOrder = 1;
              t.regressionFlags = 0x10 | 0x4000 | 0x10000;  // asks for axis space
            }),
            0);
  EXPECT_EQ(boxes().size(), boxesBefore);
  // The data lie on y = 1 + 2x as they stand, so the request for axis space has to fall back to
  // the raw values, and the ranges stay 1 to 4 and 3 to 9.
  const std::vector<long double> c = Coefficients(0, 2);
  ExpectNear(c[0], 1, 1e-15L, "b0");
  ExpectNear(c[1], 2, 1e-15L, "b1");
  const GPTupleRecord t = Tuple();
  ExpectNear(L(t.sets[0].regions[0].statistics[0]), 1, 1e-15L, "x minimum");
  ExpectNear(L(t.sets[0].regions[1].statistics[1]), 9, 1e-15L, "y maximum");
}

}  // namespace

// Each code turns the values 1 to 10 and a factor k into the height of a line. The x values 21 to
// 30 are kept apart from them, so a level taken from the wrong coordinate shows at once.
TEST_F(PlotValidation, ReferenceLevelsFollowTheirCodes) {
  std::vector<long double> xs, ys;
  for (int i = 0; i < 10; ++i) xs.push_back(21 + i), ys.push_back(1 + i);
  Column(0, xs);
  Column(1, ys);
  Set(plot_, 0x31A, 0x4000);
  Validate(Pair);
  struct Case {
    WORD code;
    long double k;
    DWORD flags;
    const char* level;
  } cases[] = {
      {101, 0, 0, "5.5"},
      {101, 0, 0x8, "25.5"},
      {102, 2, 0, "11.555300708194983331"},
      {103, 1, 0, "6.45742710775633810998"},
      {95, 1, 0, "7.66589878453636538"},
      {99, -1, 0, "2.3882360593141440894"},
      {7, 4, 0, "4"},
  };
  for (const Case& c : cases) {
    WORD fn = 0;
    {
      GPObjectLock rec(plot_);
      auto* p = rec.as<GPPlotRecord>();
      // Bit 0x100 turns on the first reference line, and the next higher bits turn on the second
      // and third. The line's code sits in the plot, while its factor k sits in the line's
      // Function as 0xA06.
      p->bandFlags = 0x100 | c.flags;
      p->bandCodes[0] = c.code;
      fn = p->bands[0];
    }
    ASSERT_TRUE(fn);
    QZREAL k = QZRealFromLongDouble(c.k);
    Set(GPHandle(fn), 0xA06, reinterpret_cast<GPVALUE>(&k));
    MarkPlot(plot_);
    // The value read here is dropped on purpose: asking a marked plot for its range makes it
    // validate, and the checks below look at what that left behind.
    PlotReal(plot_, 0x3A1);
    std::vector<QZREAL> coefficients(22);
    Get(GPHandle(fn), 0xA08, coefficients.data());
    ExpectNear(L(coefficients[0]), S(c.level), 1e-15L, c.level);
    GPObjectLock rec(plot_);
    auto* p = rec.as<GPPlotRecord>();
    EXPECT_EQ(p->referenceLinesPresent, 1);
    EXPECT_EQ(rec->wFlags & GPPLOT_DATASTALE, 0) << "a complete recomputation clears the mark";
    // In the bounds arrays a coordinate's minimum sits at its own index and its maximum three
    // places on: 0 and 3 for x, 1 and 4 for y.
    ExpectNear(L(p->boundsA[0]), 21, 0, "x minimum");
    ExpectNear(L(p->boundsA[4]), 10, 0, "y maximum");
  }
}

TEST_F(PlotValidation, MergedFitAndSingularFit) {
  // Y4's first quartet set, its halves in two tuples.
  const std::vector<long double> x = {10, 8, 13, 9, 11, 14, 6, 4, 12, 7, 5};
  const std::vector<long double> y = {8.04, 6.95, 7.58, 8.81, 8.33, 9.96, 7.24, 4.26, 10.84, 4.82, 5.68};
  // The halves have to be fitted together. The first five points alone would give a slope near
  // 0.03, far from the 0.5001 expected for the eleven.
  Column(0, std::vector<long double>(x.begin(), x.begin() + 5));
  Column(1, std::vector<long double>(y.begin(), y.begin() + 5));
  Column(2, std::vector<long double>(x.begin() + 5, x.end()));
  Column(3, std::vector<long double>(y.begin() + 5, y.end()));
  Set(plot_, 0x319, 1);
  Set(plot_, 0x31A, 0x4000 | 0x10);
  {
    GPObjectLock rec(plot_);
    rec.as<GPPlotRecord>()->plotFlags |= 0x10;
  }
  Validate(Pair);
  HGLOBAL second = GPCreateTypedObject(page_, GPOT_TUPLE, HGLOBAL(), 0);
  ASSERT_TRUE(second);
  ASSERT_EQ(Set(plot_, 0x306, GPWord(second)), 0);
  Set(second, 0x3A7, hdw_);
  {
    GPObjectLock rec(second);
    auto* t = rec.as<GPTupleRecord>();
    // Pair comes first because it binds columns 0 and 1. The two Bind calls then move this tuple
    // to columns 2 and 3.
    Pair(*t);
    Bind(*t, 0, 2);
    Bind(*t, 1, 3);
    rec->wFlags |= GPF_NEEDSVALIDATION;
  }
  auto curve = [&](int n) {
    GPObjectLock rec(plot_);
    auto* p = rec.as<GPPlotRecord>();
    std::vector<QZREAL> c(22);
    GPGETOBJECTATTRIBUTEDIRECT(GPHandle(p->curves[0]), 0xA08, c.data());
    std::vector<long double> out;
    for (int i = 0; i < n; ++i) out.push_back(L(c[i]));
    return out;
  };
  auto shown = [&] {
    GPObjectLock rec(plot_);
    return rec.as<GPPlotRecord>()->rangeShown[0];
  };
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  std::vector<long double> c = curve(2);
  ExpectNear(c[0], S("3.0000909090909090909"), 1e-15L, "constant");
  ExpectNear(c[1], S("0.50009090909090909091"), 1e-15L, "slope");
  EXPECT_EQ(shown(), 1);
  // Both extremes lie in the second tuple; the first one spans only 8 to 13. A range taken from
  // the first tuple alone would fail here.
  ExpectNear(PlotReal(plot_, 0x3A1), 4, 0, "x minimum over both tuples");
  ExpectNear(PlotReal(plot_, 0x3A5), 14, 0, "x maximum over both tuples");

  // Every x equal: the system is singular, the curve holds the missing
  // value and is not shown.
  Column(0, {3, 3, 3, 3, 3});
  Column(2, {3, 3, 3, 3, 3, 3});
  MarkPlot(plot_);
  // The cells changed under both tuples, so each is marked along with the plot before the range is
  // asked for again.
  for (HGLOBAL t : {tuple_, second}) {
    GPObjectLock rec(t);
    rec->wFlags |= GPF_NEEDSVALIDATION;
  }
  PlotReal(plot_, 0x3A1);
  {
    GPObjectLock rec(plot_);
    std::vector<QZREAL> q(22);
    GPGETOBJECTATTRIBUTEDIRECT(GPHandle(rec.as<GPPlotRecord>()->curves[0]), 0xA08, q.data());
    EXPECT_TRUE(QZIsRealMissing(q[0]));
  }
  EXPECT_EQ(shown(), 0);
}

TEST_F(PlotValidation, EmptyTuplesLeaveOpenRangesAndLinesAtK) {
  {
    GPObjectLock rec(plot_);
    auto* p = rec.as<GPPlotRecord>();
    p->bandFlags = 0x100;
    // Code 102 would add k standard deviations to the mean. Without points both count as 0 in the
    // result, and the line lands on k = 3 itself.
    p->bandCodes[0] = 102;
    p->plotFlags |= 0x10;
  }
  WORD fn = 0;
  {
    GPObjectLock rec(plot_);
    fn = rec.as<GPPlotRecord>()->bands[0];
  }
  QZREAL k = QZRealFromLongDouble(3);
  Set(GPHandle(fn), 0xA06, reinterpret_cast<GPVALUE>(&k));
  MarkPlot(plot_);
  // The empty range runs from plus to minus infinity, the neutral start for a minimum and a
  // maximum: the first real value replaces both.
  EXPECT_TRUE(std::isinf(PlotReal(plot_, 0x3A1)) && PlotReal(plot_, 0x3A1) > 0);
  EXPECT_TRUE(std::isinf(PlotReal(plot_, 0x3A5)) && PlotReal(plot_, 0x3A5) < 0);
  std::vector<QZREAL> level(22);
  Get(GPHandle(fn), 0xA08, level.data());
  ExpectNear(L(level[0]), 3, 0, "line at k");
  GPObjectLock rec(plot_);
  EXPECT_EQ(rec.as<GPPlotRecord>()->rangeShown[0], 0) << "no points, no fit";
  EXPECT_EQ(rec->wFlags & GPF_NEEDSVALIDATION, 0);
}

TEST_F(PlotValidation, OnePointHasNoFitAndNoConfidenceWidth) {
  Column(0, {4});
  Column(1, {7});
  Set(plot_, 0x31A, 0x4000 | 0x10);
  Validate(Pair);
  WORD fns[3] = {};
  {
    GPObjectLock rec(plot_);
    auto* p = rec.as<GPPlotRecord>();
    p->plotFlags |= 0x10;
    p->bandFlags = 0x700;
    // The single y value 7 is its own mean with no spread, so 102 and 103 stay at 7 whatever k is.
    // Code 95 needs a t quantile with n - 1 = 0 degrees of freedom, which does not exist, so its
    // level is missing.
    const WORD codes[3] = {102, 103, 95};
    for (int i = 0; i < 3; ++i) p->bandCodes[i] = codes[i], fns[i] = p->bands[i];
  }
  QZREAL k = QZRealFromLongDouble(2);
  for (WORD fn : fns) Set(GPHandle(fn), 0xA06, reinterpret_cast<GPVALUE>(&k));
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  std::vector<QZREAL> c(22);
  Get(GPHandle(fns[0]), 0xA08, c.data());
  ExpectNear(L(c[0]), 7, 0, "102 at the mean");
  Get(GPHandle(fns[1]), 0xA08, c.data());
  ExpectNear(L(c[0]), 7, 0, "103 at the mean");
  Get(GPHandle(fns[2]), 0xA08, c.data());
  EXPECT_TRUE(QZIsRealMissing(c[0])) << "95 has no width over one point";
  GPObjectLock rec(plot_);
  EXPECT_EQ(rec.as<GPPlotRecord>()->rangeShown[0], 0);
  EXPECT_EQ(GPValidatePlot(rec.get()), 1) << "a clean plot is left alone";
}

namespace {

// Reads a Function's coefficients, constant first, from the local handle word kept in a plot
// record. The buffer is sized for 22 reals, however few the curve uses.
std::vector<QZREAL> CurveCoefficients(WORD fn) {
  std::vector<QZREAL> c(22);
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(fn), 0xA08, c.data());
  return c;
}

long double FunctionParameter(WORD fn, WORD id) {
  QZREAL r;
  GPGETOBJECTATTRIBUTEDIRECT(GPHandle(fn), id, &r);
  return QZRealToLongDouble(r);
}

}  // namespace

// The fit alone is shown with settings 0x10, though the bands still get
// their curves; 99 % bands take z = 2.576 instead of 1.96.
TEST_F(PlotValidation, ShownCurvesAndNinetyNinePercentBands) {
  Column(0, {1, 2, 3, 4, 5, 6});
  Column(1, {2.5, 3.9, 6.2, 8.1, 9.8, 12.4});
  Set(plot_, 0x319, 1);
  Validate(Pair);
  EditPlot([](GPPlotRecord& p) { p.plotFlags |= 0x10; });
  long double factor[2] = {};
  for (int i = 0; i < 2; ++i) {
    // The second round differs only in bit 0x100, which selects the 99 % bands, so a change in the
    // factor comes from the confidence level alone.
    Set(plot_, 0x31A, 0x4000 | 0x10 | (i ? 0x100 : 0));
    MarkPlot(plot_);
    PlotReal(plot_, 0x3A1);
    const GPPlotRecord p = Plot();
    EXPECT_EQ(p.rangeShown[0], 1);
    EXPECT_EQ(p.rangeShown[1], 0);
    EXPECT_EQ(p.rangeShown[2], 0);
    for (int f = 1; f <= 4; ++f) EXPECT_FALSE(QZIsRealMissing(CurveCoefficients(p.curves[f])[0])) << "band " << f;
    factor[i] = FunctionParameter(p.curves[1], 0xA06);
    ExpectNear(FunctionParameter(p.curves[2], 0xA06), -factor[i], 1e-18L, "lower band");
  }
  // The first factor is the divisor below and must not be 0. The residual scale is the same in
  // both rounds and cancels, leaving the quotient of the t quantiles, about 4.60 / 2.78 = 1.66.
  ASSERT_GT(factor[0], 0);
  // Six points, two parameters: t quantiles with 4 degrees of freedom.
  ExpectNear(factor[1] / factor[0], StatTQuantile(2.576L, 4) / StatTQuantile(1.96L, 4), 1e-15L,
             "99 % over 95 %");
}

// A reference line widens the dependent coordinate's extended range by
// the values it took at its last validation; the data range stays.
TEST_F(PlotValidation, ReferenceLinesWidenTheExtendedRange) {
  Column(0, {1, 2, 3});
  Column(1, {4, 5, 6});
  Set(plot_, 0x31A, 0x4000);
  Validate(Pair);
  WORD fn = 0;
  EditPlot([&](GPPlotRecord& p) {
    p.bandFlags = 0x100;
    p.bandCodes[0] = 7;
    fn = p.bands[0];
  });
  QZREAL k = QZRealFromLongDouble(100);
  Set(GPHandle(fn), 0xA06, reinterpret_cast<GPVALUE>(&k));
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  // Two passes are needed. The first gives the line its level of 100, and the second finds that
  // level as the line's last value and stretches the extended range from 4 to 6 out to 4 to 100.
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  const GPPlotRecord p = Plot();
  EXPECT_EQ(L(p.boundsA[4]), 6) << "data maximum";
  EXPECT_EQ(L(p.boundsB[4]), 100) << "extended maximum reaches the line";
  EXPECT_EQ(L(p.boundsB[1]), 4);
  EXPECT_EQ(L(p.boundsB[3]), 3) << "the other coordinate is left alone";
}

// The notices are the plot's: set by a tuple with too few points for its
// order, cleared at the next validation that finds none.
TEST_F(PlotValidation, NoticesComeThroughThePlot) {
  Column(0, {1, 2, 3, 4});
  Column(1, {1, 4, 9, 16});
  Set(plot_, 0x31A, 0x4000 | 0x10);
  Validate([](GPTupleRecord& t) {
    Pair(t);
    t.regressionOrder = 5;
  });
  // Order 5 needs 6 coefficients from 4 points, so the tuple's validation may already have set the
  // bit. Clearing it proves that the plot's own pass sets it again.
  Set(plot_, 0x3AE, 0);  // what the tuple's own validation said
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  EXPECT_EQ(Get(plot_, 0x3AE) & 0x40, 0x40);
  // Order 2 needs 3 coefficients, which 4 points can supply, so the next pass has no reason to
  // keep the notice.
  GPObjectLock(tuple_).as<GPTupleRecord>()->regressionOrder = 2;
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  EXPECT_EQ(Get(plot_, 0x3AE) & 0x40, 0);
}

// Each allocation failing in turn: locks are all given back and nothing
// is left once a clean validation follows.
TEST_F(PlotValidation, MemoryFaultsLeaveNothingBehind) {
  Column(0, {1, 2, 3, 4, 5});
  Column(1, {2, 4, 5, 4, 5});
  Set(plot_, 0x319, 2);
  Set(plot_, 0x31A, 0x4000 | 0x10 | 0x20 | 0x40);
  Validate(Pair);
  EditPlot([](GPPlotRecord& p) {
    p.plotFlags |= 0x10;
    p.bandFlags = 0x300;
    p.bandCodes[0] = 102;
    p.bandCodes[1] = 95;
  });
  MarkPlot(plot_);
  PlotReal(plot_, 0x3A1);
  // The count is taken after one complete validation, so blocks that a plot keeps from its first
  // pass on are not mistaken for leaks.
  const int blocks = LiveGlobalBlocks();
  bool completed = false;
  for (unsigned n = 1; n < 400 && !completed; ++n) {
    MarkPlot(plot_);
    unsigned seen = 0;
    {
      w16::testing::MemoryFaults faults;
      faults.FailNth(n, w16::testing::FaultHeap::All);
      PlotReal(plot_, 0x3A1);
      seen = faults.seen();
    }
    for (HGLOBAL h : {plot_, tuple_, axes_[0], axes_[1]})
      EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u) << "allocation " << n;
    MarkPlot(plot_);
    PlotReal(plot_, 0x3A1);
    EXPECT_EQ(LiveGlobalBlocks(), blocks) << "allocation " << n;
    // A pass that made fewer than n allocations never reached the failing one, so each has had its
    // turn. With 12 allocations, n = 13 sees 12 and ends the loop.
    completed = seen < n;
  }
  // Running out at n = 400 would leave later allocations untried, so it counts as a failure.
  EXPECT_TRUE(completed);
}
