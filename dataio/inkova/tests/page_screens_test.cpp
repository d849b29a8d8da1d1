// The whole path as a host takes it: a file's data into a worksheet window
// through _IMPORTDATA in direct mode, then its page through _IMPORTPAGE
// into a page window over that worksheet, drawn and matched with reviewed
// pictures, one per kind of graph.
#include <dwfilter.h>
#include <gtest/gtest.h>
#include <lorva.h>
#include <page_store_builder.h>
#include <plugin_fixture.h>
#include <w16/modules.h>
#include <w16/testing/harness.h>

#include <filesystem>
#include <string>

namespace {

using namespace rwfixture;

const HINSTANCE kHost = HINSTANCE(WORD(0x99));

// The page library as INKOVA reaches it: through the LORVA module it
// brought in, whose entry has run (the copy linked into the tests has not).
template <typename F>
F Lorva(const char* name) {
  return reinterpret_cast<F>(GetProcAddress(GetModuleHandle("LORVA"), name));
}

// The program links neither INKOVA's code nor LORVA's: both are reached
// through their modules, as a host reaches them.
class RWGScreenTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start({"INKOVA.DLL"}, 400, 300);
    inkova_ = Module(0);
    ASSERT_TRUE(GetModuleHandle("LORVA"));
    ASSERT_TRUE(Lorva<BOOL (*)(HINSTANCE)>("INITPAGE")(kHost));
  }
  void TearDown() override {
    if (page_ && IsWindow(page_)) Lorva<BOOL (*)(HWND)>("CLOSEPAGEWINDOW")(page_);
    h.runUntilIdle();
    if (GetModuleHandle("LORVA")) Lorva<BOOL (*)(HINSTANCE)>("SHUTDOWNPAGE")(kHost);
    PluginTest::TearDown();
  }
  std::string Write(const std::string& name, const File& f) {
    const Bytes b = f.Build();
    w16::testing::WriteHostFile(cDrive() + "/DATA/" + name, std::string(b.begin(), b.end()));
    return "C:\\DATA\\" + name;
  }
  // The store's page with 20 rows of four columns as one file, imported and
  // drawn: "Column 0" to "Column 2" hold 1000 × column + row, "Column 3"
  // error sizes of 40 + 5 × row.
  void Show(const PageStore& store, const char* picture, LONG pageChildren) {
    File f = ColumnsFile(Order::Pc, 4, 20, [](WORD c, WORD row) {
      return PcDouble(c == 3 ? 40.0 + 5 * row : 1000.0 * c + row);
    });
    f.pg = store.Build().pg;
    const std::string file = Write("PAGE.RWG", f);
    ASSERT_EQ(ImportData(inkova_, file.c_str(), 1, 0, 0), 0);
    page_ = Lorva<decltype(&OPENPAGEWINDOW)>("OPENPAGEWINDOW")(HWND(), "Page", 0, 0, 320, 320, ws_);
    ASSERT_TRUE(page_);
    h.runUntilIdle();
    auto importPage = Entry<DWIMPORTPAGEPROC>(inkova_, "_IMPORTPAGE");
    EXPECT_EQ(importPage(kHost, frame_, page_, ws_, 0, file.c_str(), "C:\\PEXAL\\TELLURIX.INI", 0, 0),
              0);
    // Every object of the file hangs from the page.
    const auto get = Lorva<decltype(&GPGETOBJECTATTRIBUTEDIRECT)>("GPGETOBJECTATTRIBUTEDIRECT");
    const HGLOBAL page = HGLOBAL(WORD(SendMessage(page_, GPM_PAGEHANDLE, 0, 0)));
    LONG children = 0;
    while (get(page, SPA_CHILDBYINDEX, reinterpret_cast<LPVOID>(LONG_PTR(children)))) ++children;
    EXPECT_EQ(children, pageChildren);
    h.advance(1000);  // the held update runs on the page's timer
    InvalidateRect(page_, nullptr, TRUE);
    h.runUntilIdle();
    std::string why;
    EXPECT_TRUE(w16::testing::Harness::matchesPng(
        h.windowImage(page_), std::string(INKOVA_TEST_DATA_DIR) + "/" + picture, &why))
        << why;
  }

  HWND page_{};
  HINSTANCE inkova_{};
};

// A page 10 inches square with a white background.
PageStore Page() {
  PageStore s;
  PutWord(s.page, 0, 1);
  PutWord(s.page, 10, 16384);
  PutWord(s.page, 12, 16384);
  return s;
}

void Colour(Bytes& p, size_t at, int index) {
  PutWord(p, at, 1);
  p[at + 2] = BYTE(index);
}

// An axis over [minimum, maximum] with its first side shown: the line,
// outward ticks, their labels and the title.
Bytes ShownAxis(BYTE kind, const std::string& title, double minimum, double maximum) {
  Bytes r = AxisRecord(kind, 0, title);
  PutDouble(r, 88, minimum);
  PutDouble(r, 96, maximum);
  PutDouble(r, 104, (maximum - minimum) / 4);
  PutWord(r, 74, 400);  // title size
  PutWord(r, 72, 300);  // label size
  PutWord(r, 40, 100);  // tick length
  // Colour 0 is white: the title, labels and both line parts in black.
  for (size_t at : {62, 64, 66, 68, 70}) PutWord(r, at, 1);
  PutWord(r, 200, 2);   // major ticks outward
  r[204] = 1;           // side and axis line shown
  r[206] = 1;           // with the title
  r[207] = 1;           // and the tick labels
  r[300] = 1;           // title shown
  r[301] = 1;           // labels shown
  return r;
}

// A page text in a size that reads on the picture.
Bytes ShownText(int x, int y, const std::string& text) {
  Bytes t = TextRecord(x, y, text);
  PutWord(t, 14, 400);
  t[9] = 1;  // black
  return t;
}

// A plot's row range (switch byte, then first and last row counted from 1,
// then the step) over the file's 20 rows.
void Rows(Bytes& plot, size_t at) {
  plot[at] = 0;
  PutWord(plot, at + 1, 1);
  PutWord(plot, at + 3, 20);
  PutWord(plot, at + 5, 1);
}

TEST_F(RWGScreenTest, TwoDimensionalGraph) {
  PageStore s = Page();
  const WORD x = s.Add(kAxisClass, ShownAxis(0, "Dose", 0, 20));
  const WORD y = s.Add(kAxisClass, ShownAxis(1, "Response", 0, 2400));
  s.List(200, {{kAxisClass, x}, {kAxisClass, y}});
  s.List(210, {{kAxisClass, x}, {kAxisClass, y}});
  // Bars of column 1 against column 0 with error bars up and down of the
  // sizes in column 3, and a line with symbols of column 2 against column
  // 0. Error bars not taken from a column would make the plot one bar of
  // the column's mean (a column average).
  Bytes bars = PlotRecord(0, "Bars", 200);
  PutWord(bars, 55 + 8, 0);
  PutWord(bars, 55 + 28, 1);
  PutWord(bars, 55 + 68, 3);
  Colour(bars, 38, 2);
  Rows(bars, 143);
  PutWord(bars, 150 + 18, 30);  // 30 % of the spacing between bars
  PutWord(bars, 170 + 1, 1);
  PutWord(bars, 170 + 3, 2);  // hatched, coarse
  bars[195 + 18] = 1;
  bars[195 + 17] = 1;
  bars[195 + 2] = 1;
  bars[195 + 3] = 1;
  PutWord(bars, 195 + 35, 200);  // cap width
  Bytes line = PlotRecord(6, "Line", 210);
  PutWord(line, 55 + 8, 0);
  PutWord(line, 55 + 28, 2);
  Colour(line, 38, 4);
  Rows(line, 143);
  PutWord(line, 175 + 3, 1);
  line[175 + 5] = 1;
  PutWord(line, 175 + 20, 300);
  line[150] = 1;
  line[151] = 1;
  PutWord(line, 156, 1);
  line[156 + 2] = 1;
  Bytes g = GraphRecord(0, 2000, 3000, 12000, 10000, 100, "Results");
  g[44] = 1;
  PutWord(g, 46, x);
  PutWord(g, 48, y);
  g[51] = g[52] = 1;
  for (size_t b : {56, 64}) {
    g[b] = 1;
    g[b + 1] = 1;
    PutWord(g, b + 2, 30);
  }
  s.List(100, {{kPlotClass, s.Add(kPlotClass, bars)},
               {kPlotClass, s.Add(kPlotClass, line)},
               {kDrawingClass, s.Add(kDrawingClass, ShownText(4000, 8000, "Run 1"))}});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, g)}});
  Show(s, "rwg_2d.png", 2);
}

TEST_F(RWGScreenTest, PieGraph) {
  PageStore s = Page();
  Bytes pie = PlotRecord(200, "Shares");
  PutText(pie, 31, "Column 1");
  PutWord(pie, 46, 3);  // colours from a column: none named, the model's own
  PutWord(pie, 63 + 1, 1);
  PutWord(pie, 87, 1);
  PutWord(pie, 89, 1);
  PutWord(pie, 111, 20);
  Rows(pie, 104);
  s.List(100, {{kPlotClass, s.Add(kPlotClass, pie)}});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, GraphRecord(1, 2000, 2000, 12000, 12000, 100, "Pie"))}});
  Show(s, "rwg_pie.png", 1);
}

TEST_F(RWGScreenTest, ThreeDimensionalGraph) {
  PageStore s = Page();
  std::vector<std::pair<WORD, WORD>> axes;
  // x over column 0, y over column 1, z over column 2.
  for (BYTE kind : {0, 1, 4}) {
    const double low = kind == 0 ? 0 : kind == 1 ? 1000 : 2000;
    axes.push_back({kAxisClass, s.Add(kAxisClass, ShownAxis(kind, "", low, low + 20))});
  }
  s.List(200, axes);
  s.List(210, axes);
  Bytes mesh = PlotRecord(100, "Mesh", 200);
  PutWord(mesh, 60, 0);
  PutWord(mesh, 62, 1);
  PutWord(mesh, 64, 1);
  PutWord(mesh, 66, 2);
  Colour(mesh, 34, 3);
  Rows(mesh, 156);
  Bytes scatter = PlotRecord(101, "Scatter", 210);
  PutWord(scatter, 60, 0);
  PutWord(scatter, 62, 1);
  PutWord(scatter, 64, 2);
  Rows(scatter, 156);
  scatter[198] = 1;  // symbols shown
  PutWord(scatter, 199 + 3, 1);
  scatter[199 + 5] = 2;
  PutWord(scatter, 199 + 20, 300);
  Bytes g = GraphRecord(2, 2000, 2000, 12000, 12000, 100, "Deep");
  PutDouble(g, 64, 30);
  PutDouble(g, 48, 20);
  s.List(100, {{kPlotClass, s.Add(kPlotClass, mesh)}, {kPlotClass, s.Add(kPlotClass, scatter)}});
  s.List(1, {{kGraphClass, s.Add(kGraphClass, g)}});
  Show(s, "rwg_3d.png", 1);
}

TEST_F(RWGScreenTest, DrawingObjects) {
  PageStore s = Page();
  Bytes line(kDrawingBytes, 0);
  PutWord(line, 0, 1);
  PutWord(line, 2, 2000);
  PutWord(line, 4, 2000);
  PutWord(line, 8, 12000);
  PutWord(line, 10, 12000);
  line[12] = 1;  // solid, black
  line[13] = 1;
  PutWord(line, 14, 60);
  line[18] = line[22] = 1;  // arrows at both ends
  PutWord(line, 16, 30);
  PutWord(line, 20, 30);
  PutDouble(line, 24, 500);
  Bytes box(kDrawingBytes, 0);
  PutWord(box, 0, 2);
  PutWord(box, 2, 2000);
  PutWord(box, 4, 10000);
  PutWord(box, 8, 5000);
  PutWord(box, 10, 4000);
  box[12] = 1;
  box[13] = 2;
  PutWord(box, 14, 40);
  PutWord(box, 16, 3);
  PutWord(box, 18, 0);
  Bytes oval = box;
  PutWord(oval, 0, 3);
  PutWord(oval, 2, 9000);
  PutWord(oval, 4, 2000);
  oval[13] = 4;
  s.List(1, {{kDrawingClass, s.Add(kDrawingClass, line)},
             {kDrawingClass, s.Add(kDrawingClass, box)},
             {kDrawingClass, s.Add(kDrawingClass, oval)}});
  Show(s, "rwg_drawing.png", 3);
}

}  // namespace
