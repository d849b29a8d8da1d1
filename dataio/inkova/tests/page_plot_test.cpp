// Plots built from their records on a real page over a worksheet window:
// the Sets each plot kind makes, its columns in number and title modes,
// the symbol written into the worksheet, error bars over the tuples and
// the axes the plot's list names.
#include <gtest/gtest.h>
#include <page_store_builder.h>
#include <qz_real.h>
#include <w16/testing/memory_faults.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "page_plot.h"
#include "page_walk.h"

namespace {

using namespace inkova;
using namespace rwfixture;
using Sets = std::vector<std::string>;

Sets& Log() {
  static Sets log;
  return log;
}
// The axes' line Sets, as "axis title: id value".
Sets& AxisLog() {
  static Sets log;
  return log;
}
bool g_refusePlots = false;
HGLOBAL g_refused = HGLOBAL();
std::vector<HGLOBAL> g_plots;  // the plots named, in order

// Logs the Sets on plots and passes every Set on.
GPVALUE Record(HGLOBAL object, WORD id, GPVALUE value) {
  if (id == 0x202 && g_refusePlots) {
    g_refused = HGLOBAL(WORD(value));
    return 0x8D04;
  }
  if (GPGETOBJECTTYPE(object) == GPOT_AXIS && (id == 0x403 || id == 0x40A || id == 0x601 ||
                                                 id == 0x602 || id == 0x606)) {
    char line[64];
    std::snprintf(line, sizeof line, "%X %lX", id, static_cast<unsigned long>(DWORD(value)));
    AxisLog().push_back(line);
  }
  if (GPGETOBJECTTYPE(object) == GPOT_PLOT) {
    char line[64];
    if (id == 0x300) g_plots.push_back(object);
    if (id == 0x300 || id == 0x328) {
      std::snprintf(line, sizeof line, "%X %s", id, reinterpret_cast<const char*>(value));
    } else if (id == 0xA06) {
      std::snprintf(line, sizeof line, "A06 %g",
                    double(QZRealToLongDouble(*reinterpret_cast<const QZREAL*>(value))));
    } else {
      std::snprintf(line, sizeof line, "%X %lX", id, static_cast<unsigned long>(DWORD(value)));
    }
    Log().push_back(line);
  }
  return GPSETOBJECTATTRIBUTEDIRECT(object, id, value);
}

// True when want appears in got in order, other Sets between allowed.
::testing::AssertionResult InOrder(const Sets& got, const Sets& want) {
  auto at = got.begin();
  for (const std::string& w : want) {
    at = std::find(at, got.end(), w);
    if (at == got.end()) {
      std::string all;
      for (const std::string& g : got) all += g + " | ";
      return ::testing::AssertionFailure() << "missing \"" << w << "\" in order; got " << all;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

size_t Count(const Sets& got, const std::string& s) {
  return size_t(std::count(got.begin(), got.end(), s));
}

// The tuples' Sets: from the first tuple to the next Set that is not a
// tuple's.
Sets Tuples(const Sets& got) {
  Sets t;
  auto at = std::find(got.begin(), got.end(), "306 0");
  for (; at != got.end(); ++at) {
    const std::string id = at->substr(0, at->find(' '));
    if (id != "306" && id != "308" && id != "30A" && id != "30B") break;
    t.push_back(*at);
  }
  return t;
}

class RWGPlotTest : public inkovatest::InkovaTest {
 protected:
  void SetUp() override {
    InkovaTest::SetUp();
    page_ = GPCREATEPAGE(HWND(), "Page");
    ASSERT_TRUE(page_);
    im_.set = Record;
    im_.page = page_;
    im_.worksheet = ws_;
    Log().clear();
    AxisLog().clear();
    g_refusePlots = false;
    g_plots.clear();
    for (WORD c = 0; c < 12; ++c) {
      const std::string title = "T" + std::to_string(c);
      Put(c, 0, c);
      ASSERT_EQ(DWSETCOLUMNTITLE(Sheet(), c, title.c_str()), 0);
    }
  }
  void TearDown() override {
    FreeRWGAxes(im_);
    if (file_) RWClose(file_);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page_), 0);
    InkovaTest::TearDown();
  }
  // One graph of the type holding the plots, walked as a page.
  WORD Walk(WORD graphType, const std::vector<Bytes>& plots, PageStore s = {},
            const Bytes* graph = nullptr) {
    std::vector<std::pair<WORD, WORD>> list;
    for (const Bytes& p : plots) list.push_back({kPlotClass, s.Add(kPlotClass, p)});
    s.Add(kGraphClass, graph ? *graph : GraphRecord(graphType, 8192, 8192, 1000, 1000, 100, "G"));
    s.List(1, {{kGraphClass, WORD(s.slots[kGraphClass].size() - 1)}});
    s.List(100, list);
    return WalkStore(s);
  }
  WORD WalkStore(const PageStore& s) {
    if (file_) RWClose(file_);
    file_ = nullptr;
    bytes_ = s.Build().Build();
    if (WORD r = RWOpenMemory(&file_, bytes_.data(), bytes_.size(), nullptr, 0)) return r;
    store_ = RWGStore();
    if (WORD r = OpenRWGStore(store_, file_)) return r;
    return WalkRWGPage(im_, store_, 10, 1);
  }
  static HGLOBAL Plot(size_t n) { return n < g_plots.size() ? g_plots[n] : HGLOBAL(); }

  HGLOBAL page_{};
  RWGImport im_;
  Bytes bytes_;
  RWFileHandle* file_ = nullptr;
  RWGStore store_;
};

// A plot of kind 0 whose column block is in title mode with the format.
Bytes TitlePlot(WORD format, const std::string& name) {
  Bytes p = PlotRecord(0, name);
  std::fill(p.begin() + 55, p.begin() + 55 + 88, 0);
  p[55] = 1;
  PutWord(p, 57, format);
  return p;
}

// A colour setting block of a fixed colour.
void Colour(Bytes& p, size_t at, int index) {
  PutWord(p, at, 1);
  p[at + 2] = BYTE(index);
}

TEST_F(RWGPlotTest, DispatchByGraphTypeAndKind) {
  struct Case {
    WORD graphType, kind;
    WORD result;
    const char* type;  // the plot type Set, or null for no plot
  };
  const Case cases[] = {
      {0, 0, 0, "301 2"},   {0, 1, 0, "301 3"},   {0, 2, 0, "301 4"},
      {0, 6, 0, "301 1"},   {0, 3, 0, "301 1"},   {0, 200, 0, "301 7"},
      {0, 100, 0, "301 6"}, {0, 101, 0, "301 1"}, {0, 8, kRWGUnknownKind, nullptr},
      {1, 0, 0, "301 7"},   {1, 800, 0, "301 7"}, {1, 101, 0, "301 1"},
      {1, 1, kRWGUnknownKind, nullptr},
      {2, 100, 0, "301 6"}, {2, 101, 0, "301 5"}, {2, 0, kRWGUnknownKind, nullptr},
      {2, 200, kRWGUnknownKind, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "graph " << c.graphType << " kind " << c.kind);
    Log().clear();
    EXPECT_EQ(Walk(c.graphType, {PlotRecord(c.kind, "Data")}), c.result);
    if (c.type) {
      ASSERT_GE(Log().size(), 2u);
      EXPECT_EQ(Log()[0], "300 Data");
      EXPECT_EQ(Log()[1], c.type);
    } else {
      EXPECT_TRUE(Log().empty());
    }
  }
}

TEST_F(RWGPlotTest, TwoDimensionalKindsStepByStep) {
  // Kind 0, format 6 (one y column): bars with errors in x, a fill and a
  // function line that is on, one that is off and a mean line.
  Bytes bars = PlotRecord(0, "Bars");
  PutWord(bars, 57, 6);
  PutWord(bars, 55 + 8, 1);
  PutWord(bars, 55 + 10, 2);
  PutWord(bars, 55 + 28, 3);
  bars[35] = 1;
  Colour(bars, 38, 2);
  PutWord(bars, 144, 3);
  PutWord(bars, 150 + 1, 0);
  PutWord(bars, 150 + 18, 50);
  PutWord(bars, 170 + 1, 2);
  // Errors on, in x (one y column); their enable byte is byte 213, which
  // with one y column makes the data format 4.
  bars[195 + 18] = 1;
  PutWord(bars, 195, 1);
  bars[195 + 19] = 7;
  PutWord(bars, 338, 99);
  PutWord(bars, 300, 12);
  bars[377] = 1;
  PutWord(bars, 377 + 1, 2);
  PutText(bars, 377 + 15, "fit");
  bars[429] = 1;
  PutText(bars, 429 + 5, "mean");
  ASSERT_EQ(Walk(0, {bars}), 0);
  EXPECT_TRUE(InOrder(Log(), {"300 Bars", "301 2", "340 4", "303 5", "303 A", "808 1", "809 2",
                              "708 99", "613 2", "606 99", "307 0",
                              // two tuples: x 1 and 2 against the one y column
                              "306 0", "30A 1", "30A 3", "306 0", "30A 2", "30A 3",
                              "314 1", "315 2", "316 FFFFFFFF", "317 0",
                              "33C 0", "338 1F4", "807 3", "801 640001",
                              "308 1", "304 0", "308 2", "915 A", "308 1", "917 67", "304 1", "917 67",
                              "304 2", "324 0", "30E 4",
                              "31A 4120", "319 C", "312 1", "312 2", "312 3",
                              "312 6", "327 67", "328 fit", "312 7", "312 8", "327 65",
                              "328 mean", "312 9", "312 A", "329 524"}));
  EXPECT_EQ(Count(Log(), "917 67"), 2u) << "the bars of each tuple, no more";

  // Kind 1: stacked bars, a bar width of a value (50 % of the 80 % left
  // by the gap), a fill of a pattern, errors in y with a flag bit and the
  // code of each tuple.
  Log().clear();
  Bytes stacked = PlotRecord(1, "Stacked");
  PutWord(stacked, 55 + 8, 0);
  PutWord(stacked, 55 + 28, 1);
  PutWord(stacked, 150 + 1, 1);
  PutWord(stacked, 150 + 3, 50);
  PutWord(stacked, 150 + 18, 20);
  PutWord(stacked, 170 + 1, 1);
  stacked[195 + 2] = 1;
  stacked[195 + 18] = 1;
  stacked[195 + 19] = 8;
  ASSERT_EQ(Walk(0, {stacked}), 0);
  EXPECT_TRUE(InOrder(Log(), {"301 3", "340 3", "33C 1", "338 190", "339 190", "337 2", "807 2",
                              "308 2", "304 0", "917 5F", "324 0", "30E 8"}));
  EXPECT_EQ(Count(Log(), "917 5F"), 1u) << "one tuple";

  // Kind 2: bar details, width, line colour, fill and symbol.
  Log().clear();
  Bytes hilo = PlotRecord(2, "HiLo");
  hilo[150] = 3;
  hilo[151] = 1;
  PutWord(hilo, 215 + 3, 1);
  hilo[215 + 5] = 4;
  ASSERT_EQ(Walk(0, {hilo}), 0);
  EXPECT_TRUE(InOrder(Log(), {"301 4", "340 5", "33D 3", "33E 0", "338 3E8", "807 2", "702 4",
                              "704 2", "707 201", "707 402", "701 0", "31A 4000", "329 24"}));

  // Kind 6: symbol, line style, the point-line flags and errors in both
  // dimensions, x's (at 241) first.
  Log().clear();
  Bytes scatter = PlotRecord(6, "Scatter");
  PutWord(scatter, 55 + 8, 0);
  PutWord(scatter, 55 + 28, 1);
  scatter[219] = 1;
  scatter[154] = 1;
  scatter[155] = 1;
  PutWord(scatter, 156, 1);
  scatter[156 + 2] = 3;
  scatter[241 + 18] = 1;
  scatter[201 + 18] = 1;
  scatter[201 + 17] = 1;  // y errors from a column: no per-tuple codes
  scatter[376] = 1;
  ASSERT_EQ(Walk(0, {scatter}), 0);
  EXPECT_TRUE(InOrder(Log(), {"301 1", "340 4", "702 1", "707 202", "704 1", "602 6", "612 2",
                              "612 1", "303 101", "318 6", "308 1", "304 0", "917 65", "30E 0",
                              "308 2", "30E 0", "329 28"}));
  EXPECT_EQ(Count(Log(), "917 65"), 1u);
}

TEST_F(RWGPlotTest, NumberModeColumns) {
  struct Case {
    const char* what;
    WORD format;
    std::vector<int> x, y, x2, y2;
    BYTE switch213;
    Sets tuples;
  };
  const Case cases[] = {
      {"pairs up to the first pair of nones", 4, {1, 2, -1}, {5, 6, 7}, {}, {}, 0,
       {"306 0", "308 1", "30A 1", "308 2", "30A 5", "306 0", "308 1", "30A 2", "308 2", "30A 6",
        "306 0", "308 1", "30A FFFF", "308 2", "30A 7"}},
      {"one x for up to ten y, ending at the first y of none", 5, {3}, {4, 5, 6, -1, 8}, {}, {}, 0,
       {"306 0", "308 1", "30A 3", "308 2", "30A 4", "306 0", "308 1", "30A 3", "308 2", "30A 5",
        "306 0", "308 1", "30A 3", "308 2", "30A 6"}},
      {"second y columns switched on by byte 213", 4, {1}, {2}, {}, {9}, 1,
       {"306 0", "308 1", "30A 1", "308 2", "30A 2", "30B 9"}},
      {"second x columns with one y column", 6, {1}, {2}, {8}, {9}, 1,
       {"306 0", "308 1", "30A 1", "30B 8", "308 2", "30A 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    Bytes p = PlotRecord(0, "N");
    PutWord(p, 57, c.format);
    for (size_t i = 0; i < c.x.size(); ++i) PutWord(p, 55 + 8 + 2 * i, c.x[i]);
    for (size_t i = 0; i < c.y.size(); ++i) PutWord(p, 55 + 28 + 2 * i, c.y[i]);
    for (size_t i = 0; i < c.x2.size(); ++i) PutWord(p, 55 + 48 + 2 * i, c.x2[i]);
    for (size_t i = 0; i < c.y2.size(); ++i) PutWord(p, 55 + 68 + 2 * i, c.y2[i]);
    p[213] = c.switch213;
    ASSERT_EQ(Walk(0, {p}), 0);
    EXPECT_EQ(Tuples(Log()), c.tuples);
  }
}

// Title mode: the worksheet's columns are titled T0 to T11.
TEST_F(RWGPlotTest, TitleModeRunsRepeatsAndSpans) {
  struct Case {
    const char* what;
    WORD format;
    const char *x, *xEnd, *y, *yEnd;
    int xStep, yStep, repeats;
    std::vector<std::pair<int, int>> xy;  // the tuples' (x, y)
  };
  const Case cases[] = {
      {"format 4, one tuple per repeat moved on by the span", 4, "T1", "", "T3", "", 1, 1, 2,
       {{1, 3}, {3, 5}, {5, 7}}},
      {"format 5, y run with a fixed x", 5, "T0", "", "T2", "T4", 1, 1, 0,
       {{0, 2}, {0, 3}, {0, 4}}},
      {"format 8, y run exchanged and stepped; x names none", 8, "T0", "", "T9", "T5", 1, 2, 0,
       {{-1, 5}, {-1, 7}, {-1, 9}}},
      {"format 6, x run with a fixed y, repeated", 6, "T1", "T2", "T0", "", 1, 1, 1,
       {{1, 0}, {2, 0}, {3, 2}, {4, 2}}},
      {"format 7, a zero step counts as one", 7, "T3", "T4", "T0", "", 0, 1, 0,
       {{3, -1}, {4, -1}}},
      {"other formats add nothing", 9, "T1", "T2", "T3", "T4", 1, 1, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log().clear();
    Bytes p = TitlePlot(c.format, "T");
    PutText(p, 55 + 8, c.x);
    PutText(p, 55 + 23, c.xEnd);
    PutText(p, 55 + 40, c.y);
    PutText(p, 55 + 55, c.yEnd);
    PutWord(p, 55 + 38, c.xStep);
    PutWord(p, 55 + 70, c.yStep);
    PutWord(p, 33, c.repeats);
    ASSERT_EQ(Walk(0, {p}), 0);
    Sets want;
    for (auto [x, y] : c.xy)
      for (std::string s : {std::string("306 0"), std::string("308 1"),
                            "30A " + (x < 0 ? std::string("FFFF") : std::to_string(x)),
                            std::string("308 2"),
                            "30A " + (y < 0 ? std::string("FFFF") : std::to_string(y))})
        want.push_back(s);
    EXPECT_EQ(Tuples(Log()), want);
  }
}

TEST_F(RWGPlotTest, TitleModeSecondColumnsAdvanceWithTheRun) {
  // Kind 0, format 5: the second y column is the error column's title and
  // moves on with each y.
  Bytes p = TitlePlot(5, "E");
  PutText(p, 55 + 8, "T0");
  PutText(p, 55 + 40, "T1");
  PutText(p, 55 + 55, "T2");
  PutWord(p, 55 + 70, 1);
  p[212] = p[213] = 1;
  PutText(p, 215, "T6");
  ASSERT_EQ(Walk(0, {p}), 0);
  const Sets want = {"306 0", "308 1", "30A 0", "308 2", "30A 1", "30B 6",
                     "306 0", "308 1", "30A 0", "308 2", "30A 2", "30B 7"};
  EXPECT_EQ(Tuples(Log()), want);
}

TEST_F(RWGPlotTest, TitleModeCannotRunWithoutEnd) {
  // 65,536 repeats of a block whose columns do not move (x and y one
  // column, or columns no title names), with a step below 1: the tuples of
  // one repeat.
  struct Case {
    WORD format;
    const char* title;
    size_t tuples;
  };
  for (const Case& c : {Case{4, "T1", 1}, Case{5, "T1", 1}, Case{4, "None", 1}, Case{6, "", 1}}) {
    SCOPED_TRACE(testing::Message() << c.format << " " << c.title);
    Log().clear();
    Bytes p = TitlePlot(c.format, "Loop");
    for (size_t at : {8, 23, 40, 55}) PutText(p, 55 + at, c.title);
    PutWord(p, 55 + 38, -5);
    PutWord(p, 55 + 70, 0);
    PutWord(p, 33, 0xFFFF);
    ASSERT_EQ(Walk(0, {p}), 0);
    EXPECT_EQ(Count(Log(), "306 0"), c.tuples);
  }
}

// Each becomes a plot of a type the three-dimensional graph draws: a mesh
// (6) or a scatter (5); a line/scatter plot (1) there would never show
// (in other graphs a scatter stays one, see the dispatch).
TEST_F(RWGPlotTest, ThreeDimensionalPlots) {
  struct Case {
    WORD kind;
    int z, zEnd;
    Sets want;
    GPVALUE type;
  };
  const Case cases[] = {
      {100, 4, 9, {"301 6", "308 1", "30A 1", "308 2", "30A 2", "308 3", "30A 4", "302 4",
                   "32A 6", "601 0"}, 6},
      {100, 9, 4, {"302 4", "32A 6"}, 6},
      {101, 4, -1, {"301 5", "302 3", "32A 1", "702 5", "704 3", "704 1", "32E 1", "32E 2",
                    "32E 3"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Log().clear();
    Bytes p = PlotRecord(c.kind, "Deep");
    PutWord(p, 60, 1);
    PutWord(p, 62, 2);
    PutWord(p, 64, c.z);
    PutWord(p, 66, c.zEnd);
    PutWord(p, 199 + 3, 2);
    p[199 + 5] = 2;
    g_plots.clear();
    ASSERT_EQ(Walk(2, {p}), 0);
    EXPECT_TRUE(InOrder(Log(), c.want));
    EXPECT_EQ(GPGETOBJECTATTRIBUTEDIRECT(Plot(0), 0x301, nullptr), c.type);
  }
}

TEST_F(RWGPlotTest, PieLabelModes) {
  struct Case {
    WORD mode;
    int number;
    const char* title;
    Sets want;
  };
  const Case cases[] = {
      {0, 0, "", {"336 1"}},
      {1, 4, "", {"336 2", "335 3"}},
      {1, 0, "", {"336 1"}},
      {2, 0, "T5", {"336 3", "30B 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Log().clear();
    Bytes p = PlotRecord(200, "Pie");
    PutText(p, 31, "T2");
    PutWord(p, 87, c.mode);
    if (c.number) PutWord(p, 89, c.number);
    PutText(p, 89, c.title);
    PutWord(p, 111, 3);
    ASSERT_EQ(Walk(1, {p}), 0);
    Sets want = {"301 7", "308 1", "30A 2", "808 1", "807 2"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    want.push_back("334 1E");
    EXPECT_TRUE(InOrder(Log(), want));
  }
}

TEST_F(RWGPlotTest, SymbolsShapesAndACharacterFromTheWorksheet) {
  struct Case {
    WORD kind;
    BYTE code, flag1, flag2;
    Sets want;
  };
  const Case cases[] = {
      {1, 0, 0, 0, {"702 1", "704 2", "707 202", "707 402"}},
      {1, 2, 1, 1, {"702 5", "704 2", "707 202", "707 401"}},
      {2, 5, 0, 1, {"702 6", "704 3", "707 201", "707 402"}},
      {3, 0, 0, 0, {"702 2", "704 4", "706 0", "707 201"}},  // an empty title: column 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << int(c.code));
    Log().clear();
    Bytes p = PlotRecord(6, "S");
    PutWord(p, 175 + 3, c.kind);
    p[175 + 5] = c.code;
    p[175 + 1] = c.flag1;
    p[175 + 2] = c.flag2;
    p[150] = 1;
    ASSERT_EQ(Walk(0, {p}), 0);
    EXPECT_TRUE(InOrder(Log(), c.want));
  }

  // A code the model has no shape for: the character goes into row 0 of a
  // new column after the worksheet's last, once per plot.
  const WORD last = DWLASTCOLUMN(Sheet());
  Log().clear();
  Bytes p = PlotRecord(6, "Char");
  PutWord(p, 175 + 3, 1);
  p[175 + 5] = 'Q';
  ASSERT_EQ(Walk(0, {p}), 0);
  const WORD column = WORD(last + 1);
  EXPECT_EQ(TextAt(column, 0), "Q");
  EXPECT_TRUE(Empty(column, 1));
  char shown[16];
  std::snprintf(shown, sizeof shown, "706 %X", column);
  EXPECT_TRUE(InOrder(Log(), {shown, "704 4", "702 2", "707 201"}));
  EXPECT_EQ(Count(Log(), "704 2"), 0u) << "the column stays the symbols' source";
}

TEST_F(RWGPlotTest, AxesOfThePlotsListSharedByTheirSlot) {
  PageStore s;
  const WORD x = s.Add(kAxisClass, AxisRecord(0, 0, "X"));
  const WORD y = s.Add(kAxisClass, AxisRecord(1, 1, "Y"));
  const WORD bad = s.Add(kAxisClass, AxisRecord(5, 0, "Bad"));
  s.List(200, {{kAxisClass, x}, {kAxisClass, y}});
  s.List(300, {{kAxisClass, x}});
  s.List(400, {{kAxisClass, bad}});
  ASSERT_EQ(Walk(0, {PlotRecord(0, "A", 200), PlotRecord(6, "B", 300)}, s), 0);
  HGLOBAL a = Plot(0), b = Plot(1);
  ASSERT_TRUE(a && b);
  const auto axis = [](HGLOBAL plot, WORD d) {
    GPSETOBJECTATTRIBUTEDIRECT(plot, 0x308, d);
    return GPGETOBJECTATTRIBUTEDIRECT(plot, 0x309, nullptr);
  };
  EXPECT_TRUE(axis(a, 1));
  EXPECT_EQ(axis(a, 1), axis(b, 1)) << "one axis for the slot both name";
  EXPECT_NE(axis(a, 1), axis(a, 2));

  // An axis of an unknown kind is not kept and ends the walk.
  Log().clear();
  FreeRWGAxes(im_);
  EXPECT_EQ(Walk(0, {PlotRecord(0, "C", 400)}, s), kRWGUnknownKind);
}

// A line block: style code, colour index, width word.
void LineBlock(Bytes& g, size_t at, BYTE style, BYTE colour, int width) {
  g[at] = style;
  g[at + 1] = colour;
  PutWord(g, at + 2, width);
}

TEST_F(RWGPlotTest, AxisLinesOfTheAxesThePlotsBrought) {
  // Two dimensions: the first axis slot's lower line shown and its upper
  // hidden, the second slot's the other way round; a slot no plot brought
  // gets nothing.
  PageStore s;
  const WORD x = s.Add(kAxisClass, AxisRecord(0, 0, "X"));
  const WORD y = s.Add(kAxisClass, AxisRecord(1, 0, "Y"));
  s.List(200, {{kAxisClass, x}, {kAxisClass, y}});
  Bytes g = GraphRecord(0, 8192, 8192, 1000, 1000, 100, "G");
  PutWord(g, 46, x);
  PutWord(g, 48, y);
  g[51] = 1;
  g[54] = 1;
  LineBlock(g, 56, 2, 2, 16384);
  LineBlock(g, 68, 3, 4, 0);
  ASSERT_EQ(Walk(0, {PlotRecord(0, "A", 200)}, s, &g), 0);
  Sets tail(AxisLog().end() - 12, AxisLog().end());
  EXPECT_EQ(tail, (Sets{"403 11", "40A 4", "602 3", "601 2710", "606 99", "403 22",  // X
                        "403 12", "403 21", "40A 5", "602 6", "601 0", "606 990000"}));  // Y

  // Three dimensions: the axes are the graph's plot's x, y and z; the x
  // axis gets parts 4, 5, 7 and 8, y parts 4, 5 (from the second flags),
  // 7 and 8 twice, z parts 4 and 5.
  AxisLog().clear();
  FreeRWGAxes(im_);
  PageStore d;
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1, 4}) axes.push_back({kAxisClass, d.Add(kAxisClass, AxisRecord(kind, 0, "A"))});
  d.List(200, axes);
  Bytes g3 = GraphRecord(2, 8192, 8192, 1000, 1000, 100, "D");
  g3[185] = 1;  // x and y parts 4 and 7 shown, the rest hidden
  Bytes p = PlotRecord(101, "P", 200);
  ASSERT_EQ(Walk(2, {p}, d, &g3), 0);
  Sets shown;
  for (const std::string& a : AxisLog())
    if (a.rfind("403 ", 0) == 0) shown.push_back(a);
  const Sets want = {"403 11", "403 22",            // x: 4 shown, 5 hidden
                     "403 12", "403 22",            // y: second flags, both hidden
                     "403 41", "403 82",            // x: 7 shown, 8 hidden
                     "403 12", "403 22",            // z
                     "403 41", "403 82", "403 42", "403 82"};  // y: 7 and 8, both flag pairs
  Sets last(shown.end() - LONG(want.size()), shown.end());
  EXPECT_EQ(last, want);
}

TEST_F(RWGPlotTest, AnUnlistedAxisEndsTheWalk) {
  PageStore s;
  s.List(200, {{kAxisClass, s.Add(kAxisClass, AxisRecord(0, 0, "X"))}});
  WORD r;
  {
    w16::testing::MemoryFaults faults;
    faults.FailAbove(sizeof(RWGAxisNode) - 1, w16::testing::FaultHeap::Local);
    r = Walk(0, {PlotRecord(0, "A", 200)}, s);
  }
  EXPECT_EQ(r, kRWGUnknownKind);
  EXPECT_FALSE(FindRWGAxis(im_, 0));
}

TEST_F(RWGPlotTest, APlotTheGraphRefusesIsDeletedAgain) {
  g_refusePlots = true;
  EXPECT_EQ(Walk(0, {PlotRecord(0, "Lost")}), kRWGPlotNotCreated);
  ASSERT_TRUE(g_refused);
  EXPECT_EQ(GPGETOBJECTTYPE(g_refused), 0xFFFF);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
