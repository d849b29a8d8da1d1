// The mouse in the cell matrix and the title and row panes: pressing
// selects, dragging stretches, and the drag timer scrolls while the pointer
// is outside the cells.
#include "window_fixture.h"

#include <gtest/gtest.h>

namespace {

// The window is opened without giving the matrix the focus, which lets the tests see that a press
// brings it there.
class MouseTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Mouse", 0, 600, 400);
    ASSERT_TRUE(ws);
  }
  // The screen point at the centre of a cell of the view, in a pane.
  POINT CellPoint(HWND pane, int columnOffset, int rowOffset) {
    tabrin::WindowRecord& r = Rec(ws);
    // Offsets count from the view's left column and top row, not from the sheet's. With columns 80
    // pixels wide, offset 2 gives 160 + 40 = 200.
    POINT p{columnOffset * r.columnPixels + r.columnPixels / 2,
            rowOffset * r.rowHeight + r.rowHeight / 2};
    // The harness's mouse calls are given screen coordinates, so the pane's own coordinates have
    // to be converted.
    ClientToScreen(pane, &p);
    return p;
  }
  HWND ws{};
};

TEST_F(MouseTest, PressSelectsTheCellAndDragStretches) {
  tabrin::WindowRecord& r = Rec(ws);
  POINT p = CellPoint(r.matrix, 2, 3);
  harness.mouseDown(p.x, p.y);
  EXPECT_EQ(GetFocus(), r.matrix);
  EXPECT_EQ(r.focusColumn, 2);
  EXPECT_EQ(r.focusRow, 3);
  // The press set anchor, focus and select corner to (2, 3). The drag moves the select corner
  // alone.
  POINT q = CellPoint(r.matrix, 4, 5);
  harness.mouseMove(q.x, q.y);
  harness.mouseUp(q.x, q.y);
  EXPECT_EQ(r.anchorColumn, 2);
  EXPECT_EQ(r.anchorRow, 3);
  EXPECT_EQ(r.selectColumn, 4);
  EXPECT_EQ(r.selectRow, 5);
  // After the release moves change nothing.
  POINT s = CellPoint(r.matrix, 0, 0);
  harness.mouseMove(s.x, s.y);
  EXPECT_EQ(r.selectColumn, 4);
  // The capture must be gone after the release, or the matrix would go on receiving mouse messages
  // meant for other windows.
  EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(MouseTest, DraggingLeftOfTheMatrixScrollsAColumnPerTick) {
  tabrin::WindowRecord& r = Rec(ws);
  Send(ws, DWM_SETTOPLEFT, MAKELONG(3, 0));
  ASSERT_EQ(r.leftColumn, 3);
  POINT p = CellPoint(r.matrix, 1, 1);
  harness.mouseDown(p.x, p.y);
  RECT m;
  GetWindowRect(r.matrix, &m);
  harness.mouseMove(m.left - 10, p.y);
  // Leaving the matrix scrolls one column at once, from 3 to 2, before the timer has ticked.
  EXPECT_EQ(r.leftColumn, 2);
  std::vector<WORD> lefts;
  for (int i = 0; i < 4; ++i) {
    harness.advance(55);
    lefts.push_back(r.leftColumn);
  }
  // The ticks go on from 2 to 1 and 0 and then find the sheet's edge, where further ticks change
  // nothing.
  EXPECT_EQ(lefts, (std::vector<WORD>{1, 0, 0, 0}));
  EXPECT_EQ(r.selectColumn, 0);
  harness.mouseUp(m.left - 10, p.y);
  harness.advance(200);
  EXPECT_EQ(r.leftColumn, 0);
  // The anchor is a column of the sheet, 3 + 1 = 4 at the time of the press, and scrolling does
  // not shift it.
  EXPECT_EQ(r.anchorColumn, 4);
}

TEST_F(MouseTest, DraggingPastTheFarEdgesScrollsAndSelectsWhatIsUnderThePointer) {
  tabrin::WindowRecord& r = Rec(ws);
  const int P = r.columnPixels, lh = r.rowHeight;
  const int columns = r.visibleColumns, rows = r.visibleRows;
  POINT p = CellPoint(r.matrix, 1, 1);
  harness.mouseDown(p.x, p.y);
  // One and a half columns right of the last, one and a half rows below.
  POINT past{0, 0};
  ClientToScreen(r.matrix, &past);
  past.x += (columns + 1) * P + P / 2;
  past.y += (rows + 1) * lh + lh / 2;
  harness.mouseMove(past.x, past.y);
  EXPECT_EQ(r.leftColumn, 1);
  EXPECT_EQ(r.topRow, 1);
  // The pointer lies at offset columns + 1, and the move has already scrolled by one. With 6
  // visible columns that is 1 + 7 = 8; after two more ticks it is 3 + 7 = 10.
  EXPECT_EQ(r.selectColumn, 1 + columns + 1);
  EXPECT_EQ(r.selectRow, 1 + rows + 1);
  harness.advance(55);
  harness.advance(55);
  EXPECT_EQ(r.leftColumn, 3) << "a column a tick";
  EXPECT_EQ(r.topRow, 3) << "a row a tick";
  EXPECT_EQ(r.selectColumn, 3 + columns + 1);
  EXPECT_EQ(r.selectRow, 3 + rows + 1);
  harness.mouseUp(past.x, past.y);
  EXPECT_EQ(r.anchorColumn, 1);
  EXPECT_EQ(r.anchorRow, 1);
  // Far above and left: back to the sheet's first cell, one step a tick.
  Send(ws, DWM_SELECTCELL, MAKELONG(3, 3));
  POINT q = CellPoint(r.matrix, 1, 1);
  harness.mouseDown(q.x, q.y);
  RECT m;
  GetWindowRect(r.matrix, &m);
  // The distance does not speed up the scrolling. From 3 the view needs three steps; the move and
  // the four ticks offer five, so the last ones test the stop at 0.
  harness.mouseMove(m.left - 500, m.top - 500);
  for (int i = 0; i < 4; ++i) harness.advance(55);
  harness.mouseUp(m.left - 500, m.top - 500);
  EXPECT_EQ(r.leftColumn, 0);
  EXPECT_EQ(r.topRow, 0);
  EXPECT_EQ(r.selectColumn, 0);
  EXPECT_EQ(r.selectRow, 0);
}

TEST_F(MouseTest, TitleAndRowPanesSelectWholeColumnsAndRows) {
  tabrin::WindowRecord& r = Rec(ws);
  POINT t = CellPoint(r.title, 1, 0);
  harness.mouseDown(t.x, t.y);
  // A press in the title pane gives the focus to the matrix, so the keys work on the new
  // selection.
  EXPECT_EQ(GetFocus(), r.matrix);
  POINT t2 = CellPoint(r.title, 3, 0);
  harness.mouseMove(t2.x, t.y);
  harness.mouseUp(t2.x, t.y);
  EXPECT_EQ(r.anchorColumn, 1);
  EXPECT_EQ(r.anchorRow, 0);
  EXPECT_EQ(r.selectColumn, 3);
  // The selection runs to the sheet's limit, not to the end of the data; this sheet is empty.
  EXPECT_EQ(r.selectRow, tabrin::RowLimit() - 1);

  POINT w = CellPoint(r.rows, 0, 2);
  harness.click(w.x, w.y);
  EXPECT_EQ(r.anchorColumn, 0);
  EXPECT_EQ(r.anchorRow, 2);
  EXPECT_EQ(r.selectColumn, tabrin::ColumnLimit() - 1);
  EXPECT_EQ(r.selectRow, 2);
}

TEST_F(MouseTest, ShiftPressesInEveryPaneExtendTheSelection) {
  tabrin::WindowRecord& r = Rec(ws);
  using Selection = std::vector<WORD>;
  auto selection = [&] {
    // The order is anchor, select corner, focus, each as column and row; the expected lists below
    // follow it.
    return Selection{r.anchorColumn, r.anchorRow, r.selectColumn, r.selectRow, r.focusColumn,
                     r.focusRow};
  };
  const WORD lastRow = WORD(tabrin::RowLimit() - 1), lastColumn = WORD(tabrin::ColumnLimit() - 1);
  struct Step {
    const char* what;
    HWND pane;
    int column, row;  // offsets in the view
    bool shift;
    Selection expected;
  };
  // The steps share one selection, so their order matters. A shifted click changes the select
  // corner and keeps the anchor and focus of the last plain click. The corner may lie before the
  // anchor, as when the footer goes from column 2 back to 0.
  const Step steps[] = {
      {"a title selects its column", r.title, 1, 0, false, {1, 0, 1, lastRow, 1, 0}},
      {"a shifted title extends to its column", r.title, 3, 0, true, {1, 0, 3, lastRow, 1, 0}},
      {"a footer selects its column", r.footer, 2, 0, false, {2, 0, 2, lastRow, 2, 0}},
      {"a shifted footer extends", r.footer, 0, 0, true, {2, 0, 0, lastRow, 2, 0}},
      {"a row label selects its row", r.rows, 0, 4, false, {0, 4, lastColumn, 4, 0, 4}},
      {"a shifted row label extends", r.rows, 0, 1, true, {0, 4, lastColumn, 1, 0, 4}},
      {"a cell collapses the selection", r.matrix, 2, 2, false, {2, 2, 2, 2, 2, 2}},
      {"a shifted cell extends from it", r.matrix, 4, 5, true, {2, 2, 4, 5, 2, 2}},
  };
  for (const Step& s : steps) {
    if (s.shift) harness.keyDown(VK_SHIFT);
    POINT p = CellPoint(s.pane, s.column, s.row);
    harness.click(p.x, p.y);
    if (s.shift) harness.keyUp(VK_SHIFT);
    // With a second between them no two clicks pair up as a double click, and a drag timer left
    // running would tick here and show.
    harness.advance(1000);
    EXPECT_EQ(selection(), s.expected) << s.what;
    EXPECT_EQ(GetCapture(), HWND()) << s.what;
  }
}

TEST_F(MouseTest, WithoutATimerTheDragBeepsAndStillSelects) {
  tabrin::WindowRecord& r = Rec(ws);
  harness.setTimerLimit(0);
  const unsigned beeps = harness.beeps();
  POINT p = CellPoint(r.matrix, 1, 1);
  harness.mouseDown(p.x, p.y);
  // The failed timer is reported once, at the press. Inside the cells the drag follows the mouse
  // moves and needs no timer.
  EXPECT_EQ(harness.beeps(), beeps + 1);
  POINT q = CellPoint(r.matrix, 2, 2);
  harness.mouseMove(q.x, q.y);
  harness.mouseUp(q.x, q.y);
  EXPECT_EQ(r.selectColumn, 2);
  EXPECT_EQ(r.selectRow, 2);
}

}  // namespace
