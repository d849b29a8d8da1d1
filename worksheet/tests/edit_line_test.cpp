// Typing into a worksheet: characters go to the edit line, Enter and Tab
// store the entry and move on, Escape discards it.
#include "window_fixture.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with a fresh worksheet whose matrix holds the focus and whose focus cell is
// (0, 0), so the first typed character arrives where a user's would.
class EditTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ws = OpenPlain("Edit", 0, 600, 400);
    // A fatal failure in SetUp keeps the test body from running, so the tests use Rec(ws) without
    // checking the window again.
    ASSERT_TRUE(ws);
    SetFocus(Rec(ws).matrix);
    harness.runUntilIdle();
  }
  std::string EditText() {
    char text[64] = "";
    GetWindowText(Rec(ws).edit, text, sizeof text);
    return text;
  }
  std::string Cell(WORD column, WORD row) {
    if (row >= DWGETCOLUMNSIZE(Rec(ws).hdw, column)) return "<none>";
    DWCell cell;
    DWGETN(Rec(ws).hdw, &cell, column, row, 1);
    return DATAWSFORMATCELL(ws, &cell, nullptr, 15, DWFMT_GENERAL);
  }
  HWND ws{};
};

TEST_F(EditTest, TypedNumberIsStoredByEnterAndTheFocusMovesDown) {
  harness.type("12.5");
  EXPECT_EQ(GetFocus(), Rec(ws).edit);
  EXPECT_EQ(EditText(), "12.5");
  harness.key(VK_RETURN);
  EXPECT_EQ(Cell(0, 0), "12.5");
  EXPECT_EQ(Rec(ws).focusRow, 1);
  EXPECT_EQ(GetFocus(), Rec(ws).matrix);
  // Typing over a cell replaces its whole text.
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  harness.type("7");
  harness.key(VK_TAB);
  EXPECT_EQ(Cell(0, 0), "7");
  // Tab stores as Enter does but moves one column to the right instead of one row down.
  EXPECT_EQ(Rec(ws).focusColumn, 1);
}

TEST_F(EditTest, EscapeRestoresTheTextAndStoresNothing) {
  PutNumbers(Rec(ws).hdw, 0, {3});
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  // The 9 is in the edit line alone at this point; the cell still holds 3, and that is what Escape
  // brings back.
  harness.type("9");
  harness.key(VK_ESCAPE);
  EXPECT_EQ(EditText(), "3");
  EXPECT_EQ(GetFocus(), Rec(ws).matrix);
  // A click in the matrix afterwards has nothing to store.
  RECT m;
  GetWindowRect(Rec(ws).matrix, &m);
  // The click lands just inside the matrix's top left corner. An entry still pending after Escape
  // would be stored here and turn the 3 into a 9.
  harness.click(m.left + 5, m.top + 5);
  EXPECT_EQ(Cell(0, 0), "3");
}

// The column holds rows 0 and 1. An empty entry in row 5 lies past its end, so StoreEntry answers
// 0 and the length stays 2; in row 1 it answers 1 and the 2 becomes a blank.
TEST_F(EditTest, EmptyEntryWritesABlankOnlyInsideTheColumn) {
  PutNumbers(Rec(ws).hdw, 0, {1, 2});
  tabrin::WindowRecord& r = Rec(ws);
  struct Case {
    WORD row;
    std::string expected;
  };
  for (const Case& c : {Case{5, "<none>"}, Case{1, ""}}) {
    Send(ws, DWM_SELECTCELL, MAKELONG(0, c.row));
    SetFocus(r.edit);
    SetWindowText(r.edit, "");
    EXPECT_EQ(tabrin::StoreEntry(r), c.expected == "<none>" ? 0 : 1);
    EXPECT_EQ(Cell(0, c.row), c.expected) << c.row;
    // Leaves the edit line before the next round, so that each case begins outside an entry.
    SetFocus(r.matrix);
  }
}

TEST_F(EditTest, AfterAClickInTheEditLineTabMovesOnlyTheCaret) {
  tabrin::WindowRecord& r = Rec(ws);
  harness.type("45");
  RECT e;
  GetWindowRect(r.edit, &e);
  // Without this click Tab would store the 45 and move right. After it Tab stays in the edit line,
  // while Enter still stores.
  harness.click(e.left + 2, (e.top + e.bottom) / 2);
  EXPECT_EQ(GetFocus(), r.edit);
  harness.key(VK_TAB);
  EXPECT_EQ(GetFocus(), r.edit);
  EXPECT_EQ(Cell(0, 0), "<none>");
  harness.key(VK_RETURN);
  EXPECT_EQ(Cell(0, 0), "45");
}

}  // namespace

namespace {

TEST_F(EditTest, ClearWithoutASelectionDeletesTheCharacterAfterTheCaret) {
  tabrin::WindowRecord& r = Rec(ws);
  SetFocus(r.edit);
  SetWindowText(r.edit, "25");
  // The range travels in lParam with its start in the low word and its end in the high word. Equal
  // ends select nothing and put the caret between the 2 and the 5.
  SendMessage(r.edit, EM_SETSEL, 0, MAKELONG(1, 1));
  SendMessage(r.edit, WM_CLEAR, 0, 0);
  EXPECT_EQ(EditText(), "2");
}

TEST_F(EditTest, OkAndCancelButtonsFollowTheEditLinesFocus) {
  tabrin::WindowRecord& r = Rec(ws);
  harness.type("8");
  EXPECT_FALSE(GetWindowWord(r.ok, 2) & 0x8000) << "enabled while editing";
  // The OK button stores like Enter.
  SendMessage(ws, WM_COMMAND, IDOK, 0);
  // Lets the messages that follow the store and the change of focus run out before the button's
  // state is read.
  harness.runUntilIdle();
  EXPECT_EQ(Cell(0, 0), "8");
  EXPECT_TRUE(GetWindowWord(r.ok, 2) & 0x8000) << "disabled once the matrix has the focus";
}

TEST_F(EditTest, SubscribersHearTheEntryStartStoreAndEnd) {
  HWND listener = Subscribe(ws, DWSF_NOMESSAGE, true);
  // A fatal failure inside a helper leaves just the helper, so the test has to stop itself here.
  ASSERT_FALSE(HasFailure());
  SetFocus(Rec(ws).matrix);
  harness.runUntilIdle();
  heard_.clear();
  struct Note {
    WORD code, value;
    LPARAM point;
    bool operator==(const Note&) const = default;
  };
  // Picks the three edit notices out of what was heard and empties the list, so a call returns
  // just what came since the last one.
  auto notes = [&] {
    std::vector<Note> out;
    for (const Heard& h : heard_)
      if (h.kind == 'c' && (h.wParam == DWN_EDITSTART || h.wParam == DWN_EDITEND ||
                            h.wParam == DWN_EDITSTORE))
        out.push_back({h.wParam, h.low, h.extra});
    heard_.clear();
    return out;
  };
  const LPARAM first = MAKELONG(0, 0), below = MAKELONG(0, 1);
  harness.type("5");
  harness.key(VK_RETURN);
  // The end notice carries 1 after a store and 0 after a discard. Its point is the cell that was
  // edited, (0, 0), although the focus has moved on to row 1 by then.
  EXPECT_EQ(notes(), (std::vector<Note>{{DWN_EDITSTART, 0, first},
                                        {DWN_EDITSTORE, 0, first},
                                        {DWN_EDITEND, 1, first}}))
      << "typed, then stored and moved on";
  harness.type("6");
  harness.key(VK_ESCAPE);
  EXPECT_EQ(notes(), (std::vector<Note>{{DWN_EDITSTART, 0, below}, {DWN_EDITEND, 0, below}}))
      << "Escape ends without a store";
  harness.type("7");
  SetFocus(listener);
  harness.runUntilIdle();
  EXPECT_EQ(notes(), (std::vector<Note>{{DWN_EDITSTART, 0, below}, {DWN_EDITEND, 0, below}}))
      << "the focus going elsewhere discards";
  // Both discarded entries, 6 and 7, were meant for row 1, so the column must still end after row
  // 0.
  EXPECT_EQ(Cell(0, 1), "<none>");
  EXPECT_EQ(Cell(0, 0), "5");
}

TEST_F(WindowTest, CompactWindowOffersTypedCharactersToItsSubscribers) {
  HWND ws = OpenPlain("Compact", DWWF_COMPACT);
  ASSERT_TRUE(ws);
  Subscribe(ws, DWSF_NOMESSAGE, true);
  ASSERT_FALSE(HasFailure());
  heard_.clear();
  SendMessage(Rec(ws).matrix, WM_CHAR, 'x', 0);
  bool offered = false;
  // 0x0102 is the number of WM_CHAR: the preview notice passes on the message in its low part and
  // the character as its extra value.
  for (const Heard& h : heard_)
    offered = offered || (h.kind == 'c' && h.wParam == DWN_PREVIEW && h.low == 0x0102 &&
                          h.extra == 'x');
  EXPECT_TRUE(offered);
}

}  // namespace
