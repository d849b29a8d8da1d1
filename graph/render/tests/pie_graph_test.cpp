// Pie graphs on a memory DC: wedges in proportion with the Solid's fill
// sequence, values that get no wedge, the start angle, explode modes 2 and
// 3, the passes in both render modes and a graph without plot or tuple.
#include <w16/testing/memory_faults.h>

#include "plot_data_fixture.h"

#include "../../model/src/list_keys.h"
#include "../src/testing_seams.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

class PieGraphTest : public PlotDataTest {
 protected:
  // The pie over (14, 14)..(114, 114), centre (64, 64).
  static constexpr RECT16 kPie{14, 114, 114, 14};  // y upward: top above bottom

  void SetUp() override {
    PlotDataTest::SetUp();
    // y upward as on a page window, so that angles turn the way the page's
    // do: logical y = 127 - bitmap row.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, -1, nullptr);
    SetViewportOrgEx(dc, 0, kSide - 1, nullptr);
    ASSERT_EQ(GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_NEWGRAPH, 3), 0);
    {
      GPObjectLock rec(Page());
      for (WORD h : GPListKeys(rec.as<GPPageRecord>()->hChildren))
        if (GPGETOBJECTTYPE(GPHandle(h)) == GPOT_GRAPH) graph = GPHandle(h);
    }
    ASSERT_TRUE(graph);
    RECT16 extent = kPie;
    Set(graph, SOA_EXTENT, reinterpret_cast<GPVALUE>(&extent));
    GPSETPAGEATTRIBUTEDIRECT(Page(), SPA_WORKSHEET, 0);
    {
      GPObjectLock rec(graph);
      plot = GPHandle(rec.as<GPGraphRecord>()->currentPlot);
    }
    ASSERT_TRUE(plot);
    GPObjectLock rec(SolidOf());
    auto* s = rec.as<GPSolidRecord>();
    s->pattern = 1;  // plain: the fill colour, hatches take the frame's
    s->patternMode = 2;
    s->fillMode = 3;  // cycled from red: each wedge its own colour
    s->header.crColor = RGB(255, 0, 0);
    s->frameMode = 2;
    s->frameColour = RGB(0, 0, 0);
  }
  // The pie's column 0 and, for explode mode 3, column 1 of set 1.
  void Values(const std::vector<std::vector<long double>>& rows) {
    Cells(rows);
    tuple = BindTuple(plot, {.x = 0, .y = -1, .xError = 1});
  }
  short Stage(short mode = 1) {
    return Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR*) {
      return GPRenderPieGraph(c, g, HWND(), p);
    }, mode);
  }
  void Plot(void (*edit)(GPPlotRecord&)) {
    GPObjectLock rec(plot);
    edit(*rec.as<GPPlotRecord>());
  }
  // The colours at 45, 135, 225 and 315 degrees from the centre, 25 out
  // (sample points away from the radial frame lines at the quarters).
  std::vector<COLORREF> Quarters(int dx = 0, int dy = 0) const {
    return {Pixel(89 + dx, 39 + dy), Pixel(39 + dx, 39 + dy), Pixel(39 + dx, 89 + dy), Pixel(89 + dx, 89 + dy)};
  }
  WORD SolidIndex() const {
    GPObjectLock rec(SolidOf());
    return rec.as<GPSolidRecord>()->curveIndex;
  }
  HGLOBAL tuple{};
};

// The number of different colours among the samples and how often each
// appears, in descending order.
std::vector<int> Shares(const std::vector<COLORREF>& colours) {
  std::map<COLORREF, int> n;
  for (COLORREF c : colours) ++n[c];
  std::vector<int> out;
  for (auto& [c, k] : n) out.push_back(k);
  std::sort(out.rbegin(), out.rend());
  return out;
}

TEST_F(PieGraphTest, WedgesTakeTheirShareAndTheNextFill) {
  Values({{1}, {1}, {2}});
  EXPECT_EQ(Stage(), 0);
  const std::vector<COLORREF> q = Quarters();
  for (COLORREF c : q) EXPECT_NE(c, RGB(255, 255, 255)) << "the pie is whole";
  EXPECT_EQ(Shares(q), (std::vector<int>{2, 1, 1})) << "a quarter, a quarter and a half";
  // The two quarters lie side by side, the half opposite them.
  EXPECT_TRUE(q[0] != q[1] || q[1] != q[2]);
  EXPECT_EQ(SolidIndex(), 3) << "one step of the fill sequence per wedge";
  // Start angle 900 turns the pie by a quarter: every colour moves on by one.
  Plot([](GPPlotRecord& p) { p.pieStartAngle = 900; });
  Clear();
  EXPECT_EQ(Stage(), 0);
  const std::vector<COLORREF> turned = Quarters();
  EXPECT_TRUE(turned == (std::vector<COLORREF>{q[3], q[0], q[1], q[2]}) ||
              turned == (std::vector<COLORREF>{q[1], q[2], q[3], q[0]}));
  EXPECT_NE(turned, q);
}

// Zero, negative, text, NaN and infinite values draw no wedge and take no
// fill; the total counts only the wedges, so the rest still make a whole
// pie (a negative value in the total would have turned them past a circle).
TEST_F(PieGraphTest, ValuesWithoutAWedgeNeitherTurnThePieNorTakeAFill) {
  Values({{1}, {0}, {-3}, {kNoCell}, {1}});
  TextCell(0, 3, "text");
  Cells({{std::numeric_limits<long double>::infinity()}}, 0, 5);
  Validate(tuple);
  EXPECT_EQ(Stage(), 0);
  const std::vector<COLORREF> q = Quarters();
  for (COLORREF c : q) EXPECT_NE(c, RGB(255, 255, 255));
  EXPECT_EQ(Shares(q), (std::vector<int>{2, 2})) << "two halves";
  EXPECT_EQ(SolidIndex(), 2);
  long double sum = 0;
  GPObjectLock rec(tuple);
  GPSumNumbers(6, &rec.as<GPTupleRecord>()->sets[0].regions[0], &sum);
  EXPECT_EQ(sum, 2);
}

TEST_F(PieGraphTest, ExplodedWedgesMoveOutAlongTheirMiddle) {
  // Four equal wedges; the exploded one moves 100 / 12 = 8 units out.
  Values({{1, 9}, {1, 1}, {1, 9}, {1, 9}});
  EXPECT_EQ(Stage(), 0);
  const std::vector<COLORREF> whole = Quarters();
  // Just outside the pie along each quarter's middle (radius 50 at 45
  // degrees is 35.4 out on each axis): nothing yet.
  const int out = 37;
  auto outside = [&](int i) {
    const int sx = i == 0 || i == 3 ? 1 : -1, sy = i < 2 ? -1 : 1;
    return Pixel(64 + sx * out, 64 + sy * out);
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outside(i), RGB(255, 255, 255)) << i;
  for (WORD mode : {2, 3}) {
    SCOPED_TRACE(mode);
    Plot(mode == 2 ? +[](GPPlotRecord& p) { p.explodeMode = 2; p.explodedWedge = 1; }
                   : +[](GPPlotRecord& p) { p.explodeMode = 3; p.explodedWedge = 0; });
    Clear();
    EXPECT_EQ(Stage(), 0);
    // Exactly one quarter reaches past the pie's edge: the second wedge's
    // (mode 2 by its number, mode 3 by row 1 of the explode column holding 1).
    int moved = -1, count = 0;
    for (int i = 0; i < 4; ++i)
      if (outside(i) != RGB(255, 255, 255)) moved = i, ++count;
    EXPECT_EQ(count, 1);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(outside(moved), whole[moved]) << "the wedge keeps its fill";
  }
}

TEST_F(PieGraphTest, TheTitleComesAfterTheWedgesOrBeforeThemInHardcopy) {
  Values({{1}, {2}});
  for (short mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    lorva::testing::ClearRenderLog();
    EXPECT_EQ(Stage(mode), 0);
    std::vector<std::string> order;
    for (const auto& call : lorva::testing::RenderLog())
      if (call.name == "GPRenderPieWedges" || call.name == "GPRenderTextObject")
        order.emplace_back(call.name);
    const std::vector<std::string> normal{"GPRenderPieWedges", "GPRenderTextObject"};
    const std::vector<std::string> hardcopy{"GPRenderTextObject", "GPRenderPieWedges"};
    EXPECT_EQ(order, mode == 1 ? normal : mode == 2 ? hardcopy : std::vector<std::string>{});
  }
}

// A shown title over the pie's middle lies on the wedges in render mode 1
// and under them in mode 2 (the title's ink is the only black away from the
// frame's radius along the middle row).
TEST_F(PieGraphTest, AShownTitleLiesOverTheWedgesOrUnderThem) {
  Values({{1}, {1}});
  HGLOBAL title;
  {
    GPObjectLock rec(graph);
    title = GPHandle(rec.as<GPGraphRecord>()->title);
  }
  Set(title, 0x500, reinterpret_cast<GPVALUE>("WWW"));
  Set(title, 0x503, 30);
  POINT16 at{50, 64};
  Set(title, 0x513, reinterpret_cast<GPVALUE>(&at));
  Set(title, 0x505, 0x8000 | 1);
  for (short mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Clear();
    EXPECT_EQ(Stage(mode), 0);
    int black = 0;
    for (int y = 40; y <= 88; ++y)
      for (int x = 40; x <= 88; ++x) black += std::abs(y - 64) > 2 && Pixel(x, y) == RGB(0, 0, 0);
    if (mode == 1) {
      EXPECT_GT(black, 0) << "the title drawn on the wedges";
    } else {
      EXPECT_EQ(black, 0) << "the wedges drawn over the title";
    }
  }
}

TEST_F(PieGraphTest, APieWithoutCurrentPlotOrTupleDrawsNothing) {
  Values({{1}, {2}});
  Plot([](GPPlotRecord& p) { p.currentTuple = 0; });
  EXPECT_EQ(Stage(), short(GPERR_CORRUPT));
  {
    GPObjectLock rec(graph);
    rec.as<GPGraphRecord>()->currentPlot = 0;
  }
  EXPECT_EQ(Stage(), short(GPERR_CORRUPT));
  EXPECT_EQ(InkedAll(), 0);
  {
    GPObjectLock rec(graph);
    rec.as<GPGraphRecord>()->currentPlot = GPWord(plot);
  }
  Plot([](GPPlotRecord& p) { (void)p; });
  EXPECT_EQ(GlobalFlags(tuple) & GMEM_LOCKCOUNT, 0u);
}

// Each allocation failing in turn (the plot's and tuple's validation among
// them) leaves nothing locked and no GDI object; the stage answers 0 or an
// error.
TEST_F(PieGraphTest, MemoryFaultsLeaveNothingBehind) {
  Values({{1}, {2}, {3}});
  bool failedOne = true;
  for (unsigned n = 1; failedOne && n < 400; ++n) {
    SCOPED_TRACE(n);
    {
      GPObjectLock rec(plot);
      rec->wFlags |= GPF_NEEDSVALIDATION | GPPLOT_DATASTALE;
    }
    w16::testing::MemoryFaults faults;
    Run([](GPDrawContext FAR* c, LPGPPAGE p, GPGraphRecord FAR* g, GPPlotRecord FAR*) {
      return GPRenderPieGraph(c, g, HWND(), p);
    }, 1, [&] { faults.FailNth(n, w16::testing::FaultHeap::Both); });
    failedOne = faults.failed() != 0;
    faults.Clear();
    for (HGLOBAL h : {tuple, SolidOf()}) EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  }
}

}  // namespace
