// What the cell matrix and its panes show: the selection drawn as the
// difference of two rectangles, cell texts and infinity marks, and scrolling
// that moves pixels and still matches a full repaint.
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

using Image = std::vector<uint8_t>;
using w16::testing::Harness;

// The tests compare pictures of the matrix taken before and after an action, or against a full
// repaint. The helpers turn sheet cells into pixels with the view's current left column and top
// row, so a cell has to be in view when it is looked at.
class PaintTest : public WindowTest {
 protected:
  HWND Open() {
    HWND ws = OpenPlain("Paint", 0, 600, 400);
    // An ASSERT cannot be used in a function that returns a value, so this failure is recorded and
    // the handle returned as it is.
    EXPECT_TRUE(ws);
    return ws;
  }
  Image Matrix(HWND ws) {
    // Painting waits until other messages are done, so the queue has to run empty before the
    // picture is taken.
    harness.runUntilIdle();
    return harness.windowImage(Rec(ws).matrix);
  }
  // The matrix repainted from nothing.
  Image Repainted(HWND ws) {
    // TRUE has the background erased too, so nothing drawn earlier survives to hide a mistake.
    InvalidateRect(Rec(ws).matrix, nullptr, TRUE);
    UpdateWindow(Rec(ws).matrix);
    return Matrix(ws);
  }
  POINT Centre(HWND ws, WORD column, WORD row) {
    const tabrin::WindowRecord& r = Rec(ws);
    return POINT{(column - r.leftColumn) * r.columnPixels + r.columnPixels / 2,
                 (row - r.topRow) * r.rowHeight + r.rowHeight / 2};
  }
  COLORREF At(HWND ws, const Image& image, WORD column, WORD row) {
    POINT p = Centre(ws, column, row);
    return Harness::pixel(image, p.x, p.y);
  }
  // How many pixels of a cell's inside differ from its centre's colour.
  int Marks(HWND ws, const Image& image, WORD column, WORD row, COLORREF background) {
    const tabrin::WindowRecord& r = Rec(ws);
    // Two pixels are left out on each side to keep the cell's edges from counting as marks.
    const int x0 = (column - r.leftColumn) * r.columnPixels + 2;
    const int y0 = (row - r.topRow) * r.rowHeight + 2;
    int n = 0;
    for (int y = y0; y < y0 + r.rowHeight - 4; ++y)
      for (int x = x0; x < x0 + r.columnPixels - 4; ++x)
        if (Harness::pixel(image, x, y) != background) ++n;
    return n;
  }
  // Where two images of the same size first differ, or "" when equal.
  static std::string FirstDifference(const Image& a, const Image& b) {
    if (a.size() != b.size()) return "sizes differ";
    int n = 0, x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
    // Outside the picture pixel answers CLR_INVALID, which ends both loops without the width or
    // height being known.
    for (int y = 0; Harness::pixel(a, 0, y) != CLR_INVALID; ++y)
      for (int x = 0; Harness::pixel(a, x, y) != CLR_INVALID; ++x)
        if (Harness::pixel(a, x, y) != Harness::pixel(b, x, y)) {
          ++n;
          // Grows a rectangle around the differing pixels. It starts inside out, at 9999 and -1,
          // so the first difference sets all four sides.
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (n == 0) return "";
    return std::to_string(n) + " pixels in " + std::to_string(x0) + "," + std::to_string(y0) +
           "-" + std::to_string(x1) + "," + std::to_string(y1);
  }
  void Put(HWND ws, WORD column, WORD row, const char* text) {
    DWCell cell;
    // Parsing decides the kind of cell from the text, as "12.5" becomes a number and "abc" a text.
    DWPARSESTRING(&cell, text);
    ASSERT_EQ(DWPUTN(Rec(ws).hdw, &cell, column, row, 1), 0);
  }
};

TEST_F(PaintTest, SelectionChangeInvertsOnlyTheCellsInOneOfTheRectangles) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  // The cells compared below reach column 4 and row 5, and a smaller view would leave some of them
  // without pixels.
  ASSERT_GE(r.visibleColumns, 6);
  ASSERT_GE(r.visibleRows, 7);
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 2));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(4, 4));
  const Image before = Matrix(ws);
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(3, 5));
  const Image after = Matrix(ws);
  // The old rectangle covers columns 2 to 4 and rows 2 to 4, the new one columns 2 to 3 and rows 2
  // to 5. Column 4 drops out in three rows and row 5 comes in with two cells; the overlap must not
  // change.
  const std::set<std::pair<int, int>> changed{{4, 2}, {4, 3}, {4, 4}, {2, 5}, {3, 5}};
  for (WORD c = 0; c < r.visibleColumns; ++c)
    for (WORD w = 0; w < r.visibleRows; ++w)
      EXPECT_EQ(At(ws, before, c, w) != At(ws, after, c, w), changed.count({c, w}) == 1)
          << "cell " << c << "," << w;
  // Inside and outside the selection differ, and the drawing by difference
  // leaves what a full repaint shows.
  EXPECT_NE(At(ws, after, 2, 2), At(ws, after, 0, 0));
  EXPECT_EQ(FirstDifference(Repainted(ws), after), "");
}

TEST_F(PaintTest, CellsShowTheirTextAndInfinityMarks) {
  HWND ws = Open();
  Put(ws, 0, 0, "12.5");
  Put(ws, 1, 0, "-inf");
  Put(ws, 2, 0, "+inf");
  // Moves the selection away, so the cells under test are drawn in their normal colours and cell
  // (3, 0) can serve as their background.
  Send(ws, DWM_SELECTCELL, MAKELONG(5, 5));
  const Image image = Repainted(ws);
  const COLORREF background = At(ws, image, 3, 0);
  EXPECT_GT(Marks(ws, image, 0, 0, background), 10);
  EXPECT_EQ(Marks(ws, image, 3, 0, background), 0);
  // The signs are black bitmaps, and the minus differs from the plus.
  const int minus = Marks(ws, image, 1, 0, background);
  const int plus = Marks(ws, image, 2, 0, background);
  EXPECT_GT(minus, 10);
  EXPECT_GT(plus, minus);
  // A number that could not be drawn as text would not show the bitmap's
  // pure black; the infinity sign does.
  const tabrin::WindowRecord& r = Rec(ws);
  bool black = false;
  // From one to two column widths across the top row is column 1, where -inf stands.
  for (int y = 0; y < r.rowHeight; ++y)
    for (int x = r.columnPixels; x < 2 * r.columnPixels; ++x)
      black = black || Harness::pixel(image, x, y) == RGB(0, 0, 0);
  EXPECT_TRUE(black);
}

TEST_F(PaintTest, ScrollingByARowMovesPixelsAndMatchesAFullRepaint) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  // Multiples of 7 give each row its own number, so a row moved to the wrong place or left behind
  // shows up in the comparison.
  for (WORD w = 0; w < 30; ++w) {
    char text[8];
    wsprintf(text, "%u", unsigned{w} * 7u);
    Put(ws, 0, w, text);
    Put(ws, 1, w, text);
  }
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 2));
  // Finishes the first picture, so that the scroll has valid pixels to move.
  Matrix(ws);
  // The long holds a distance, columns in the low word and rows in the high word, and not a target
  // cell.
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(0, 1));
  EXPECT_EQ(r.topRow, 1);
  const Image scrolled = Matrix(ws);
  EXPECT_EQ(FirstDifference(Repainted(ws), scrolled), "");
  // A jump of a whole page repaints instead, with the same result.
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(1, r.visibleRows));
  const Image jumped = Matrix(ws);
  EXPECT_EQ(FirstDifference(Repainted(ws), jumped), "");
  // The scroll bars follow the view.
  EXPECT_EQ(GetScrollPos(ws, SB_VERT), r.topRow);
  EXPECT_EQ(GetScrollPos(ws, SB_HORZ), r.leftColumn);
}

TEST_F(PaintTest, TitlePaneShowsTheColumnNumbersOfTheView) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  harness.runUntilIdle();
  const Image first = harness.windowImage(r.title);
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(1, 0));
  harness.runUntilIdle();
  const Image second = harness.windowImage(r.title);
  EXPECT_FALSE(first == second);
  // The low word is read as a signed step, so WORD(-1) goes back one column.
  Send(ws, DWM_SCROLLWINDOW, MAKELONG(WORD(-1), 0));
  harness.runUntilIdle();
  // Back at the old position the pane must look as it did, which shows that scrolling leaves no
  // traces in it.
  EXPECT_TRUE(harness.windowImage(r.title) == first);
  const Image rows = harness.windowImage(r.rows);
  EXPECT_FALSE(rows.empty());
}

}  // namespace

namespace {

TEST_F(PaintTest, ScrollBarsHalveABigExtentAndMoveOnlyWhenTheThumbIsReleased) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  ASSERT_GE(tabrin::RowLimit(), 65500);
  std::vector<DWCell> cells(65500);
  for (DWCell& c : cells) DWPARSESTRING(&c, "1");
  ASSERT_EQ(DWPUTN(r.hdw, cells.data(), 0, 0, 65500), 0);
  Repainted(ws);
  int low = -1, high = -1;
  GetScrollRange(ws, SB_VERT, &low, &high);
  EXPECT_EQ(low, 0);
  // Scroll bar positions are signed 16-bit numbers here, at most 32767. 65500 does not fit, while
  // half of it, 32750, does.
  EXPECT_EQ(high, 65500 / 2);
  GetScrollRange(ws, SB_HORZ, &low, &high);
  EXPECT_EQ(high, r.visibleColumns) << "a small extent is not halved";
  EXPECT_EQ(GetScrollPos(ws, SB_VERT), 0);

  struct Step {
    const char* what;
    UINT message;
    WPARAM code;
    WORD thumb;
    WORD left, top;
  };
  // The last top row that still fills the view: scrolling further would show rows past the limit.
  const WORD bottom = WORD(tabrin::RowLimit() - r.visibleRows);
  const WORD right = WORD(tabrin::ColumnLimit() - r.visibleColumns);
  // Each step starts where the one before ended. The thumb at 10000 gives row 20000, a line down
  // 20001, and a page up takes the visible rows off that.
  const Step steps[] = {
      {"dragging the thumb moves nothing", WM_VSCROLL, SB_THUMBTRACK, 10000, 0, 0},
      {"the released thumb is doubled back", WM_VSCROLL, SB_THUMBPOSITION, 10000, 0, 20000},
      {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 0, 20001},
      {"page up", WM_VSCROLL, SB_PAGEUP, 0, 0, WORD(20001 - r.visibleRows)},
      {"bottom is the row limit less a page", WM_VSCROLL, SB_BOTTOM, 0, 0, bottom},
      {"nothing below the bottom", WM_VSCROLL, SB_LINEDOWN, 0, 0, bottom},
      {"top", WM_VSCROLL, SB_TOP, 0, 0, 0},
      {"nothing above the top", WM_VSCROLL, SB_LINEUP, 0, 0, 0},
      {"a column thumb is taken as it is", WM_HSCROLL, SB_THUMBPOSITION, 3, 3, 0},
      {"nothing left of column 0", WM_HSCROLL, SB_PAGEUP, 0, 0, 0},
      {"right end", WM_HSCROLL, SB_BOTTOM, 0, right, 0},
      {"nothing past it", WM_HSCROLL, SB_LINEDOWN, 0, right, 0},
  };
  for (const Step& s : steps) {
    // The scroll code travels in wParam and the thumb position in the low word of lParam.
    SendMessage(ws, s.message, s.code, MAKELONG(s.thumb, 0));
    harness.runUntilIdle();
    EXPECT_EQ(r.leftColumn, s.left) << s.what;
    EXPECT_EQ(r.topRow, s.top) << s.what;
    // Positions past the range stay at its end.
    EXPECT_EQ(GetScrollPos(ws, SB_VERT), std::min(r.topRow / 2, 65500 / 2)) << s.what;
    // The horizontal range ends at the number of visible columns, so at the sheet's right end the
    // position rests there although the view is far beyond it.
    EXPECT_EQ(GetScrollPos(ws, SB_HORZ), std::min<int>(r.leftColumn, r.visibleColumns)) << s.what;
  }
}

}  // namespace

namespace {

TEST_F(PaintTest, ScreenshotOfEveryKindOfCellWithASelection) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  const char* texts[][4] = {
      {"12.5", "-3", "1e20", "0.000125"},
      {"abc", "", "--", "+inf"},
      {"-inf", "Text cell", "7", "-0.5"},
  };
  // The outer index is the column, so a line of the table above fills a column of the sheet from
  // top to bottom.
  for (WORD c = 0; c < 3; ++c)
    for (WORD w = 0; w < 4; ++w) Put(ws, c, w, texts[c][w]);
  DWCell odd{};
  odd.tag = 20;  // no kind of cell this library knows
  ASSERT_EQ(DWPUTN(r.hdw, &odd, 3, 0, 1), 0);
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 3));
  // Stretches up and left from the anchor at (2, 3). Columns 1 to 2 and rows 1 to 3 are selected,
  // and the focus stays at (2, 3).
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 1));
  harness.runUntilIdle();
  const Image image = harness.windowImage(ws);
  // The picture is saved for people to look at; what the test decides rests on the pixel counts
  // below.
  EXPECT_TRUE(Harness::savePng(image, std::string(TABRIN_SCREENSHOT_DIR) + "/worksheet_cells.png"));

  const Image matrix = Repainted(ws);
  // Cell (5, 0) is empty and outside the selection, so its centre gives the plain background.
  const COLORREF background = At(ws, matrix, 5, 0);
  EXPECT_GT(Marks(ws, matrix, 3, 0, background), 10) << "an unknown cell shows ??";
  EXPECT_GT(Marks(ws, matrix, 0, 2, background), 10);
  EXPECT_EQ(Marks(ws, matrix, 3, 1, background), 0) << "past the column's end";
  // The selected blank cell holds only the inverted background; the focus
  // cell has its mark as well as its text.
  EXPECT_EQ(Marks(ws, matrix, 1, 1, At(ws, matrix, 1, 1)), 0);
}

}  // namespace

namespace {

struct RenderCall {
  HWND matrix;
  DWORD location;
  RECT rect;
};
// The callback is a plain function without access to the fixture, so it leaves its records here
// for the test to read.
std::vector<RenderCall> g_renders;

WORD CALLBACK RecordRender(HWND matrix, LPDWCELL, HDC, RECT FAR* rect, DWORD) {
  // The location is asked for during the callback, while the cell is being drawn. The rectangle is
  // copied because the pointer belongs to the caller.
  g_renders.push_back({matrix, DATAWSOWNERDRAWCELLLOCATION(HWND()), *rect});
  return 0;
}

TEST_F(PaintTest, OwnerCellsAreRenderedByTheCallbackAtTheirLocation) {
  HWND ws = Open();
  tabrin::WindowRecord& r = Rec(ws);
  Put(ws, 2, 0, "1");
  DWCell owner{};
  owner.tag = DWT_OWNER;
  ASSERT_EQ(DWPUTN(r.hdw, &owner, 2, 1, 1), 0);
  // Puts the owner cell (2, 1) at offset (1, 0) of the view, so that sheet and view coordinates
  // differ in the checks below.
  Send(ws, DWM_SETTOPLEFT, MAKELONG(1, 1));
  Send(ws, DWM_SETRENDERFUNC, reinterpret_cast<LPARAM>(&RecordRender));
  // Earlier painting may already have called back; the count is for the one repaint that follows.
  g_renders.clear();
  Repainted(ws);
  ASSERT_EQ(g_renders.size(), 1u) << "one owner cell in view, the number is drawn as text";
  const RenderCall& c = g_renders[0];
  EXPECT_EQ(c.matrix, r.matrix);
  // The location is the cell's place in the sheet, column in the low word, and not its offset (1,
  // 0) in the view.
  EXPECT_EQ(c.location, MAKELONG(2, 1));
  // The cell's rectangle in the view, moved by one pixel right and down.
  const int P = r.columnPixels, lh = r.rowHeight;
  EXPECT_EQ(c.rect.left, P + 1);
  EXPECT_EQ(c.rect.top, 1);
  EXPECT_EQ(c.rect.right, 2 * P + 1);
  // The bottom is the row height itself, so the rectangle is as wide as the column but one pixel
  // lower than the row is high.
  EXPECT_EQ(c.rect.bottom, lh);
}

}  // namespace
