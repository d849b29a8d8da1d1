// Plots as a user sees them, for the render tests: a page bound to a private
// worksheet filled from a table of cells, 2D graphs the page makes itself, axes
// with fixed ranges, scale types and breaks, plots whose tuples read worksheet
// columns, and a canvas window that shows either the page as the page renderer
// draws it or what a test draws into a context over the canvas's paint DC.
//
// A test in a few lines:
//
//   TEST_F(PlotFixture, Example) {
//     Cells({{1, 10}, {2, 20}, {3, kNoCell}});        // row 0, 1, 2 of columns 0, 1
//     HGLOBAL graph = Graph2D();                        // kGraphExtent, Line/Scatter
//     HGLOBAL plot = FirstPlot(graph);
//     SetAxis(graph, AxisOf(plot, 0), {.minimum = 0, .maximum = 4});
//     SetAxis(graph, AxisOf(plot, 1), {.scaleType = 2, .minimum = 1, .maximum = 100,
//                                      .breakFrom = 30, .breakTo = 60});
//     HGLOBAL tuple = BindTuple(plot, {.x = 0, .y = 1});
//     ShowDrawing([&](GPDrawContext FAR* c) { /* lock the plot, call the stage */ });
//     EXPECT_TRUE(Matches("example.png"));             // graph/render/tests/data/example.png
//   }
//
// Pictures are compared pixel for pixel; draw only in the 20 static colours
// (black, white, the dark and bright primaries and their mixes, the greys) so
// that no colour is dithered or matched to a near one. W16_UPDATE_REFERENCES=1
// writes the reference for review instead of comparing.
//
// Link plot_fixture.cpp into the test program together with the libraries
// lorva_plot_picture_tests links (see tests/CMakeLists.txt), and the LORVA
// module with --no-as-needed: the page library is loaded from it.
#ifndef LORVA_PLOT_FIXTURE_H
#define LORVA_PLOT_FIXTURE_H

#include <gp_model.h>
#include <gp_render.h>
#include <qz_real.h>
#include <qz_testing.h>
#include <tabrin.h>
#include <w16/testing.h>
#include <w16/testing/gdi_objects.h>
#include <w16/testing/harness.h>

#include <functional>
#include <limits>
#include <vector>

// A cell of Cells that is left empty.
inline constexpr long double kNoCell = std::numeric_limits<long double>::quiet_NaN();

// The canvas's client size in pixels, and the graph extent Graph2D gives by
// default (page units, y upward; the page's centre is the canvas's centre).
inline constexpr int kCanvasWidth = 400;
inline constexpr int kCanvasHeight = 300;
inline constexpr RECT16 kGraphExtent{-1500, 1100, 1500, -1100};

// An axis's range, scale (1 linear, 2 log, 3 ln, 4 probability, 5 probit, 6
// reciprocal) and break; breakTo <= breakFrom means no break. breakPosition is
// where the gap sits along the axis (0..999), breakGap its width in page units.
struct PlotAxisSpec {
  WORD scaleType = 1;
  long double minimum = 0;
  long double maximum = 100;
  long double breakFrom = 0;
  long double breakTo = 0;
  WORD breakPosition = 500;
  WORD breakGap = 200;
};

// Worksheet columns of a tuple; -1 binds nothing. The error columns are the
// secondary regions of set 1 (error values), the direction columns those of
// set 2 (direction cells).
struct PlotTupleColumns {
  short x = 0;
  short y = 1;
  short xError = -1;
  short yError = -1;
  short xDirection = -1;
  short yDirection = -1;
};

class PlotFixture : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  // Checks that the page is not left locked and that as many GDI objects
  // live as before the canvas was made.
  void TearDown() override;

  // --- Worksheet ---
  // rows[r][c] goes to column firstColumn + c, row firstRow + r; kNoCell
  // leaves the cell empty.
  void Cells(const std::vector<std::vector<long double>>& rows, WORD firstColumn = 0,
             WORD firstRow = 0);
  void TextCell(WORD column, WORD row, const char* text);
  HDW Worksheet() const { return hdw_; }

  // --- Page, graphs, axes, plots, tuples ---
  HGLOBAL Page() const { return page_; }
  // A 2D graph made by the page (page attribute 0x115) for the plot type (1
  // Line/Scatter, 2 Bar, 3 Stacked Bar, 4 Box Plot), moved to the extent and
  // bound to the worksheet. Its plot has X and Y axes.
  HGLOBAL Graph2D(RECT16 extent = kGraphExtent, WORD plotType = 1);
  // The graph's first plot; the plot's axis of a dimension (0 X, 1 Y).
  static HGLOBAL FirstPlot(HGLOBAL graph);
  static HGLOBAL AxisOf(HGLOBAL plot, int dimension);
  // Range, scale and break through the axis's own attributes, its extent
  // the graph's, and its segments set up from them.
  static void SetAxis(HGLOBAL graph, HGLOBAL axis, const PlotAxisSpec& spec);
  // A tuple of the plot reading the columns: the plot's own first tuple on
  // the first call for a plot, a new one after; it becomes the current one.
  // The tuple is validated (its regions read from the worksheet).
  HGLOBAL BindTuple(HGLOBAL plot, const PlotTupleColumns& columns);
  // The tuple validated again after a change of cells or regions.
  static void Validate(HGLOBAL tuple);

  // Attribute shorthands on any object.
  static GPVALUE Get(HGLOBAL h, WORD id, LPVOID p = nullptr) { return GPGETOBJECTATTRIBUTEDIRECT(h, id, p); }
  static GPVALUE Set(HGLOBAL h, WORD id, GPVALUE v) { return GPSETOBJECTATTRIBUTEDIRECT(h, id, v); }
  static GPVALUE SetReal(HGLOBAL h, WORD id, long double v);

  // --- Canvas ---
  // The canvas window (made on first use): WS_POPUP at the screen's corner,
  // client kCanvasWidth x kCanvasHeight, the page mapped at zoom 10 (real
  // size) and centred.
  HWND Canvas();
  // Paints the canvas with the page drawn by the page renderer (no
  // selection handles); answers what GPRenderPageDirect returned.
  WORD ShowPage();
  // Paints the canvas white and runs the step in a context over the paint
  // DC (render mode 1); the step must leave no pen, brush or font chosen.
  void ShowDrawing(const std::function<void(GPDrawContext FAR*)>& step);
  // Whether the canvas looks like graph/render/tests/data/<name> (a failure
  // is added with where they differ).
  bool Matches(const char* name);
  // The colour of a client pixel of the canvas (from a picture taken after
  // the last Show), and where a page point lands.
  COLORREF PixelAt(int x, int y);
  POINT ClientPoint(short x, short y);

  w16::testing::Harness harness;
  HINSTANCE lorva{};

 private:
  static LRESULT CALLBACK CanvasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND hwnd);

  HDW hdw_ = 0;
  bool started_ = false;
  HGLOBAL page_{};
  HWND canvas_{};
  std::vector<HGLOBAL> boundPlots_;
  std::function<void(GPDrawContext FAR*)> step_;  // empty: the page
  WORD pageResult_ = 0;
  std::vector<uint8_t> image_;  // the canvas as last shown, taken on first use
  std::size_t objectsBefore_ = 0;
  bool objectsCounted_ = false;
};

#endif  // LORVA_PLOT_FIXTURE_H
