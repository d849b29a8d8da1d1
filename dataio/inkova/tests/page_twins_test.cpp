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

// A framed graph with a scatter plot on two axes, and a text on the page.
PageStore Pc() {
  PageStore s;
  PutWord(s.page, 0, 1);
  Bytes g = GraphRecord(0, 4000, 4000, 8000, 8000, 100, "Twins");
  g[44] = 1;
  Bytes text = TextRecord(9000, 9000, "Hello");
  text[9] = 2;
  PutWord(text, 12, 1);     // the font of Macintosh font 0, plain
  PutWord(text, 14, 3500);  // size 100 × 35
  Bytes plot = PlotRecord(6, "Scatter", 200);
  PutWord(plot, 38, 1);
  plot[40] = 2;
  PutWord(plot, 55 + 8, 0);
  PutWord(plot, 55 + 28, 1);
  PutWord(plot, 175 + 3, 1);
  plot[175 + 5] = 2;
  PutWord(plot, 175 + 20, 350);
  // Bars with a bar width, a fill pattern and error bars: Macintosh
  // pattern 13 is density code 4 and pattern code 2.
  Bytes bars = PlotRecord(0, "Bars", 210);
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
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1}) {
    Bytes a = AxisRecord(kind, 0, kind ? "Y" : "X");
    PutDouble(a, 96, 10);
    PutWord(a, 44, 1);
    PutWord(a, 46, 1);
    for (size_t w = 62; w <= 70; w += 2) PutWord(a, w, 1);  // a Macintosh 0: black
    axes.push_back({kAxisClass, s.Add(kAxisClass, a)});
  }
  s.List(1, {{kGraphClass, s.Add(kGraphClass, g)}, {kDrawingClass, s.Add(kDrawingClass, text)}});
  s.List(100, {{kPlotClass, s.Add(kPlotClass, plot)}, {kPlotClass, s.Add(kPlotClass, bars)}});
  // Each plot's list has its own entries naming the shared axes.
  s.List(200, axes);
  s.List(210, axes);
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
  const MacBars bars{3, 0, 2, 50, 20, 13, 1, 1, 8, 40};
  s.List(100, {{kPlotClass, s.Add(kPlotClass, MacScatterPlot("Scatter", 200, 2, 0, 1, 2, 10))},
               {kPlotClass, s.Add(kPlotClass, MacBarPlot("Bars", 210, bars))}});
  // Each plot's list has its own entries naming the shared axes.
  s.List(200, axes);
  s.List(210, axes);
  return s;
}

// A pie graph and a three-dimensional graph with their plots and axes, and
// a text; the pie plot is kept in the old pie class when the file is old.
PageStore PieAndDeep(const std::string& version) {
  const bool old = version == "RW410";
  PageStore s;
  s.version = version;
  PutWord(s.page, 0, 1);
  Bytes pie;
  WORD pieClass = kPlotClass;
  if (old) {
    pie = OldPiePlot(200, "Shares", "Column 1", 3, 2);
    pieClass = kOldPieClass;
  } else {
    pie = PlotRecord(200, "Shares");
    PutText(pie, 31, "Column 1");
    PutWord(pie, 46, 1);
    pie[48] = 3;
    PutWord(pie, 63 + 1, 1);
    PutWord(pie, 87, 1);
    PutWord(pie, 89, 2);
  }
  Bytes deep = PlotRecord(101, "Mesh", 200);
  deep[31] = 1;
  PutWord(deep, 34, 1);
  deep[36] = 4;
  PutWord(deep, 60, 0);
  PutWord(deep, 62, 1);
  PutWord(deep, 64, 2);
  std::vector<std::pair<WORD, WORD>> axes;
  for (BYTE kind : {0, 1, 4})
    axes.push_back({kAxisClass, s.Add(kAxisClass, AxisRecord(kind, 0, "Axis " + std::to_string(kind)))});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, GraphRecord(1, 2000, 2000, 6000, 6000, 100, "Pie"))},
             {kGraphClass, s.Add(kGraphClass, GraphRecord(2, 9000, 2000, 6000, 6000, 110, "Deep"))},
             {kDrawingClass, s.Add(kDrawingClass, TextRecord(8192, 15000, "Old and new"))}});
  s.List(100, {{pieClass, s.Add(pieClass, pie)}});
  s.List(110, {{kPlotClass, s.Add(kPlotClass, deep)}});
  s.List(200, axes);
  return s;
}

TEST_F(RWGTwinTest, AnRw410PageBuildsTheObjectsOfItsCurrentTwin) {
  for (WORD c = 0; c < 3; ++c) {
    Put(c, 0, c);
    ASSERT_EQ(DWSETCOLUMNTITLE(Sheet(), c, ("Column " + std::to_string(c + 1)).c_str()), 0);
  }
  const std::string current = Tree(PieAndDeep("RW500"));
  for (const char* name : {"Shares", "Mesh", "Axis 4", "Old and new"})
    EXPECT_NE(current.find(name), std::string::npos) << name;
  EXPECT_EQ(Tree(PieAndDeep("RW410")), current);
}

TEST_F(RWGTwinTest, APcPageAndItsMacintoshTwinBuildTheSameObjects) {
  const std::string pc = Tree(Pc());
  EXPECT_NE(pc.find("Scatter"), std::string::npos);
  EXPECT_NE(pc.find("Bars"), std::string::npos);
  EXPECT_EQ(Tree(Mac()), pc);
}

}  // namespace
