// The cell matrix's keys: moving the focus, stretching with Shift, the
// stops at the sheet's edges and the walk inside a selection.
#include "window_fixture.h"

#include <gtest/gtest.h>

namespace {

// Keys reach the matrix in two ways here: harness.key plays the keyboard and so goes along with a
// held Shift, while Press sends WM_KEYDOWN straight to the matrix and chooses its lParam.
class KeysTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Keys", 0, 600, 400);
    ASSERT_TRUE(ws);
    SetFocus(Rec(ws).matrix);
    harness.runUntilIdle();
  }
  // A key as the user presses it (non-zero lParam) or as the edit line
  // passes it on (lParam 0).
  void Press(WORD vk, bool fromUser = true) {
    SendMessage(Rec(ws).matrix, WM_KEYDOWN, vk, fromUser ? 1 : 0);
    harness.runUntilIdle();
  }
  std::pair<WORD, WORD> Focus() { return {Rec(ws).focusColumn, Rec(ws).focusRow}; }
  HWND ws{};
};

TEST_F(KeysTest, HomeAndEndGoToTheColumnsEdgesThenTheSheets) {
  PutNumbers(Rec(ws).hdw, 0, {1, 2, 3, 4});
  // Column 1 is the last used column, but column 0 is the longer one. The last used cell therefore
  // combines column 1 with row 3 and is itself empty, as column 1 ends at row 1.
  PutNumbers(Rec(ws).hdw, 1, {1, 2});
  struct Case {
    WORD column, row, key;
    std::pair<WORD, WORD> expected;
  };
  const Case cases[] = {
      {3, 5, VK_HOME, {3, 0}},  // to row 0 of the column
      {3, 0, VK_HOME, {0, 0}},  // already there: to column 0
      {2, 4, VK_END, {2, 0}},   // an empty column ends at row 0
      {2, 0, VK_END, {1, 3}},   // already at its end: the last used cell
      {0, 1, VK_END, {0, 3}},
  };
  for (const Case& c : cases) {
    Send(ws, DWM_SELECTCELL, MAKELONG(c.column, c.row));
    Press(c.key);
    EXPECT_EQ(Focus(), c.expected) << c.column << "," << c.row << " key " << c.key;
    // The selection has to follow the focus, or it would still cover the cell the key started
    // from.
    EXPECT_TRUE(ISDATAWSSELECTIONSINGLECELL(ws));
  }
}

TEST_F(KeysTest, ArrowsAndPagesStopAtTheEdgesWithABeep) {
  const WORD lastRow = WORD(tabrin::RowLimit() - 1);
  const WORD lastColumn = WORD(tabrin::ColumnLimit() - 1);
  // Taken from the window, because a page is as many rows as the view shows.
  const WORD page = Rec(ws).visibleRows;
  struct Case {
    WORD column, row, key;
    std::pair<WORD, WORD> expected;
    // Set when the focus cannot move at all. Page Up from row 3 is cut short at row 0 without a
    // beep, while Page Up from row 0 beeps.
    bool beep;
  };
  const Case cases[] = {
      {0, 0, VK_LEFT, {0, 0}, true},
      {0, 0, VK_UP, {0, 0}, true},
      {0, 0, VK_PRIOR, {0, 0}, true},
      {0, lastRow, VK_DOWN, {0, lastRow}, true},
      {0, lastRow, VK_NEXT, {0, lastRow}, true},
      {lastColumn, 0, VK_RIGHT, {lastColumn, 0}, true},
      {2, 3, VK_RIGHT, {3, 3}, false},
      {2, 3, VK_DOWN, {2, 4}, false},
      {2, 0, VK_NEXT, {2, page}, false},
      {2, WORD(page + 3), VK_PRIOR, {2, 3}, false},
      {2, 3, VK_PRIOR, {2, 0}, false},
  };
  for (const Case& c : cases) {
    Send(ws, DWM_SELECTCELL, MAKELONG(c.column, c.row));
    // The harness's counter runs on from case to case, so the difference is what counts.
    const unsigned beeps = harness.beeps();
    Press(c.key);
    EXPECT_EQ(Focus(), c.expected) << c.column << "," << c.row << " key " << c.key;
    EXPECT_EQ(harness.beeps() - beeps, c.beep ? 1u : 0u) << c.column << "," << c.row;
  }
}

TEST_F(KeysTest, ShiftStretchesTheSelectionFromTheAnchor) {
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  harness.keyDown(VK_SHIFT);
  harness.key(VK_RIGHT);
  harness.key(VK_DOWN);
  harness.key(VK_DOWN);
  harness.keyUp(VK_SHIFT);
  tabrin::WindowRecord& r = Rec(ws);
  EXPECT_EQ(r.anchorColumn, 1);
  EXPECT_EQ(r.anchorRow, 1);
  EXPECT_EQ(r.selectColumn, 2);
  EXPECT_EQ(r.selectRow, 3);
  // Stretching moves the select corner from (1, 1) to (2, 3) and leaves the focus on the anchor.
  EXPECT_EQ(Focus(), std::make_pair(WORD(1), WORD(1)));
  // Without Shift the selection collapses onto the moved focus.
  harness.key(VK_RIGHT);
  EXPECT_TRUE(ISDATAWSSELECTIONSINGLECELL(ws));
  // The plain key starts from the focus at (1, 1), not from the stretched corner at (2, 3), and so
  // ends at (2, 1).
  EXPECT_EQ(Focus(), std::make_pair(WORD(2), WORD(1)));
}

TEST_F(KeysTest, ShiftKeysLeaveTheEditLineAlone) {
  PutNumbers(Rec(ws).hdw, 0, {10, 20, 30});
  PutNumbers(Rec(ws).hdw, 1, {40, 50, 60});
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  tabrin::WindowRecord& r = Rec(ws);
  auto text = [&] {
    char t[32] = "";
    GetWindowText(r.edit, t, sizeof t);
    return std::string(t);
  };
  ASSERT_EQ(text(), "10");
  // Counts what reaches the edit line while the selection grows.
  static int setTexts;
  // The counter and the old procedure are static because the new window procedure is a lambda
  // without captures, the kind that converts to a plain function pointer.
  static WNDPROC saved;
  setTexts = 0;
  saved = reinterpret_cast<WNDPROC>(GetWindowLong(r.edit, GWL_WNDPROC));
  // The replacement counts WM_SETTEXT and passes every message on, so the edit line behaves as
  // before.
  SetWindowLong(r.edit, GWL_WNDPROC,
                reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                  if (m == WM_SETTEXT) ++setTexts;
                  return CallWindowProc(saved, w, m, wp, lp);
                }));
  harness.keyDown(VK_SHIFT);
  // The far corner goes from (0, 0) to (0, 1), (1, 1) and (1, 2). End leaves it there, as that is
  // both the column's end and the last used cell, and Up takes it to (1, 1).
  for (WORD vk : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_END, VK_UP}) harness.key(vk);
  harness.keyUp(VK_SHIFT);
  EXPECT_EQ(setTexts, 0) << "extending never reloads the edit line";
  EXPECT_EQ(text(), "10") << "it still shows the focus cell";
  EXPECT_EQ(r.focusColumn, 0);
  EXPECT_EQ(r.focusRow, 0);
  EXPECT_EQ(r.selectColumn, 1);
  EXPECT_EQ(r.selectRow, 1);
  // A plain arrow moves the focus and shows its cell.
  harness.key(VK_DOWN);
  // A count that rises now also proves that the hook was working while the Shift keys left it at
  // 0.
  EXPECT_GT(setTexts, 0);
  EXPECT_EQ(text(), "20");
  // The old procedure goes back before the window is torn down, so the closing messages no longer
  // pass through the hook.
  SetWindowLong(r.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
}

TEST_F(KeysTest, TabAndEnterFromTheEditLineWalkInsideTheSelection) {
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 1));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(2, 2));
  Send(ws, DWM_SETFOCUSPOINT, MAKELONG(2, 2));
  // The focus was put on the selection's last cell, (2, 2). Down leaves the selection there and
  // wraps to its first cell. Right then walks along the row to (2, 1), and the next Right goes on
  // to the start of the row below, (1, 2).
  Press(VK_DOWN, false);
  EXPECT_EQ(Focus(), std::make_pair(WORD(1), WORD(1)));
  Press(VK_RIGHT, false);
  EXPECT_EQ(Focus(), std::make_pair(WORD(2), WORD(1)));
  Press(VK_RIGHT, false);
  EXPECT_EQ(Focus(), std::make_pair(WORD(1), WORD(2)));
  EXPECT_FALSE(ISDATAWSSELECTIONSINGLECELL(ws));
}

TEST_F(KeysTest, MovingPastTheViewScrollsByOneRow) {
  tabrin::WindowRecord& r = Rec(ws);
  // With row 0 at the top this is the last row counted as visible, so a single Down has to scroll.
  const WORD bottom = WORD(r.visibleRows - 1);
  Send(ws, DWM_SELECTCELL, MAKELONG(0, bottom));
  EXPECT_EQ(r.topRow, 0);
  harness.key(VK_DOWN);
  EXPECT_EQ(r.topRow, 1);
  EXPECT_EQ(r.focusRow, bottom + 1);
}

}  // namespace
