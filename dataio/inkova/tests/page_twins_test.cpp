// One page stored as a PC file and as its Macintosh twin (big-endian words,
// Macintosh reals, colour indexes, fonts and sizes, colours matched through
// colour tables written by the test) builds the same objects.
#include <gtest/gtest.h>
#include <page_store_builder.h>
#include <page_tree.h>

#include <string>

#include "fixture.h"
#include "page_walk.h"

namespace {

using namespace rwfixture;

// The PC colours in thousandths.
constexpr WORD kPc[16][3] = {
    {1000, 1000, 1000}, {0, 0, 0},       {600, 0, 0},      {0, 600, 0},
    {0, 0, 600},        {1000, 1000, 400}, {0, 600, 600},  {600, 0, 600},
    {400, 400, 400},    {600, 600, 600}, {1000, 400, 400}, {400, 1000, 400},
    {400, 400, 1000},   {600, 400, 0},   {400, 1000, 1000}, {1000, 400, 1000}};

// Colour tables whose first sixteen Macintosh entries are the PC colours.
std::string MacTable() {
  std::string mac;
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const DWORD v = i < 16 ? std::min<DWORD>(0xFFFF, DWORD(kPc[i][c]) * 65536 / 1000) : 0;
      mac += {char(v & 0xFF), char(v >> 8)};
    }
  return mac;
}
std::string PcTable() {
  std::string pc;
  for (const auto& e : kPc)
    for (WORD v : e) pc += {char(v & 0xFF), char(v >> 8)};
  return pc;
}

class RWGTwinTest : public inkovatest::InkovaTest {
 protected:
  void SetUp() override {
    InkovaTest::SetUp();
    WriteBytes("MACLUT.SYS", MacTable());
    WriteBytes("PCLUT.SYS", PcTable());
  }
  std::string Tree(const PageStore& store) {
    HGLOBAL page = GPCREATEPAGE(HWND(), "Page");
    EXPECT_TRUE(page);
    const Bytes b = store.Build().Build();
    RWFileHandle* h = nullptr;
    BYTE header[RW_HEADER_SIZE];
    EXPECT_EQ(RWOpenMemory(&h, b.data(), b.size(), header, 0), 0);
    EXPECT_EQ(inkova::ImportRWGPageFrom(frame_, h, header, {HWND(), page}, ws_, "C:\\DATA"), 0);
    const std::string tree = PageTree(page);
    EXPECT_EQ(GPDELETEOBJECTDIRECT(page), 0);
    return tree;
  }
};

// PC records of what the Macintosh twins below hold: an axis of Macintosh
// font 0 and colour 0 (black), and a text of colour 2, font 0, size 100.
Bytes PcAxis(BYTE kind, const std::string& title, double maximum) {
  Bytes a = AxisRecord(kind, 0, title);
  PutDouble(a, 96, maximum);
  PutWord(a, 44, 1);
  PutWord(a, 46, 1);
  for (size_t w = 62; w <= 70; w += 2) PutWord(a, w, 1);
  return a;
}
Bytes PcText(int x, int y, const std::string& text) {
  Bytes d = TextRecord(x, y, text);
  d[9] = 2;
  PutWord(d, 12, 1);
  PutWord(d, 14, 3500);  // size 100 × 35
  return d;
}

// Plots by number mode with fixed fill colours; the scatter has a fixed
// symbol.
Bytes PcScatter(WORD firstLink) {
  Bytes plot = PlotRecord(6, "Scatter", firstLink);
  PutWord(plot, 38, 1);
  plot[40] = 2;
  PutWord(plot, 55 + 8, 0);
  PutWord(plot, 55 + 28, 1);
  PutWord(plot, 175 + 3, 1);
  plot[175 + 5] = 2;
  PutWord(plot, 175 + 20, 350);
  return plot;
}
// Bars (kind 0 or 1) with a bar width, a fill pattern and error bars:
// Macintosh pattern 13 is density code 4 and pattern code 2.
Bytes PcBars(WORD kind, const std::string& name, WORD firstLink) {
  Bytes bars = PlotRecord(kind, name, firstLink);
  PutWord(bars, 38, 1);
  bars[40] = 3;
  PutWord(bars, 55 + 8, 0);
  PutWord(bars, 55 + 28, 2);
  PutWord(bars, 150 + 1, 1);
  PutWord(bars, 150 + 3, 50);
  PutWord(bars, 150 + 18, 20);
  PutWord(bars, 170 + 1, 1);
  PutWord(bars, 170 + 3, 4);
  PutWord(bars, 170 + 5, 2);
  PutWord(bars, 195, 1);
  bars[195 + 2] = 1;
  bars[195 + 18] = 1;
  bars[195 + 19] = 8;
  PutWord(bars, 195 + 35, 40);
  return bars;
}
constexpr MacBars kMacBars{3, 0, 2, 50, 20, 13, 1, 1, 8, 40};
// Bars with symbols: flags, a bar width, Macintosh pattern 9 (density 2,
// pattern 1), line colour 5 and a fixed symbol of size 12.
Bytes PcBarSymbols(WORD firstLink) {
  Bytes p = PlotRecord(2, "Bars and symbols", firstLink);
  PutWord(p, 38, 1);
  p[40] = 4;
  PutWord(p, 55 + 8, 0);
  PutWord(p, 55 + 28, 1);
  p[150] = 1;
  PutWord(p, 152 + 1, 1);
  PutWord(p, 152 + 3, 60);
  PutWord(p, 152 + 18, 10);
  PutWord(p, 172 + 1, 1);
  PutWord(p, 172 + 3, 2);
  PutWord(p, 172 + 5, 1);
  PutWord(p, 196, 1);
  p[198] = 5;
  PutWord(p, 215 + 3, 1);
  p[215 + 5] = 3;
  PutWord(p, 215 + 20, 12 * 35);
  return p;
}
constexpr MacBarSymbols kMacBarSymbols{4, 0, 1, {1, 0}, 60, 10, 9, 5, 3, 12};

// A framed graph with plots of kinds 6, 0, 1 and 2 on two axes, and a text
// on the page.
PageStore Pc() {
  PageStore s;
  PutWord(s.page, 0, 1);
  Bytes g = GraphRecord(0, 4000, 4000, 8000, 8000, 100, "Twins");
  g[44] = 1;
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1}) axes.push_back({kAxisClass, s.Add(kAxisClass, PcAxis(kind, kind ? "Y" : "X", 10))});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, g)},
             {kDrawingClass, s.Add(kDrawingClass, PcText(9000, 9000, "Hello"))}});
  s.List(100, {{kPlotClass, s.Add(kPlotClass, PcScatter(200))},
               {kPlotClass, s.Add(kPlotClass, PcBars(0, "Bars", 210))},
               {kPlotClass, s.Add(kPlotClass, PcBars(1, "Bars 1", 220))},
               {kPlotClass, s.Add(kPlotClass, PcBarSymbols(230))}});
  // Each plot's list has its own entries naming the shared axes.
  for (WORD link : {200, 210, 220, 230}) s.List(link, axes);
  return s;
}

PageStore Mac() {
  PageStore s;
  s.order = Order::Mac;
  PutMacWord(s.page, 0, 1);
  Bytes g = GraphRecord(0, 4000, 4000, 8000, 8000, 100, "Twins");
  g[44] = 1;
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1})
    axes.push_back({kAxisClass, s.Add(kAxisClass, MacAxisRecord(kind, 0, kind ? "Y" : "X", 0, 10))});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, MacGraphRecord(g))},
             {kDrawingClass, s.Add(kDrawingClass, MacTextRecord(9000, 9000, 2, 0, 0, 100, "Hello"))}});
  MacBars bars1 = kMacBars;
  bars1.kind = 1;
  s.List(100, {{kPlotClass, s.Add(kPlotClass, MacScatterPlot("Scatter", 200, 2, 0, 1, 2, 10))},
               {kPlotClass, s.Add(kPlotClass, MacBarPlot("Bars", 210, kMacBars))},
               {kPlotClass, s.Add(kPlotClass, MacBarPlot("Bars 1", 220, bars1))},
               {kPlotClass, s.Add(kPlotClass, MacBarSymbolPlot("Bars and symbols", 230, kMacBarSymbols))}});
  for (WORD link : {200, 210, 220, 230}) s.List(link, axes);
  return s;
}

// How the page below is stored: current PC, RW410 or Macintosh.
enum class Stored { Pc, Rw410, Mac };

// A pie graph with plots of kinds 200 and 800 and a three-dimensional
// graph with plots of kinds 100 and 101 and their axes, and a text. An old
// file keeps its pie plots in the old pie class; a Macintosh file holds
// these plots' shared fields in Macintosh order.
PageStore PieAndDeep(Stored stored) {
  const bool old = stored == Stored::Rw410, mac = stored == Stored::Mac;
  PageStore s;
  s.version = old ? "RW410" : "RW500";
  s.order = mac ? Order::Mac : Order::Pc;
  if (mac) PutMacWord(s.page, 0, 1);
  else PutWord(s.page, 0, 1);
  const auto plot = [&](Bytes p) { return mac ? MacSharedPlot(p) : p; };
  std::vector<std::pair<WORD, WORD>> pies;
  for (WORD kind : {200, 800}) {
    const std::string name = kind == 200 ? "Shares" : "Exploded";
    if (old) {
      pies.push_back({kOldPieClass, s.Add(kOldPieClass, OldPiePlot(kind, name, "Column 1", 3, 2))});
      continue;
    }
    Bytes pie = PlotRecord(kind, name);
    PutText(pie, 31, "Column 1");
    PutWord(pie, 46, 1);
    pie[48] = 3;
    PutWord(pie, 63 + 1, 1);
    PutWord(pie, 87, 1);
    PutWord(pie, 89, 2);
    pies.push_back({kPlotClass, s.Add(kPlotClass, plot(pie))});
  }
  std::vector<std::pair<WORD, WORD>> deep;
  for (WORD kind : {100, 101}) {
    Bytes d = PlotRecord(kind, kind == 100 ? "Surface" : "Mesh", WORD(200 + (kind - 100) * 10));
    d[31] = 1;
    d[32] = BYTE(kind - 100);
    PutWord(d, 34, 1);
    d[36] = 4;
    PutWord(d, 60, 0);
    PutWord(d, 62, 1);
    PutWord(d, 64, 2);
    deep.push_back({kPlotClass, s.Add(kPlotClass, plot(d))});
  }
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1, 4}) {
    const std::string title = "Axis " + std::to_string(kind);
    axes.push_back({kAxisClass, s.Add(kAxisClass, mac ? MacAxisRecord(kind, 0, title, 0, 5)
                                                       : PcAxis(kind, title, 5))});
  }
  const auto graph = [&](Bytes g) { return mac ? MacGraphRecord(g) : g; };
  const std::string text = "Old and new";
  s.List(1, {{kGraphClass, s.Add(kGraphClass, graph(GraphRecord(1, 2000, 2000, 6000, 6000, 100, "Pie")))},
             {kGraphClass, s.Add(kGraphClass, graph(GraphRecord(2, 9000, 2000, 6000, 6000, 110, "Deep")))},
             {kDrawingClass, s.Add(kDrawingClass, mac ? MacTextRecord(8192, 15000, 2, 0, 0, 100, text)
                                                      : PcText(8192, 15000, text))}});
  s.List(100, pies);
  s.List(110, deep);
  s.List(200, axes);
  s.List(210, axes);
  return s;
}

// A two-dimensional graph with plots of kinds 6, 0, 1 and 2 on two axes
// whose first line parts are shown. An RW410 file holds the plots in the old
// layout and its 44-byte graph record names no axes: the axes place
// themselves on the graph as they are read. The current twin holds what
// they place: the axes of slots 0 and 1 with their first lines of style
// code 2 (line style 1), colour 5 and width 30, the others hidden, and the
// background clear. The frame the placement sets comes after the graph's
// frame was set, so neither twin shows one.
PageStore Flat(Stored stored) {
  const bool old = stored == Stored::Rw410;
  PageStore s;
  s.version = old ? "RW410" : "RW500";
  PutWord(s.page, 0, 1);
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1}) {
    Bytes a = PcAxis(kind, kind ? "Y" : "X", 10);
    PutWord(a, 200, 4);
    a[26] = 2;
    PutWord(a, 60, 1);
    PutWord(a, 34, 30);
    PutWord(a, 64, 5);
    PutDouble(a, 104, 2);  // ticks every 2
    axes.push_back({kAxisClass, s.Add(kAxisClass, a)});
  }
  Bytes g = GraphRecord(0, 4000, 4000, 8000, 8000, 100, "Placed");
  if (!old) {
    for (size_t block : {56, 60, 64, 68}) {
      g[block] = 1;
      g[block + 1] = 1;
      PutWord(g, block + 2, 1);
    }
    g[76] = 1;
    PutWord(g, 46, 0);
    PutWord(g, 48, 1);
    for (size_t flag : {51, 52}) g[flag] = 1;
    for (size_t block : {56, 64}) {
      g[block] = 1;
      g[block + 1] = 5;
      PutWord(g, block + 2, 30);
    }
  }
  const auto plot = [&](Bytes p) { return old ? OldPlotLayout(p) : p; };
  s.List(1, {{kGraphClass, s.Add(kGraphClass, g)}});
  s.List(100, {{kPlotClass, s.Add(kPlotClass, plot(PcScatter(200)))},
               {kPlotClass, s.Add(kPlotClass, plot(PcBars(0, "Bars", 210)))},
               {kPlotClass, s.Add(kPlotClass, plot(PcBars(1, "Bars 1", 220)))},
               {kPlotClass, s.Add(kPlotClass, plot(PcBarSymbols(230)))}});
  for (WORD link : {200, 210, 220, 230}) s.List(link, axes);
  return s;
}

TEST_F(RWGTwinTest, PieAndThreeDimensionalPagesOfRw410AndMacintoshBuildTheObjectsOfTheirCurrentTwin) {
  for (WORD c = 0; c < 3; ++c) {
    Put(c, 0, c);
    ASSERT_EQ(DWSETCOLUMNTITLE(Sheet(), c, ("Column " + std::to_string(c + 1)).c_str()), 0);
  }
  const std::string current = Tree(PieAndDeep(Stored::Pc));
  for (const char* name : {"Shares", "Exploded", "Surface", "Mesh", "Axis 4", "Old and new"})
    EXPECT_NE(current.find(name), std::string::npos) << name;
  EXPECT_EQ(Tree(PieAndDeep(Stored::Rw410)), current);
  EXPECT_EQ(Tree(PieAndDeep(Stored::Mac)), current);
}

TEST_F(RWGTwinTest, AnRw410TwoDimensionalPageBuildsTheObjectsOfItsCurrentTwin) {
  const std::string flat = Tree(Flat(Stored::Pc));
  for (const char* name : {"Placed", "Scatter", "Bars 1", "Bars and symbols"})
    EXPECT_NE(flat.find(name), std::string::npos) << name;
  EXPECT_EQ(Tree(Flat(Stored::Rw410)), flat);
}

TEST_F(RWGTwinTest, APcPageAndItsMacintoshTwinBuildTheSameObjects) {
  const std::string pc = Tree(Pc());
  EXPECT_NE(pc.find("Scatter"), std::string::npos);
  EXPECT_NE(pc.find("Bars 1"), std::string::npos);
  EXPECT_NE(pc.find("Bars and symbols"), std::string::npos);
  EXPECT_EQ(Tree(Mac()), pc);
}

}  // namespace
