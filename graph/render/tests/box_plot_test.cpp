// Box plots on the canvas: boxes of tuples read from worksheet columns, box
// blocks built by hand for what data would not give (missing statistics,
// short counts, outliers off the axis), horizontal boxes, the cases that
// draw nothing, failed locks, a stop between tuples, and the plot's current
// tuple kept.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <w16/testing/memory_faults.h>

#include "plot_fixture.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr COLORREF kFill = RGB(192, 192, 192), kMarker = RGB(255, 0, 0), kMean = RGB(0, 0, 255);

// The statistics of 1..20 with outliers 0.2 and 24: 25th, 50th, 75th,
// 10th, 90th percentiles, mean, 5th, 95th percentiles, outliers.
const std::vector<long double> kFull = {5.5, 10.5, 15.5, 2.5, 18.5, 12, 1.5, 19.5, 0.2, 24};

class BoxPlotTest : public PlotFixture {
 protected:
  // A box plot on a graph whose position axis runs 0..4 and value axis
  // 0..25; format 5 draws vertical boxes, 4 horizontal ones. The Solid
  // fills light grey with a black frame, the Symbol is a solid red square,
  // the Line a solid blue one.
  void Make(WORD format = 5, const PlotAxisSpec& values = {.minimum = 0, .maximum = 25}) {
    horizontal_ = format == 4;
    graph_ = Graph2D(kGraphExtent, 4);
    ASSERT_TRUE(graph_);
    plot_ = FirstPlot(graph_);
    ASSERT_TRUE(plot_);
    ASSERT_EQ(Set(plot_, 0x340, format), 0);
    const PlotAxisSpec position{.minimum = 0, .maximum = 4};
    SetAxis(graph_, AxisOf(plot_, 0), horizontal_ ? values : position);
    SetAxis(graph_, AxisOf(plot_, 1), horizontal_ ? position : values);
    for (auto [id, v] : {std::pair<WORD, GPVALUE>{0x801, 1}, {0x807, 2}, {0x808, 2}, {0x809, 2},
                         {0x803, kFill}, {0x805, kBlack}, {0x702, 3}, {0x701, 120}, {0x703, 2},
                         {0x704, 2}, {0x70D, 2}, {0x70E, 2}, {0x70A, kMarker}, {0x708, kMarker},
                         {0x707, GPSYMBOL_SOLIDFILL | 1}, {0x602, 2}, {0x613, 2}, {0x606, kMean}})
      Set(plot_, id, v);
  }
  // A tuple whose position is the first cell of one column and whose values
  // are another column.
  HGLOBAL Tuple(short positionColumn, short valueColumn) {
    return horizontal_ ? BindTuple(plot_, {.x = valueColumn, .y = positionColumn})
                       : BindTuple(plot_, {.x = positionColumn, .y = valueColumn});
  }
  // The tuple's box block replaced by one with these values (NaN: the
  // missing value) and a count word that may claim another number. A
  // validation still due runs first, so that the drawing keeps this block.
  void SetBox(HGLOBAL tuple, const std::vector<long double>& values, int claimed = -1) {
    GPObjectLock rec(tuple);
    GPValidateTuple(rec.get());
    GPNumberRegion& r = rec.as<GPTupleRecord>()->sets[0].regions[horizontal_ ? 0 : 1];
    if (r.constantIsList && r.valueList) GlobalFree(GPHandle(r.valueList));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(2 + 10 * values.size()));
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    const WORD count = WORD(claimed < 0 ? values.size() : claimed);
    p[0] = BYTE(count);
    p[1] = BYTE(count >> 8);
    for (size_t i = 0; i < values.size(); ++i) {
      QZREAL v;
      if (std::isnan(values[i]))
        std::memset(v.bytes, 0xFF, sizeof v.bytes);
      else
        v = QZRealFromLongDouble(values[i]);
      std::memcpy(p + 2 + 10 * i, v.bytes, 10);
    }
    GlobalUnlock(block);
    r.valueList = GPWord(block);
    r.constantIsList = 1;
  }
  short Render() {
    short result = -1;
    ShowDrawing([&](GPDrawContext FAR* c) {
      GPObjectLock page(Page()), graph(graph_), plot(plot_);
      result = GPRenderBoxPlot(c, Canvas(), page.as<GPPageRecord>(), graph.as<GPGraphRecord>(),
                               plot.as<GPPlotRecord>());
    });
    return result;
  }
  // Page point of position pos (0..4) and value v (0..25) with an offset
  // across the box in page units.
  POINT16 At(long double pos, long double v, short across = 0) const {
    const short p = short(-1500 + 750 * pos + across);
    const short c = short(-1100 + 88 * v);
    return horizontal_ ? POINT16{short(-1500 + 120 * v), short(-1100 + 550 * pos + across)} : POINT16{p, c};
  }
  // Whether the colour shows within a pixel of the page point.
  bool Shows(POINT16 at, COLORREF colour) {
    const POINT c = ClientPoint(at.x, at.y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (PixelAt(c.x + dx, c.y + dy) == colour) return true;
    return false;
  }
  bool Blank() {
    for (int y = 0; y < kCanvasHeight; y += 2)
      for (int x = 0; x < kCanvasWidth; x += 2)
        if (PixelAt(x, y) != kWhite) return false;
    return true;
  }
  // Nothing the plot uses is left locked.
  void ExpectUnlocked() {
    GPPlotRecord p{};
    {
      GPObjectLock rec(plot_);
      std::memcpy(static_cast<void*>(&p), rec.get(), sizeof p);
    }
    EXPECT_EQ(GlobalFlags(plot_) & GMEM_LOCKCOUNT, 0u);
    for (WORD h : {p.solid, p.symbol, p.mainLine, p.axes[0], p.axes[1]})
      EXPECT_EQ(GlobalFlags(GPHandle(h)) & GMEM_LOCKCOUNT, 0u) << "object " << h;
    for (LONG i = 0; WORD t = GPChildAt(p.tuples, i); ++i) {
      EXPECT_EQ(GlobalFlags(GPHandle(t)) & GMEM_LOCKCOUNT, 0u) << "tuple " << i;
      GPObjectLock rec(GPHandle(t));
      for (const GPNumberRegion& r : rec.as<GPTupleRecord>()->sets[0].regions) {
        if (r.constantIsList && r.valueList) {
          EXPECT_EQ(GlobalFlags(GPHandle(r.valueList)) & GMEM_LOCKCOUNT, 0u) << "box block";
        }
      }
    }
    for (const GPClipRecord& c : p.clips) EXPECT_EQ(c.lockedAxis, nullptr);
  }
  WORD CurrentTuple() { return WORD(Get(plot_, 0x341)); }

  HGLOBAL graph_{}, plot_{};
  bool horizontal_ = false;
};

TEST_F(BoxPlotTest, EachTupleShowsItsBoxFromItsColumn) {
  // Positions 1, 2, 3 in column 0; the values 1..20, 21..40 and 1..20 again
  // shifted by 2 in columns 1..3 (the second lies above the axis top).
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 20; ++i) {
    const long double v = i + 1;
    rows.push_back({i < 3 ? v : kNoCell, v, v + 20, v + 2});
  }
  Cells(rows);
  Make();
  HGLOBAL first = Tuple(0, 1);
  HGLOBAL second = Tuple(0, 2);
  HGLOBAL third = Tuple(0, 3);
  // The tuples sit at the rows 0, 1 and 2 of the position column.
  for (auto [tuple, row] : {std::pair{second, 1}, {third, 2}}) {
    GPObjectLock rec(tuple);
    rec.as<GPTupleRecord>()->sets[0].regions[0].fixedIndex = WORD(row);
  }
  ASSERT_EQ(Set(plot_, 0x34B, 0), 0);
  const WORD current = CurrentTuple();
  ASSERT_EQ(current, GPWord(first));

  EXPECT_EQ(Render(), 0);
  EXPECT_TRUE(Shows(At(1, 8, 100), kFill)) << "first box, between its 25th and 50th percentiles";
  EXPECT_TRUE(Shows(At(1, 10.5, 100), kBlack)) << "its median";
  EXPECT_TRUE(Shows(At(1, 1), kMarker)) << "its low outlier";
  EXPECT_TRUE(Shows(At(1, 20), kMarker)) << "its high outlier";
  EXPECT_TRUE(Shows(At(1, 4), kBlack)) << "its lower whisker";
  EXPECT_FALSE(Shows(At(2, 12, 100), kFill)) << "the second lies above the axis: no box";
  EXPECT_TRUE(Shows(At(3, 10, 100), kFill)) << "third box";
  EXPECT_FALSE(Shows(At(3, 2), kFill)) << "below the third box's 25th percentile";
  EXPECT_EQ(CurrentTuple(), current) << "drawing leaves the plot's current tuple alone";
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  ExpectUnlocked();
}

TEST_F(BoxPlotTest, BoxBlocksBuiltByHand) {
  struct Case {
    const char* name;
    std::vector<long double> box;
    int claimed;
    WORD meanLine, percentiles;
    // Each page point (position 1, value, offset) and whether the colour
    // shows there.
    struct Look {
      long double value;
      short across;
      COLORREF colour;
      bool shows;
    };
    std::vector<Look> looks;
  };
  const long double m = kNoCell;
  const Case cases[] = {
      {"full", kFull, -1, 0, 0,
       {{8, 100, kFill, true}, {10.5, 100, kBlack, true}, {4, 0, kBlack, true}, {17, 0, kBlack, true},
        {0.2, 0, kMarker, true}, {24, 0, kMarker, true}, {12, 100, kMean, false},
        {18.5, 0, kBlack, true}, {20, 0, kBlack, false}}},
      {"mean line", kFull, -1, 1, 0, {{12, 100, kMean, true}, {8, 100, kFill, true}}},
      {"percentile symbols instead of outliers", kFull, -1, 0, 1,
       {{1.5, 0, kMarker, true}, {19.5, 0, kMarker, true}, {0.2, 0, kMarker, false},
        {24, 0, kMarker, false}}},
      {"25th percentile missing: median and upper whisker only",
       {m, 10.5, 15.5, 2.5, 18.5, 12, 1.5, 19.5}, -1, 0, 0,
       {{8, 100, kFill, false}, {13, 100, kFill, false}, {10.5, 100, kBlack, true},
        {17, 0, kBlack, true}, {4, 0, kBlack, false}}},
      {"a count past the block's end reads only what it holds", kFull, 400, 0, 0,
       {{8, 100, kFill, true}, {24, 0, kMarker, true}}},
      {"three values: a box and median without whiskers", {5.5, 10.5, 15.5}, -1, 1, 0,
       {{8, 100, kFill, true}, {10.5, 100, kBlack, true}, {4, 0, kBlack, false},
        {17, 0, kBlack, false}, {12, 100, kMean, false}}},
      {"outliers off the axis are left out", {5.5, 10.5, 15.5, 2.5, 18.5, 12, 1.5, 19.5, -3, 30},
       -1, 0, 0, {{8, 100, kFill, true}, {24.9, 0, kMarker, false}, {0.1, 0, kMarker, false}}},
  };
  Cells({{1, 1}, {kNoCell, 2}, {kNoCell, 3}});
  Make();
  HGLOBAL tuple = Tuple(0, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set(plot_, 0x33D, c.meanLine);
    Set(plot_, 0x33E, c.percentiles);
    SetBox(tuple, c.box, c.claimed);
    EXPECT_EQ(Render(), 0);
    for (const auto& look : c.looks)
      EXPECT_EQ(Shows(At(1, look.value, look.across), look.colour), look.shows)
          << "value " << double(look.value) << " across " << look.across;
    ExpectUnlocked();
  }
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
}

TEST_F(BoxPlotTest, HorizontalBoxesAndABoxCutAtABreak) {
  Cells({{1, 1}, {kNoCell, 2}});
  Make(4);
  HGLOBAL tuple = Tuple(0, 1);
  SetBox(tuple, kFull);
  EXPECT_EQ(Render(), 0);
  EXPECT_TRUE(Shows(At(1, 8, 100), kFill));
  EXPECT_TRUE(Shows(At(1, 10.5, 100), kBlack)) << "the median runs across";
  EXPECT_TRUE(Shows(At(1, 24), kMarker));
  EXPECT_FALSE(Shows(At(1, 3, 100), kFill));

  // A value break from 8 to 9 sits in the middle of the axis: the box is cut
  // by the gap, its two pieces drawn with open sides.
  PlotFixture::SetAxis(graph_, AxisOf(plot_, 0),
                       {.minimum = 0, .maximum = 25, .breakFrom = 8, .breakTo = 9, .breakGap = 300});
  SetBox(tuple, kFull);  // the axis change had the tuple read its column again
  EXPECT_EQ(Render(), 0);
  RECT16 gap{};
  {
    GPObjectLock rec(AxisOf(plot_, 0));
    const GPAxisRecord* a = rec.as<GPAxisRecord>();
    gap = {a->work.segments[0].deviceEnd, 0, a->work.segments[1].deviceStart, 0};
  }
  const short middle = short((gap.left + gap.right) / 2), row = At(1, 0, 100).y;
  EXPECT_FALSE(Shows({middle, row}, kFill)) << "nothing in the gap";
  EXPECT_TRUE(Shows({short(gap.left - 60), row}, kFill));
  EXPECT_TRUE(Shows({short(gap.right + 60), row}, kFill));
  ExpectUnlocked();
}

TEST_F(BoxPlotTest, NothingToDrawAndNothingToSay) {
  // Text in the value column: the tuple has its position but no usable
  // number, so validation keeps no box block.
  Cells({{1}});
  TextCell(1, 0, "n/a");
  TextCell(1, 1, "none");
  Make();
  HGLOBAL tuple = Tuple(0, 1);
  {
    GPObjectLock rec(tuple);
    const GPNumberRegion& r = rec.as<GPTupleRecord>()->sets[0].regions[1];
    ASSERT_FALSE(r.constantIsList && r.valueList) << "no box block";
  }
  EXPECT_EQ(Render(), 0);
  EXPECT_TRUE(Blank());
  EXPECT_TRUE(qz::testing::BoxCalls().empty()) << "an empty column is not out of memory";

  // A position off its axis draws nothing of the tuple either.
  SetBox(tuple, kFull);
  Cells({{-7}});
  Validate(tuple);
  SetBox(tuple, kFull);
  EXPECT_EQ(Render(), 0);
  EXPECT_TRUE(Blank());
  EXPECT_TRUE(qz::testing::BoxCalls().empty());
  ExpectUnlocked();
}

// The memory message shows once a session, so each failure has its own test.
class BoxPlotFailure : public BoxPlotTest {
 protected:
  void SetUp() override {
    BoxPlotTest::SetUp();
    Cells({{1, 1}, {kNoCell, 2}});
    Make();
    tuple_ = Tuple(0, 1);
    current_ = CurrentTuple();
  }
  // One report of 0x8D05 naming the type, nothing drawn, nothing locked and
  // the current tuple kept.
  void ExpectReported(const char* type) {
    EXPECT_EQ(Render(), short(GPERR_NOMEMORY));
    ASSERT_EQ(qz::testing::BoxCalls().size(), 1u);
    const std::string text = qz::testing::BoxCalls().back().text;
    EXPECT_NE(text.find(std::string("Type ") + type), std::string::npos) << text;
    EXPECT_NE(text.find("memory"), std::string::npos) << text;
    EXPECT_TRUE(Blank());
    EXPECT_EQ(CurrentTuple(), current_);
    ExpectUnlocked();
  }
  void EditPlot(const std::function<void(GPPlotRecord&)>& edit) {
    GPObjectLock rec(plot_);
    edit(*rec.as<GPPlotRecord>());
  }
  HGLOBAL tuple_{};
  WORD current_ = 0;
};

TEST_F(BoxPlotFailure, ABoxBlockThatCannotBeLocked) {
  // A block without storage exists but locks to nothing.
  HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  {
    GPObjectLock rec(tuple_);
    GPValidateTuple(rec.get());
    GPNumberRegion& r = rec.as<GPTupleRecord>()->sets[0].regions[1];
    if (r.constantIsList && r.valueList) GlobalFree(GPHandle(r.valueList));
    r.valueList = GPWord(empty);
    r.constantIsList = 1;
  }
  ExpectReported("Tuple");
}

TEST_F(BoxPlotFailure, APartOfThePlotThatCannotBeLocked) {
  SetBox(tuple_, kFull);
  WORD bad = GPWord(GlobalAlloc(GMEM_MOVEABLE, 0));
  EditPlot([&](GPPlotRecord& p) { std::swap(p.solid, bad); });
  ExpectReported("Plot");
  EditPlot([&](GPPlotRecord& p) { std::swap(p.solid, bad); });
  GlobalFree(GPHandle(bad));
  EXPECT_EQ(Render(), 0) << "whole again";
  EXPECT_TRUE(Shows(At(1, 8, 100), kFill));
}

TEST_F(BoxPlotFailure, AxesThatCannotBeLockedDrawNothing) {
  SetBox(tuple_, kFull);
  WORD none = 0;
  EditPlot([&](GPPlotRecord& p) { std::swap(p.axes[0], none); });
  EXPECT_EQ(Render(), short(GPERR_NOMEMORY));
  EXPECT_TRUE(Blank());
  EXPECT_TRUE(qz::testing::BoxCalls().empty()) << "the caller says what failed";
  EditPlot([&](GPPlotRecord& p) { std::swap(p.axes[0], none); });
  ExpectUnlocked();
}

TEST_F(BoxPlotTest, AStopRequestEndsTheWalkBetweenTuples) {
  Cells({{1, 1}, {2, 2}});
  Make();
  HGLOBAL first = Tuple(0, 1), second = Tuple(0, 1);
  {
    GPObjectLock rec(second);
    rec.as<GPTupleRecord>()->sets[0].regions[0].fixedIndex = 1;
  }
  SetBox(first, kFull);
  SetBox(second, kFull);
  const WORD current = CurrentTuple();
  short results[2] = {-1, -1};
  WORD members = 0;
  ShowDrawing([&](GPDrawContext FAR* c) {
    GPObjectLock page(Page()), graph(graph_), plot(plot_);
    auto* p = plot.as<GPPlotRecord>();
    ASSERT_EQ(GPLockPlotAxes(p), 0);
    GPBoxWalk walk{c, page.as<GPPageRecord>(), graph.as<GPGraphRecord>(), p, 0};
    results[0] = GPRenderBoxTuple(&walk, first);
    // The user asks the drawing to stop while the first box is shown.
    page.as<GPPageRecord>()->dwPageFlags |= 0x400;
    results[1] = GPRenderBoxTuple(&walk, second);
    members = walk.member;
    GPEnableOutput(c, 1);
    GPUnlockPlotAxes(p);
  });
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], short(GPERR_STOPPED));
  EXPECT_EQ(members, 2);
  EXPECT_TRUE(Shows(At(1, 8, 100), kFill));
  EXPECT_FALSE(Shows(At(2, 8, 100), kFill)) << "the second box is not drawn";
  EXPECT_EQ(GPGETPAGEATTRIBUTEDIRECT(Page(), SPA_FLAGS, nullptr) & 0x400, 0) << "the request is taken";
  EXPECT_EQ(CurrentTuple(), current);
  ExpectUnlocked();
}

}  // namespace

namespace {

// Each allocation of a drawing in turn fails: no crash, nothing locked, no
// GDI object left, and the next drawing whole.
TEST_F(BoxPlotTest, EachFailedAllocationOfADrawing) {
  std::vector<std::vector<long double>> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({i < 2 ? i + 1.0L : kNoCell, i + 0.0L});
  Cells(rows);
  Make();
  HGLOBAL first = Tuple(0, 1), second = Tuple(0, 1);
  {
    GPObjectLock rec(second);
    rec.as<GPTupleRecord>()->sets[0].regions[0].fixedIndex = 1;
  }
  SetBox(first, kFull);
  SetBox(second, kFull);
  Set(plot_, 0x33D, 1);
  Canvas();
  unsigned failed = 1, n = 1;
  for (; failed && n < 200; ++n) {
    SCOPED_TRACE(n);
    const std::size_t objects = w16::testing::LiveGdiObjectCount();
    ShowDrawing([&](GPDrawContext FAR* c) {
      GPObjectLock page(Page()), graph(graph_), plot(plot_);
      w16::testing::MemoryFaults faults;
      faults.FailNth(n);
      GPRenderBoxPlot(c, Canvas(), page.as<GPPageRecord>(), graph.as<GPGraphRecord>(),
                      plot.as<GPPlotRecord>());
      failed = faults.failed();
    });
    EXPECT_EQ(w16::testing::LiveGdiObjectCount(), objects);
    ExpectUnlocked();
  }
  EXPECT_EQ(failed, 0u) << "the drawing ran out of allocations to fail";
  EXPECT_GT(n, 3u) << "the drawing allocates: pens and brushes of the Solid, Symbol and Line";
  EXPECT_EQ(Render(), 0);
  EXPECT_TRUE(Shows(At(2, 8, 100), kFill));
}

}  // namespace
