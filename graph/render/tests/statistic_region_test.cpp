// Statistic regions: the mean with each error bar from an accumulator, the
// mean taken back from axis space, and box blocks over a column's sorted
// numbers whatever else the column holds.
#include <gp_regression.h>
#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <tabrin.h>
#include <w16/testing/debug_capture.h>
#include <w16/testing/ini.h>
#include <w16/testing/memory_faults.h>

#include "../../model/tests/drawing_fixture.h"
#include "cell_values.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using w16::testing::FaultHeap;
using w16::testing::MemoryFaults;

// Checks GPComputeStatisticRegion, which turns a regression accumulator into a mean and an error
// bar, or into a block of box statistics read from a worksheet column. Code sets the statistic,
// Column fills the worksheet and points region_ at it, and Box unpacks the block that comes back.
// region_ and bar_ carry over between calls in one test, so a later call also has to dispose of
// what an earlier one left. Column and Code must run before the first box computation.
long double L(const QZREAL& r) { return QZRealToLongDouble(r); }
long double S(const char* text) { return std::strtold(text, nullptr); }

constexpr long double kMissing = -12345;  // stands for the missing value in tables

// Each y is twice its x, so the two means differ and show which sums were read: for 1 to 10 the x
// mean is 5.5 and the y mean 11.
RegrAccumulator Accumulate(const std::vector<long double>& values) {
  RegrAccumulator acc;
  RegrInit(&acc, 1);
  for (long double v : values) RegrAddPoint(&acc, v, 2 * v);
  return acc;
}

std::vector<long double> OneToN(int n) {
  std::vector<long double> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

class StatisticRegion : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Worksheet();
    ASSERT_TRUE(GPOpenWorksheetSession(HINSTANCE()));
  }
  void TearDown() override {
    // The regions are cleared first, while the session and the base fixture they were filled under
    // still stand. BoxStatisticsFailCleanly has closed the session by then, so the close below
    // also runs a second time.
    GPClearNumberRegion(&region_);
    GPClearNumberRegion(&bar_);
    GPCloseWorksheetSession(HINSTANCE());
    DrawingTest::TearDown();
  }
  void Code(WORD code) {
    region_.kind = 7;
    region_.regionValue917 = code;
  }
  // The region reads worksheet column 3.
  void Column(const std::vector<DWCell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) Put(3, WORD(i), cells[i]);
    region_.dataMode = 1;
    region_.dataHandle = Worksheet();
    region_.firstColumn = 3;
  }
  // The box block's reals; the count first.
  std::vector<long double> Box() {
    // The vector is empty when the region holds no block, and otherwise one longer than the count,
    // because the count itself goes in first.
    std::vector<long double> v;
    if (!region_.constantIsList || !region_.valueList) return v;
    HGLOBAL h = GPHandle(region_.valueList);
    auto* p = static_cast<const BYTE*>(GlobalLock(h));
    WORD count = WORD(p[0] | p[1] << 8);
    // The block is exactly a two-byte count, low byte first, and ten bytes a real: 12 reals take
    // 122 bytes.
    EXPECT_EQ(GlobalSize(h), 2u + 10u * count);
    v.push_back(count);
    for (WORD i = 0; i < count; ++i) {
      QZREAL r;
      std::memcpy(r.bytes, p + 2 + 10 * i, 10);
      v.push_back(QZIsRealMissing(r) ? kMissing : L(r));
    }
    GlobalUnlock(h);
    return v;
  }
  GPNumberRegion region_{};
  GPNumberRegion bar_{};
};

// For 1 to 10 the standard deviation is about 3.028, and divided by the square root of 10 it gives
// the 0.957 of code 103. The bars of codes 95 and 99 are about 2.26 and 3.25 times that standard
// error. Code 104 is refused with 0x8D06.
TEST_F(StatisticRegion, MeansWithTheirErrorBars) {
  const RegrAccumulator acc = Accumulate(OneToN(10));
  const struct {
    WORD code;
    WORD result;
    long double bar;
  } cases[] = {
      {101, 0, 0},
      {102, 0, S("3.0276503540974916654")},
      {103, 0, S("0.95742710775633810998")},
      {95, 0, S("2.16589878453636538")},
      {99, 0, S("3.1117639406858559106")},
      {104, 0x8D06, -1},
  };
  for (const auto& c : cases) {
    Code(c.code);
    // Both constants are reset for each case, so a refused code must leave -1 in them and cannot
    // pass on the 5.5 of the case before.
    region_.constant = QZRealFromLongDouble(-1);
    bar_.constant = QZRealFromLongDouble(-1);
    // Coordinate 1 is the fit's x without 0x4000: the sums of x.
    EXPECT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), c.result) << c.code;
    EXPECT_NEAR(double(L(bar_.constant)), double(c.bar), 1e-14) << c.code;
    EXPECT_EQ(L(region_.constant), c.result ? -1 : 5.5L) << c.code;
  }
  // The other coordinate takes the sums of y; 0x4000 swaps them.
  Code(101);
  ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 0, 0), 0);
  EXPECT_EQ(L(region_.constant), 11);
  ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 0, 0x4000), 0);
  EXPECT_EQ(L(region_.constant), 5.5L);

  // Without points nothing is written.
  RegrAccumulator empty;
  RegrInit(&empty, 1);
  region_.constant = QZRealFromLongDouble(-1);
  // An empty accumulator is no error: the result is 0, and only the untouched -1 shows that no
  // mean was stored.
  EXPECT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &empty, 1, 0), 0);
  EXPECT_EQ(L(region_.constant), -1);
}

// Axis-space values 0, 1, 2 of 1, 10, 100 on a Common Log axis.
TEST_F(StatisticRegion, TheMeanReturnsFromAxisSpace) {
  GPAxisRecord axis;
  std::memset(static_cast<void*>(&axis), 0, sizeof axis);
  axis.scaleType = 2;
  const RegrAccumulator acc = Accumulate({0, 1, 2});
  Code(102);
  ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, &axis, &acc, 1, 0), 0);
  // The mean 1 in axis space returns as 10 to the power 1, the geometric mean of 1, 10 and 100;
  // their plain mean would be 37. The bar is not converted back: it stays 1, the deviation of 0,
  // 1, 2.
  EXPECT_NEAR(double(L(region_.constant)), 10, 1e-15);
  EXPECT_NEAR(double(L(bar_.constant)), 1, 1e-15);
}

// A block held in either region is released before its bytes are reused.
TEST_F(StatisticRegion, BlocksInTheRegionsAreReleased) {
  const int before = LiveGlobalBlocks();
  const RegrAccumulator acc = Accumulate(OneToN(3));
  Column({Num(1), Num(2), Num(3)});
  Code(1000);
  ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), 0);
  ASSERT_EQ(region_.constantIsList, 1);
  // The bar gets a block by hand, since the box statistics leave their block in region_ alone. The
  // count below therefore rises by two.
  bar_.valueList = GPWord(GlobalAlloc(GMEM_MOVEABLE, 16));
  bar_.constantIsList = 1;
  EXPECT_EQ(LiveGlobalBlocks(), before + 2);
  Code(101);
  ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), 0);
  EXPECT_EQ(region_.constantIsList, 0);
  EXPECT_EQ(bar_.constantIsList, 0);
  EXPECT_EQ(L(region_.constant), 2);
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

// The expected reals are the 25th, 50th, 75th, 10th and 90th percentiles, the mean, the 5th and
// 95th percentiles, then the points outside the 10th and 90th. A percentile p stands at sorted
// position p * n + 0.5, between neighbours if fractional: for n = 20 the 25th is at 5.5. It is
// missing below position 1 or from position n up, so with n = 10 the 5th is 1 but the 95th is
// missing, and a single number has only its mean.
TEST_F(StatisticRegion, BoxBlocksCoverTheColumnsSortedNumbers) {
  const long double M = kMissing;
  struct Case {
    std::vector<DWCell> column;
    std::vector<long double> numbers;  // what the accumulator counted
    std::vector<long double> box;      // count, then the reals
  };
  auto shuffled = [](int n) {
    std::vector<DWCell> cells;
    // 7 shares no factor with 10 or 20, so each number from 1 to n appears once, out of order: for
    // n = 10 the column starts 1, 8, 5, 2.
    for (int i = 0; i < n; ++i) cells.push_back(Num((i * 7) % n + 1));
    return cells;
  };
  const Case cases[] = {
      {shuffled(10), OneToN(10), {10, 3, 5.5, 8, 1.5, 9.5, 5.5, 1, M, 1, 10}},
      {shuffled(20), OneToN(20),
       {12, 5.5, 10.5, 15.5, 2.5, 18.5, 10.5, 1.5, 19.5, 1, 2, 20, 19}},
      {{Num(7)}, {7}, {8, M, M, M, M, M, 7, M, M}},
      // Text, blank and missing cells sort after the numbers and stay out.
      {{Num(5), Text("abc"), Num(1), Blank(), Num(3), Missing(), Num(2), Num(4)},
       {5, 1, 3, 2, 4},
       {8, 1.75, 3, 4.25, 1, M, 3, M, M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column.size());
    // The column is emptied first, or the single-number case would still see 19 cells of the
    // 20-number case before it.
    DWSETCOLUMNSIZEABSOLUTE(Worksheet(), 3, 0);
    Column(c.column);
    Code(1001);
    const RegrAccumulator acc = Accumulate(c.numbers);
    ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), 0);
    std::vector<long double> box = Box();
    ASSERT_EQ(box.size(), c.box.size());
    for (size_t i = 0; i < box.size(); ++i) EXPECT_NEAR(double(box[i]), double(c.box[i]), 1e-15) << i;
  }
}

TEST_F(StatisticRegion, BoxStatisticsFailCleanly) {
  w16::testing::WriteIni("QUOREL.INI",
                         w16::testing::CrLf({"[Development]", "AUXprintf=1", "AUXprintf.AUX=1"}));
  qz::testing::ResetModuleState();
  const RegrAccumulator acc = Accumulate(OneToN(20));
  std::vector<DWCell> cells;
  for (int i = 1; i <= 20; ++i) cells.push_back(Num(i));
  Code(1000);
  {
    w16::testing::DebugCapture debug;
    Column(cells);
    ASSERT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), 0);
    std::vector<std::string> lines = debug.lines();
    ASSERT_FALSE(lines.empty());
    // For 1 to 20 the 10th and 90th percentiles are 2.5 and 18.5, which leaves 1 and 2 below and
    // 19 and 20 above.
    EXPECT_EQ(lines.back(), "Filling 2 low and 2 high points");
  }
  // Each allocation failing in turn leaves no block and no box (the trace
  // off: its own blocks are not the box statistics').
  w16::testing::WriteIni("QUOREL.INI", w16::testing::CrLf({"[Development]", "AUXprintf=0"}));
  qz::testing::ResetModuleState();
  // This count includes the box still held from the traced call. The first failing pass already
  // releases it, so each failing pass ends at one block fewer.
  const int before = LiveGlobalBlocks();
  for (unsigned n = 1;; ++n) {
    MemoryFaults faults;
    faults.FailNth(n, FaultHeap::Global);
    WORD result = GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0);
    unsigned failed = faults.failed();
    faults.Clear();
    // A pass in which no allocation failed means n has gone beyond the last one, so every failure
    // point was tried and the loop can stop.
    if (!failed) {
      EXPECT_EQ(result, 0);
      break;
    }
    EXPECT_EQ(result, 0x8D05) << n;
    EXPECT_EQ(region_.constantIsList, 0) << n;
    EXPECT_EQ(LiveGlobalBlocks(), before - 1) << n << ": the earlier box is gone";
  }
  // The final pass ran without a fault and built the box again: the count and 12 reals, eight
  // statistics and four outlying points.
  EXPECT_EQ(Box().size(), 13u);

  // No worksheet in the region, no scratch worksheet.
  GPNumberRegion none{};
  none.kind = 7;
  none.regionValue917 = 1000;
  EXPECT_EQ(GPComputeStatisticRegion(&none, &bar_, nullptr, &acc, 1, 0), 0x8D06);
  // region_ still names a filled column here, so the closed session alone causes the failure,
  // which gives the same 0x8D05 as a failed allocation.
  GPCloseWorksheetSession(HINSTANCE());
  EXPECT_EQ(GPComputeStatisticRegion(&region_, &bar_, nullptr, &acc, 1, 0), 0x8D05);
}

}  // namespace
