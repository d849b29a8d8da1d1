// Column statistics: the values written, the deferral and the timer, the
// statistic cells and a caller's update function.
#include "statlo_fixture.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using statlo::PendingRange;

// The tolerance is relative: 1e-17 for an expected 2, about 15 for 3000000012000000014, and
// nothing at all for an expected zero. The numbers are parsed as long double because a double
// constant would already be too coarse.
void ExpectDigits(std::optional<long double> actual, const char* expected) {
  ASSERT_TRUE(actual.has_value()) << expected;
  const long double want = std::strtold(expected, nullptr);
  EXPECT_LE(std::fabs(*actual - want), std::fabs(want) * 5e-18L)
      << "got " << static_cast<double>(*actual) << ", want " << expected;
}

// Puts one data set in each column, lets the recomputation finish and compares the stored cells,
// not their shown text, with the expected digits.
TEST_F(ColStatTest, StatisticsToEighteenDigits) {
  struct Case {
    std::initializer_list<long double> values;
    const char* mean;
    const char* stdDev;
    const char* stdErr;
    const char* conf95;
    const char* conf99;
    const char* size;
    const char* total;
    const char* sumSquares;
    const char* min;
    const char* max;
    const char* minPositive;
  };
  // In the second set the squared deviations from 5 add up to 32, so the deviation is the root of
  // 32/7, 2.138, and the error is that over the root of 8, 0.756. The confidence values are the
  // error times a factor that falls with the count: about 4.29 for three numbers, 2.36 for eight.
  // The last set has a deviation of 1 beside squares near 1e18, where doubles are 128 or more
  // apart, so precision lost on the way would show.
  const Case cases[] = {
      {{1, 2, 3},
       "2",
       "1",
       "0.57735026918962576451",
       "2.4789390912412806023",
       "5.6469982561180116481",
       "3",
       "6",
       "14",
       "1",
       "3",
       "1"},
      {{2, 4, 4, 4, 5, 5, 7, 9},
       "5",
       "2.1380899352993950775",
       "0.75592894601845445443",
       "1.7875272026498472254",
       "2.6455932186980801132",
       "8",
       "40",
       "232",
       "2",
       "9",
       "2"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
       "5.5",
       "3.0276503540974916654",
       "0.95742710775633810998",
       "2.1658987845363653800",
       "3.1117639406858559106",
       "10",
       "55",
       "385",
       "1",
       "10",
       "1"},
      {{1e9L + 1, 1e9L + 2, 1e9L + 3},
       "1000000002",
       "1",
       "0.57735026918962576451",
       "2.4789390912412806023",
       "5.6469982561180116481",
       "3",
       "3000000006",
       "3000000012000000014",
       "1000000001",
       "1000000003",
       "1000000001"},
  };
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  // Sum.Sqrs is hidden in a new window and has no cell to read until it gets a row; 12 is the
  // first one after the defaults.
  ASSERT_EQ(ASSIGNCOLSTAT(stats, CS_SUMSQRS, 12, "Sum.Sqrs"), 0);
  WORD column = 0;
  for (const Case& c : cases) PutNumbers(column++, c.values);
  Settle();
  column = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << column);
    ExpectDigits(Number(stats, CS_MEAN, column), c.mean);
    ExpectDigits(Number(stats, CS_STDDEV, column), c.stdDev);
    ExpectDigits(Number(stats, CS_STDERR, column), c.stdErr);
    ExpectDigits(Number(stats, CS_CONF95, column), c.conf95);
    ExpectDigits(Number(stats, CS_CONF99, column), c.conf99);
    ExpectDigits(Number(stats, CS_SIZE, column), c.size);
    ExpectDigits(Number(stats, CS_TOTAL, column), c.total);
    ExpectDigits(Number(stats, CS_SUMSQRS, column), c.sumSquares);
    ExpectDigits(Number(stats, CS_MIN, column), c.min);
    ExpectDigits(Number(stats, CS_MAX, column), c.max);
    ExpectDigits(Number(stats, CS_MINPOS, column), c.minPositive);
    EXPECT_EQ(Shown(stats, CS_MISSING, column), "0");
    EXPECT_EQ(Shown(stats, CS_OTHER, column), "0");
    ++column;
  }
}

// Covers the three ways a cell can lack a number: blank shows as nothing, missing as "--", and an
// infinity as "inf".
TEST_F(ColStatTest, ColumnsWithoutEnoughNumbers) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  ASSERT_EQ(ASSIGNCOLSTAT(stats, CS_SUMSQRS, 12, "Sum.Sqrs"), 0);
  ASSERT_EQ(ASSIGNCOLSTAT(stats, CS_NUMERIC, 13, "Numeric"), 0);
  DWCell blank;
  DWBUILDBLANK(&blank);
  // Five cells that hold no number: two missing ones, and two texts and a blank that count as
  // Other. The blank counts towards Size as well.
  Put(0, {Text("a"), Missing(), blank, Text("bc"), Missing()});
  PutNumbers(1, {7});
  PutNumbers(2, {-3, -1, -2});
  Settle();
  struct Row {
    WORD statistic;
    const char* shown[3];
  };
  // Texts and missing cells only; one number; negative numbers only.
  const Row rows[] = {
      {CS_SIZE, {"5", "1", "3"}},          {CS_NUMERIC, {"0", "1", "3"}},
      {CS_MISSING, {"2", "0", "0"}},       {CS_OTHER, {"3", "0", "0"}},
      {CS_TOTAL, {"0", "7", "-6"}},        {CS_SUMSQRS, {"0", "49", "14"}},
      {CS_MEAN, {"--", "7", "-2"}},        {CS_STDDEV, {"--", "0", "1"}},
      {CS_STDERR, {"--", "0", "0.57735"}}, {CS_CONF95, {"", "--", "2.47894"}},
      {CS_CONF99, {"", "--", "5.647"}},    {CS_MIN, {"", "7", "-3"}},
      {CS_MAX, {"", "7", "-1"}},           {CS_MINPOS, {"", "7", "inf"}},
  };
  for (const Row& r : rows)
    for (WORD c = 0; c < 3; ++c)
      EXPECT_EQ(Shown(stats, r.statistic, c), r.shown[c])
          << "statistic " << r.statistic << " column " << c;
  // A number of +inf is a number cell that shows as an infinity.
  DWCell cell;
  // The cell itself is checked too, since "inf" on screen could also have been a text.
  ASSERT_EQ(GETCOLSTAT(stats, &cell, CSINDEX(CS_MINPOS, 2)), 0);
  EXPECT_EQ(cell.value[14], DWINF_PLUS);
  // A null receiver is accepted, so the call can be used just to ask whether the cell holds a
  // number.
  EXPECT_EQ(GETCOLSTATNUMBER(stats, nullptr, CSINDEX(CS_CONF95, 0)), CSERR_NOTNUMBER);
  long double x = 0;
  EXPECT_EQ(GETCOLSTATNUMBER(stats, &x, CSINDEX(CS_MEAN, 0)), CSERR_NOTNUMBER);
  // An emptied column shows nothing at all.
  ASSERT_EQ(DWDELN(Data(), 1, 0, 1), 0);
  Settle();
  // Even Size and Total are blank here and not "0", unlike the first column, which has cells but
  // no numbers.
  for (WORD s = 0; s < CS_STATISTICS; ++s) EXPECT_EQ(Shown(stats, s, 1), "") << s;
}

// Traces the deferral: eight quiet ticks pass, the ninth computes column 3, and each later tick
// takes the next column until column 6 on the twelfth.
TEST_F(ColStatTest, ChangesWaitForQuietThenOneColumnATick) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  // The order is jumbled on purpose. 4, 5 and 6 grow into one range, the repeats add nothing, and
  // the final 3 extends the range downwards, leaving a single entry from 3 to 6.
  const WORD columns[] = {4, 5, 6, 4, 5, 6, 5, 4, 6, 3};
  for (WORD c : columns)
    PutNumbers(c, {static_cast<long double>(c), static_cast<long double>(c) + 2});
  EXPECT_EQ(statlo::PendingList(), (std::vector<PendingRange>{{stats, 3, 6}}));
  for (WORD c = 3; c <= 6; ++c) EXPECT_TRUE(ISCOLSTATCOLUMNINVALID(stats, c));
  EXPECT_FALSE(ISCOLSTATCOLUMNINVALID(stats, 2));
  EXPECT_FALSE(ISCOLSTATCOLUMNINVALID(stats, 7));
  Ticks(8);
  for (WORD c = 3; c <= 6; ++c) EXPECT_EQ(Shown(stats, CS_MEAN, c), "") << "quiet for eight ticks";
  for (WORD c = 3; c <= 6; ++c) {
    Ticks(1);
    // The column holds c and c + 2, so its mean is c + 1: column 3 shows 4.
    EXPECT_EQ(Shown(stats, CS_MEAN, c), std::to_string(c + 1)) << c;
    EXPECT_FALSE(ISCOLSTATCOLUMNINVALID(stats, c));
    // Busy names the column the accumulator holds, and that stays so after its cells are written;
    // it does not mean that work remains.
    EXPECT_TRUE(ISCOLSTATCOLUMNBUSY(stats, c));
    EXPECT_EQ(GETWORKINGSTATISTICCOLUMN(stats), c);
    // The next column must still be blank, which shows that a tick computes one column and no
    // more.
    if (c < 6) {
      EXPECT_EQ(Shown(stats, CS_MEAN, WORD(c + 1)), "");
    }
  }
  EXPECT_TRUE(statlo::PendingList().empty());
}

TEST_F(ColStatTest, ANewNodeStartsTheQuietPeriodAgain) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  PutNumbers(1, {1});
  // Five ticks here and three more below make the eight quiet ones. Column 2 joins the range in
  // between, yet column 1 is computed on the ninth tick.
  Ticks(5);
  // A change next to a pending column joins it and keeps the countdown.
  PutNumbers(2, {2});
  Ticks(3);
  EXPECT_EQ(Shown(stats, CS_MEAN, 1), "");
  Ticks(1);
  EXPECT_EQ(Shown(stats, CS_MEAN, 1), "1");
  // A column apart makes a node of its own, and eight more quiet ticks.
  PutNumbers(8, {8});
  Ticks(8);
  EXPECT_EQ(Shown(stats, CS_MEAN, 2), "");
  // Column 8 does not touch the range left at 2, so it is kept apart and put behind it. The new
  // entry restarts the wait for both.
  EXPECT_EQ(statlo::PendingList(), (std::vector<PendingRange>{{stats, 2, 2}, {stats, 8, 8}}));
  Ticks(1);
  EXPECT_EQ(Shown(stats, CS_MEAN, 2), "2");
  Ticks(1);
  EXPECT_EQ(Shown(stats, CS_MEAN, 8), "8");
}

// Writes and reads statistic cells directly, addressed by statistic and column, and checks which
// error each kind of bad index gives.
TEST_F(ColStatTest, StatisticCellsByIndex) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  PutNumbers(0, {3});
  Settle();
  const DWCell five = Num(5);
  // Statistic 0xFFFF is no statistic: nothing is written.
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(0xFFFF, 0)), 0);
  for (WORD s = 0; s < CS_STATISTICS; ++s) EXPECT_NE(Shown(stats, s, 0), "5") << s;
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(40, 0)), CSERR_BADINDEX);
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(32, 0)), CSERR_BADINDEX);
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(CS_SUMSQRS, 0)), CSERR_BADINDEX) << "hidden";
  // Column 7 has no data. A cell can be written there all the same, because the call goes to the
  // statistics worksheet and not through a recomputation.
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(CS_MEAN, 7)), 0);
  EXPECT_EQ(Shown(stats, CS_MEAN, 7), "5");
  EXPECT_EQ(PUTCOLSTATNUMBER(stats, 2.5L, CSINDEX(CS_TOTAL, 7)), 0);
  EXPECT_EQ(Number(stats, CS_TOTAL, 7), 2.5L);
  EXPECT_EQ(PUTCOLSTATBLANK(stats, 7, CS_TOTAL), 0);
  EXPECT_EQ(Shown(stats, CS_TOTAL, 7), "");
  EXPECT_EQ(GETCOLSTATNUMBER(stats, nullptr, CSINDEX(CS_TOTAL, 7)), CSERR_NOTNUMBER);
  // The cell sits in the statistic's row of the window's own worksheet.
  DWCell cell;
  const HDW own = HDW(LOWORD(Send(stats, DWM_MATRIXHANDLE)));
  // Row 0, because the mean has that row by default.
  ASSERT_EQ(DWGETN(own, &cell, 7, 0, 1), 0);
  EXPECT_TRUE(DWISNUMERIC(&cell));
  // A column at or past the worksheet's limit: the worksheet's error.
  const WORD limit = WORD(LOWORD(Send(stats, DWM_MAXVALIDCOLROW)) + 1);
  EXPECT_EQ(PUTCOLSTAT(stats, &five, CSINDEX(CS_MEAN, limit)), DWERR_BADCOLUMN);
  const WORD dataLimit = WORD(LOWORD(Send(data, DWM_MAXVALIDCOLROW)) + 1);
  // TRUE computes at once and can report the bad column; FALSE just queues it and answers 0. The
  // wait afterwards shows that such an entry does not harm the good column, whose mean is still 3.
  EXPECT_NE(UPDATECOLSTATCOLUMN(stats, dataLimit, TRUE), 0);
  EXPECT_EQ(UPDATECOLSTATCOLUMN(stats, dataLimit, FALSE), 0);
  Settle();
  EXPECT_EQ(Shown(stats, CS_MEAN, 0), "3");
}

struct Heard {
  HWND window;
  WORD code;
  int cellTag;  // -1 without a cell
  LPARAM value;
  long double size;  // the accumulator's Size at the call
  bool operator==(const Heard&) const = default;
};
std::vector<Heard> g_heard;

// Reads Size from inside the call, so the record of calls also shows whether the accumulator was
// updated before or after each one.
WORD Follow(HWND window, WORD code, LPDWCELL cell, LPARAM value) {
  g_heard.push_back(
      {window, code, cell ? cell->tag : -1, value, _GETWORKINGSTATISTIC(window, CS_SIZE)});
  return 0;
}

TEST_F(ColStatTest, UpdateFunctionFollowsTheAccumulation) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  g_heard.clear();
  int marker = 0;
  const LPARAM value = reinterpret_cast<LPARAM>(&marker);  // a pointer fits
  ASSERT_EQ(SETCOLSTATUPDATEFUNCTION(stats, &Follow, value), 0);
  Put(3, {Num(2), Text("x"), Num(4)});
  Settle();
  const long double s = _GETWORKINGSTATISTIC(stats, CS_SIZE);
  EXPECT_EQ(s, 3);
  // Size is already 0 at the column's start and counts a cell before that cell is announced. The
  // comparison below skips the first entry, whose size is whatever the accumulator held at
  // installation.
  const std::vector<Heard> expected = {
      {stats, CSU_INSTALLED, -1, value, 0},         {stats, CSU_COLUMNSTART, -1, value, 0},
      {stats, CSU_CELLADDED, DWT_NUMBER, value, 1}, {stats, CSU_CELLADDED, 1, value, 2},
      {stats, CSU_CELLADDED, DWT_NUMBER, value, 3}, {stats, CSU_COLUMNWRITTEN, -1, value, 3},
  };
  ASSERT_EQ(g_heard.size(), expected.size());
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_EQ(g_heard[i], expected[i]) << i;
  EXPECT_EQ(g_heard[0].code, CSU_INSTALLED);
  // The working values, derived ones on demand.
  EXPECT_EQ(_GETWORKINGSTATISTIC(stats, CS_MEAN), 3);
  EXPECT_EQ(_GETWORKINGSTATISTIC(stats, CS_OTHER), 1);
  EXPECT_TRUE(QZIsRealMissing(QZRealFromLongDouble(_GETWORKINGSTATISTIC(stats, 20))));
  EXPECT_EQ(_GETWORKINGSTATISTIC(stats, 32), 0);
  // Replacing it tells the old one it is removed; closing removes the new.
  g_heard.clear();
  // The removal carries the old function's value and comes before the installation with the new
  // one, so a caller can free what the old value pointed to.
  ASSERT_EQ(SETCOLSTATUPDATEFUNCTION(stats, &Follow, 7), 0);
  ASSERT_EQ(g_heard.size(), 2u);
  EXPECT_EQ(g_heard[0].code, CSU_REMOVED);
  EXPECT_EQ(g_heard[0].value, value);
  EXPECT_EQ(g_heard[1].code, CSU_INSTALLED);
  EXPECT_EQ(g_heard[1].value, 7);
  g_heard.clear();
  CLOSECOLSTATWINDOW(stats);
  harness.runUntilIdle();
  ASSERT_EQ(g_heard.size(), 1u);
  EXPECT_EQ(g_heard[0].code, CSU_REMOVED);
  EXPECT_EQ(g_heard[0].value, 7);
}

// Closes the statistics window from inside its own recomputation.
WORD CloseMidway(HWND window, WORD code, LPDWCELL, LPARAM) {
  if (code == CSU_CELLADDED) CLOSECOLSTATWINDOW(window);
  return 0;
}

TEST_F(ColStatTest, WindowClosedDuringARecomputationStopsIt) {
  HWND stats = OpenStats();
  ASSERT_TRUE(stats);
  Settle();
  PutNumbers(0, {1, 2, 3});
  ASSERT_EQ(SETCOLSTATUPDATEFUNCTION(stats, &CloseMidway, 0), 0);
  // TRUE recomputes within this call, so the window closes while the accumulation is still using
  // its record. The call must come back normally with 0.
  EXPECT_EQ(UPDATECOLSTATCOLUMN(stats, 0, TRUE), 0);
  harness.runUntilIdle();
  EXPECT_FALSE(IsWindow(stats));
  // Later timer ticks must find nothing pending for the closed window.
  Settle();
}

}  // namespace
