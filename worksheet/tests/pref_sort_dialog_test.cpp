// The Preferences and Sort Selection dialogs driven through their controls:
// their start state, the checks of the typed fields, what OK sends to the
// worksheet window, About from Preferences, F1 and the one-row sort.
#include "dialog_fixture.h"

#include <qz_box.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The cursor at each worksheet broadcast.
std::vector<HCURSOR> g_cursors;

// Adds the readers that the tests of both dialogs share. A test queues its steps with OnDialog and
// OnBox first and then sends the command that opens the dialog. That Send gives back the dialog's
// result, so a step queued after it would come too late.
class PrefSortTest : public DialogFixture {
 protected:
  // The first column's texts from the top row down.
  std::string Column(WORD column, WORD rows) {
    // The comma goes before each text but the first, so four rows read "a,b,c,d" and a moved row
    // shows up in a single string comparison.
    std::string s;
    for (WORD r = 0; r < rows; ++r) s += (r ? "," : "") + CellText(column, r);
    return s;
  }
  // Cuts the font handle to a WORD, the width at which the tests compare it with the worksheet's
  // DWM_GETFONT answer.
  static WORD Stock(int which) { return WORD(HFONT(GetStockObject(which))); }
  // IsWindowVisible also needs the parent windows to be visible, so this gives true only while the
  // dialog itself is up. Call it from inside a step.
  static bool Shown(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
  // The one checked button of the range, 0 for none, -1 for several.
  static int CheckedOf(HWND d, int first, int last) {
    int checked = 0;
    // Once two buttons are found the value is -1, which still counts as set, so a third hit leaves
    // it at -1. With 105 and 107 checked it goes 0, 105, -1.
    for (int id = first; id <= last; ++id)
      if (IsDlgButtonChecked(d, id)) checked = checked ? -1 : id;
    return checked;
  }

  const std::string kPref = "Data Worksheet Preferences";
  const std::string kSort = "Sort Selection";
};

// ---- Preferences ----

TEST_F(PrefSortTest, PreferencesStartsFromTheWindowsWidthPlacesStyleAndFont) {
  // Styles and buttons do not run in the same order: style 2 belongs to button 107 and style 3 to
  // button 106. A mapping by plain offset from 105 would fail the second and third cases.
  struct Case {
    WORD width, places, style;
    int font;
    int styleButton, fontButton;
  } cases[] = {
      {12, 3, 1, SYSTEM_FONT, 105, 109},
      {8, 0, 2, ANSI_VAR_FONT, 107, 110},
      {20, 19, 3, SYSTEM_FONT, 106, 109},
      {5, 4, 4, ANSI_VAR_FONT, 108, 110},
  };
  bool shot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    // The window is set up before the dialog opens, because the dialog takes its start state from
    // it. The format message carries the places in the low word and the style in the high word.
    Send(ws, DWM_SETCOLUMNWIDTH, c.width);
    Send(ws, DWM_SETCOLUMNFORMAT, MAKELONG(c.places, c.style));
    Send(ws, DWM_SETFONT, Stock(c.font));
    // The step runs during the Send further down, within the same pass of the loop, so capturing
    // the case and the picture flag by reference is sound.
    OnDialog(kPref, [&](HWND d) {
      EXPECT_EQ(Text(GetDlgItem(d, 102)), std::to_string(c.width));
      EXPECT_EQ(Text(GetDlgItem(d, 104)), std::to_string(c.places));
      EXPECT_EQ(CheckedOf(d, 105, 108), c.styleButton);
      EXPECT_EQ(CheckedOf(d, 109, 110), c.fontButton);
      EXPECT_TRUE(Shown(d, 111) && Shown(d, 113) && Shown(d, 114)) << "no block hides nothing";
      if (!shot) Shot(d, "dialog_pref.png");
      shot = true;
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES), IDCANCEL);
    EXPECT_EQ(Send(ws, DWM_GETCOLUMNWIDTH), c.width) << "Cancel changes nothing";
  }
}

// Bit 0x0001 hides controls 113 and 114, and bit 0x8000 hides button 111. The bits work apart from
// each other: 0x8001 hides all three, 0 none.
TEST_F(PrefSortTest, DialogValueBitsHideApplyToAndAbout) {
  struct Case {
    DWORD value;
    bool apply, about;
  } cases[] = {{0, true, true}, {1, false, true}, {0x8000, true, false}, {0x8001, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The block is zeroed first, so the fields not set here, such as the window, reach the dialog
    // as null or 0.
    DWDialogParams block{};
    block.size = DWDIALOGPARAMS_SIZE;
    block.value = c.value;
    block.helpTopic = 0x0D0000CD;
    OnDialog(kPref, [&](HWND d) {
      EXPECT_EQ(Shown(d, 113), c.apply);
      EXPECT_EQ(Shown(d, 114), c.apply);
      EXPECT_EQ(Shown(d, 111), c.about);
      // The width and places fields stay in view whichever bits are set.
      EXPECT_TRUE(Shown(d, 102) && Shown(d, 104));
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES, reinterpret_cast<LPARAM>(&block)), IDCANCEL);
  }
}

TEST_F(PrefSortTest, ACallersOwnDialogBoxRunsWithTheBlockItGave) {
  // Run through the exported procedure by a caller's own dialog box, one
  // after the other: each finds its own block, never one left behind.
  for (DWORD value : {DWORD{1}, DWORD{0}}) {
    SCOPED_TRACE(value);
    DWDialogParams block{};
    block.size = DWDIALOGPARAMS_SIZE;
    block.value = value;
    // The caller names the worksheet in the block here, because no message to the worksheet window
    // opens this dialog.
    block.window = ws;
    OnDialog(kPref, [&](HWND d) {
      EXPECT_EQ(Shown(d, 113), value == 0);
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(DialogBoxParam(tabrin::OwnInstance(), "DWPREF", owner, DWPREFDLGPROC,
                             reinterpret_cast<LPARAM>(&block)),
              IDCANCEL);
  }
}

TEST_F(PrefSortTest, ProgramsRequestHidesApplyToAndRunsWithItsOwnTopic) {
  // The program's request: words 40, 0, 1, 0, 0, 0xD00C, 0, then zeros.
  DWDialogParams request{};
  request.size = 40;
  request.value = 1;
  request.helpTopic = 0xD00C;
  UINT command = HelpTarget(77);
  DWORD topic = 0;
  // The topic is read while the dialog is up and kept in a local, to be checked once the dialog
  // has closed.
  OnDialog(kPref, [&](HWND d) {
    topic = QZSetHelpTopic(QZ_HELP_QUERY);
    EXPECT_FALSE(Shown(d, 113));
    EXPECT_FALSE(Shown(d, 114));
    EXPECT_TRUE(Shown(d, 111));
    PressF1();
  });
  // OK goes in a step of its own, after the F1 step, so the dialog is still open when F1 is
  // pressed.
  OnDialog(kPref, [&](HWND d) { harness.pressButton(d, IDOK); });
  EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES, reinterpret_cast<LPARAM>(&request)), IDOK);
  QZReleaseHelpHook();
  EXPECT_EQ(topic, 0xD00Cu) << "used as given";
  ASSERT_EQ(helpCalls_.size(), 1u);
  EXPECT_EQ(helpCalls_[0].command, command);
  EXPECT_EQ(helpCalls_[0].topic, 0xD00Cu);
  EXPECT_EQ(request.window, HWND()) << "the caller's block is read, not written";
}

// A width may be at most 32, and the places must stay below the width: 10 with 9 passes, 10 with
// 10 does not. With a width of 0 the places may go up to 19. Nothing is stored until both fields
// pass, so "10" with "10" leaves the old width of 12 in place.
TEST_F(PrefSortTest, WidthAndPlacesAreCheckedAfterSubscribersHearOfOk) {
  Send(ws, DWM_SETCOLUMNWIDTH, 12);
  Send(ws, DWM_SETCOLUMNFORMAT, MAKELONG(2, 1));
  // The order of the cases matters, since the window keeps its settings from one to the next. The
  // refused ones come first and find 12 and 2 unchanged. After "10" with "9", the typed width "0"
  // leaves the width at 10 while the places become 19.
  struct Case {
    const char* width;
    const char* places;
    const char* message;  // null: accepted
    bool icon;
    int field;
    WORD widthAfter, placesAfter;
  } cases[] = {
      {"33", "2", "The number 33 cannot be used as a column width.", true, 102, 12, 2},
      {"99999", "2", "The number 0 cannot be used as a column width.", true, 102, 12, 2},
      {"-1", "2", "The number 0 cannot be used as a column width.", true, 102, 12, 2},
      {"10", "10", "The number 10 cannot be used as a number of places.", false, 104, 12, 2},
      {"0", "20", "The number 20 cannot be used as a number of places.", false, 104, 12, 2},
      {"1", "1", "The number 1 cannot be used as a number of places.", false, 104, 12, 2},
      {"10", "9", nullptr, false, 0, 10, 9},
      {"0", "19", nullptr, false, 0, 10, 19},
      {"32", "0", nullptr, false, 0, 32, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width) + "/" + c.places);
    // Cleared for each case, so that the count of one note below belongs to this case alone.
    heard_.clear();
    Box seen;
    OnDialog(kPref, [&](HWND d) { harness.setText(harness.item(d, 102), c.width); });
    OnDialog(kPref, [&](HWND d) { harness.setText(harness.item(d, 104), c.places); });
    OnDialog(kPref, [&](HWND d) { harness.pressButton(d, IDOK); });
    // A refused field brings up a message box and then leaves the dialog open, so these cases need
    // two more steps: one for the box, one to check the focus and cancel.
    if (c.message) {
      OnBox("Preferences", &seen);
      OnDialog(kPref, [&](HWND d) {
        EXPECT_EQ(GetFocus(), GetDlgItem(d, c.field));
        EXPECT_EQ(Text(GetDlgItem(d, 102)), c.width) << "the typed text stays";
        harness.pressButton(d, IDCANCEL);
      });
    }
    // A refused case ends by the Cancel of its last step, an accepted one by its OK.
    EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES), c.message ? IDCANCEL : IDOK);
    EXPECT_EQ(DialogOkNotes(205), 1) << "told before the fields are checked";
    if (c.message) {
      EXPECT_EQ(seen.text, c.message);
      EXPECT_EQ(seen.icon, c.icon);
      EXPECT_EQ(seen.topic, 0x0D0000CDu) << "the dialog's topic is kept";
    }
    EXPECT_EQ(Send(ws, DWM_GETCOLUMNWIDTH), c.widthAfter);
    EXPECT_EQ(LOWORD(Send(ws, DWM_GETCOLUMNFORMAT)), c.placesAfter);
  }
}

// The window keeps the style and font of the case before, and neighbouring cases differ in both,
// so an OK that sent nothing would be noticed from the second case on.
TEST_F(PrefSortTest, OkSendsTheCheckedStyleAndFont) {
  struct Case {
    int styleButton;
    WORD style;
    int fontButton;
    int font;
  } cases[] = {{107, 2, 110, ANSI_VAR_FONT},
               {106, 3, 109, SYSTEM_FONT},
               {108, 4, 110, ANSI_VAR_FONT},
               {105, 1, 109, SYSTEM_FONT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.styleButton);
    // Each check has its own step, and the last step looks at both groups again before OK, so a
    // click in one group that disturbed the other would show.
    OnDialog(kPref, [&](HWND d) { harness.check(d, c.styleButton); });
    OnDialog(kPref, [&](HWND d) { harness.check(d, c.fontButton); });
    OnDialog(kPref, [&](HWND d) {
      EXPECT_EQ(CheckedOf(d, 105, 108), c.styleButton) << "one style at a time";
      EXPECT_EQ(CheckedOf(d, 109, 110), c.fontButton);
      harness.pressButton(d, IDOK);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES), IDOK);
    EXPECT_EQ(HIWORD(Send(ws, DWM_GETCOLUMNFORMAT)), c.style);
    EXPECT_EQ(WORD(Send(ws, DWM_GETFONT)), Stock(c.font));
  }
}

// Without a block, About runs under its own topic 0x0D0000CE and Preferences goes back to
// 0x0D0000CD. With a block that gives 0xD00C, that topic holds in both dialogs.
TEST_F(PrefSortTest, AboutFromPreferencesRunsUnderAboutsTopicAndPreferencesGetsItsOwnBack) {
  struct Case {
    DWDialogParams* block;
    DWORD prefTopic, aboutTopic;
  };
  DWDialogParams given{};
  given.size = DWDIALOGPARAMS_SIZE;
  given.helpTopic = 0xD00C;
  Case cases[] = {{nullptr, 0x0D0000CD, 0x0D0000CE}, {&given, 0xD00C, 0xD00C}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefTopic);
    DWORD inAbout = 0, after = 0;
    UINT command = HelpTarget(77);
    OnDialog(kPref, [&](HWND d) { harness.pressButton(d, 111); });
    OnDialog(
        "About Data Worksheet",
        [&](HWND d) {
          inAbout = QZSetHelpTopic(QZ_HELP_QUERY);
          harness.pressButton(d, IDOK);
        },
        false);
    // This step runs after About has closed. It reads the topic and presses F1, so both the query
    // and the help call must show the topic of Preferences again.
    OnDialog(kPref, [&](HWND) {
      after = QZSetHelpTopic(QZ_HELP_QUERY);
      PressF1();
    });
    OnDialog(kPref, [&](HWND d) { harness.pressButton(d, IDCANCEL); });
    EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES, reinterpret_cast<LPARAM>(c.block)), IDCANCEL);
    QZReleaseHelpHook();
    EXPECT_EQ(inAbout, c.aboutTopic);
    EXPECT_EQ(after, c.prefTopic);
    ASSERT_EQ(helpCalls_.size(), 1u);
    EXPECT_EQ(helpCalls_[0].command, command);
    EXPECT_EQ(helpCalls_[0].topic, c.prefTopic) << "the swap is undone in the kept block";
    // The list is emptied here because the next case again expects exactly one help call.
    helpCalls_.clear();
  }
  EXPECT_EQ(given.helpTopic, 0xD00Cu);
}

// Both windows start with a width of 12, and the sort dialog of the second opens and closes while
// Preferences of the first is still up. A block shared by the two dialogs would send the new width
// to the wrong window.
TEST_F(PrefSortTest, EachDialogKeepsItsOwnBlockWhenAnotherWindowsDialogOpensMeanwhile) {
  HWND other = OpenPlain("Other");
  ASSERT_TRUE(other);
  Send(ws, DWM_SETCOLUMNWIDTH, 12);
  Send(other, DWM_SETCOLUMNWIDTH, 12);
  // The other window gets z, x, y in its first column. An ascending sort makes that x, y, z, so
  // its top cell tells whether the sort reached it.
  for (WORD r = 0; r < 3; ++r) {
    const char* texts[] = {"z", "x", "y"};
    Send(other, DWM_SELECTCELL, MAKELONG(0, r));
    Send(other, DWM_SETCELLSTRING, reinterpret_cast<LPARAM>(texts[r]));
  }
  Send(other, DWM_SELECTCELL, MAKELONG(0, 0));
  Send(other, DWM_STRETCHSELECTION, MAKELONG(0, 2));
  // The command is posted, not sent: the step can return at once, and the sort dialog then opens
  // from the message loop that runs for Preferences.
  OnDialog(kPref, [&](HWND) { PostMessage(other, DWM_DATAWS, DWM_DLG_SORT, 0); });
  OnDialog(
      kSort + " - " + Text(other), [&](HWND d) { harness.pressButton(d, IDOK); }, false);
  // Typing and OK come after the sort dialog has ended, which is when a lost or replaced block
  // would do harm.
  OnDialog(kPref, [&](HWND d) { harness.setText(harness.item(d, 102), "7"); });
  OnDialog(kPref, [&](HWND d) { harness.pressButton(d, IDOK); });
  EXPECT_EQ(Send(ws, DWM_DLG_PREFERENCES), IDOK);
  EXPECT_EQ(Send(ws, DWM_GETCOLUMNWIDTH), 7);
  EXPECT_EQ(Send(other, DWM_GETCOLUMNWIDTH), 12);
  char text[16] = "";
  Send(other, DWM_SELECTCELL, MAKELONG(0, 0));
  Send(other, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "x") << "the other window was sorted";
}

// ---- Sort ----

class SortTest : public PrefSortTest {
 protected:
  // The columns are filled so that each gives a different row order: ascending by the second it is
  // b, d, a, c, by the third c, a, d, b. Select takes column and row of one corner, then of the
  // other.
  void SetUp() override {
    PrefSortTest::SetUp();
    // Four rows of three columns; the second is titled.
    const char* rows[4][3] = {{"a", "30", "2"}, {"b", "10", "4"}, {"c", "40", "1"}, {"d", "20", "3"}};
    for (WORD r = 0; r < 4; ++r)
      for (WORD c = 0; c < 3; ++c) Put(c, r, rows[r][c]);
    DWSETCOLUMNTITLE(hdw, 1, "Mass");
    Select(0, 0, 2, 3);
  }
};

TEST_F(SortTest, StartsBesideTheWindowWithTheFocusColumnAndTheSelectionDescribed) {
  RECT wr;
  GetWindowRect(ws, &wr);
  OnDialog(kSort, [&](HWND d) {
    RECT dr;
    // Two separate halvings can differ by one pixel, hence the tolerance. A dialog moved to the
    // left or right edge of the screen is accepted as well.
    GetWindowRect(d, &dr);
    // Centred on the window, unless pushed back onto the screen.
    int cx = (dr.left + dr.right) / 2, wx = (wr.left + wr.right) / 2;
    EXPECT_TRUE(std::abs(cx - wx) <= 1 || dr.left == 0 ||
                dr.right == GetSystemMetrics(SM_CXSCREEN))
        << cx << " " << wx;
    EXPECT_TRUE(IsDlgButtonChecked(d, 106));
    EXPECT_FALSE(IsDlgButtonChecked(d, 107));
    // The dialog counts rows and columns from 1, while the selection made in SetUp counts from 0.
    EXPECT_EQ(Text(GetDlgItem(d, 110)), "Selected rows 1-4 of columns 1-3");
    EXPECT_EQ(WORD(HFONT(SendDlgItemMessage(d, 110, WM_GETFONT, 0, 0))), Stock(ANSI_VAR_FONT));
    HWND combo = GetDlgItem(d, 109);
    EXPECT_GE(SendMessage(combo, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(Text(combo), "1") << "the focus column";
    Shot(d, "dialog_sort.png");
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDCANCEL);
  EXPECT_EQ(Column(0, 4), "a,b,c,d");
}

// The rows are not put back between cases. As the values in every key column are distinct, the
// result does not depend on the order before, and each case expects another order than the one it
// starts from.
TEST_F(SortTest, SortsTheSelectionByTheKeyColumnUnderTheWaitCursor) {
  struct Case {
    const char* key;
    bool descending;
    const char* order;
  } cases[] = {{"3", false, "c,a,d,b"},
               {"Mass", false, "b,d,a,c"},
               {"mASS", true, "c,a,d,b"},
               {"1", true, "d,c,b,a"},
               {"abcdefghijklmno", false, "c,a,d,b"}};  // a title of the longest kind
  ASSERT_EQ(DWSETCOLUMNTITLE(hdw, 2, "abcdefghijklmno"), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    heard_.clear();
    Select(0, 0, 2, 3);
    OnDialog(kSort, [&](HWND d) { harness.setText(harness.item(d, 109), c.key); });
    if (c.descending) OnDialog(kSort, [&](HWND d) { harness.check(d, 107); });
    g_cursors.clear();
    // Recording starts just before OK, so broadcasts from selecting and typing are not taken for
    // those of the sort.
    OnDialog(kSort, [&](HWND d) {
      onBroadcast_ = [](const Broadcast&) { g_cursors.push_back(GetCursor()); };
      harness.pressButton(d, IDOK);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDOK);
    // Taken off at once, so that later broadcasts do not add to the list.
    onBroadcast_ = nullptr;
    EXPECT_EQ(DialogOkNotes(204), 1);
    EXPECT_EQ(Column(0, 4), c.order);
    // The worksheet tells of the moved cells while the sort runs.
    ASSERT_FALSE(g_cursors.empty());
    // LoadCursor with a null instance gives the shared system cursor, the same handle at each
    // call, so comparing handles is enough.
    for (HCURSOR cursor : g_cursors) EXPECT_EQ(cursor, LoadCursor(HINSTANCE(), IDC_WAIT));
  }
}

// Columns are counted from 1, so "0" names none. The second key has 16 letters, one more than the
// longest title, and "50%d" must appear in the message as typed and not be taken as a format.
TEST_F(SortTest, KeyThatNamesNoColumnIsRefusedAndResetToTheFocusColumn) {
  const char* keys[] = {"nowhere", "abcdefghijklmnop", "50%d", "0", "16301", "99999"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    Select(0, 0, 2, 3);
    // The focus moves to the third column, so the reset key has to be "3". With the focus left in
    // the first column, a fixed "1" would pass too.
    Send(ws, DWM_SETFOCUSPOINT, MAKELONG(2, 1));
    ASSERT_EQ(LOWORD(Send(ws, DWM_GETFOCUSPOINT)), 2);
    heard_.clear();
    Box seen;
    OnDialog(kSort, [&](HWND d) { harness.setText(harness.item(d, 109), key); });
    OnDialog(kSort, [&](HWND d) { harness.pressButton(d, IDOK); });
    OnBox("Sort Selection", &seen);
    OnDialog(kSort, [&](HWND d) {
      HWND combo = GetDlgItem(d, 109);
      EXPECT_EQ(Text(combo), "3");
      // The focus may sit in the edit field inside the combo box, which is a child window of its
      // own.
      EXPECT_TRUE(GetFocus() == combo || IsChild(combo, GetFocus()));
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDCANCEL);
    EXPECT_EQ(seen.text, "'" + std::string(key) + "' is not a valid column number or title.");
    EXPECT_FALSE(seen.icon);
    EXPECT_EQ(seen.topic, 0x0D0000CCu);
    EXPECT_EQ(DialogOkNotes(204), 1);
    EXPECT_EQ(Column(0, 4), "a,b,c,d") << "nothing sorted";
  }
}

// The window's sort answers with an error, as when memory runs out.
WNDPROC g_sortingProc = nullptr;
LRESULT CALLBACK FailingSort(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Only the sort command is answered here. Other messages go on to the real procedure, so the
  // dialog can still read the selection and the titles.
  if (m == DWM_DATAWS && wp == 109) return DWERR_NOMEMORY;
  return CallWindowProc(g_sortingProc, w, m, wp, lp);
}

TEST_F(SortTest, ASortThatFailsSaysWhy) {
  // The old procedure is stored before the new one is installed, because FailingSort passes
  // messages on through it from the first one.
  g_sortingProc = reinterpret_cast<WNDPROC>(GetWindowLong(ws, GWL_WNDPROC));
  SetWindowLong(ws, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FailingSort));
  Box seen;
  OnDialog(kSort, [&](HWND d) { harness.pressButton(d, IDOK); });
  OnBox("Sort Selection", &seen);
  // A sort that fails still ends the dialog with IDOK; the error reaches the user through the box
  // alone.
  EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDOK);
  char expected[128] = "";
  DATAWSERRORSTRING(DWERR_NOMEMORY, expected, sizeof expected);
  EXPECT_EQ(seen.text, expected);
  EXPECT_TRUE(seen.icon);
  SetWindowLong(ws, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_sortingProc));
}

// The selection covers the third row only. The message comes in place of the dialog, so the owner
// hears no OK note and the result is IDCANCEL.
TEST_F(SortTest, OneRowSelectionSaysSoWithoutShowingTheDialog) {
  Select(0, 2, 2, 2);
  Box seen;
  OnBox("Sort Selection", &seen);
  EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDCANCEL);
  EXPECT_EQ(seen.text,
            "You must select the desired cells (consisting of at least two rows) before sorting.");
  EXPECT_TRUE(seen.icon);
  EXPECT_FALSE(seen.dialogVisible);
  EXPECT_EQ(DialogOkNotes(204), 0);
  EXPECT_EQ(Column(0, 4), "a,b,c,d");
}

// No block is passed here, so the topic is the sort dialog's own default.
TEST_F(SortTest, F1ReachesTheHelpTargetWithTheSortTopic) {
  UINT command = HelpTarget(77);
  OnDialog(kSort, [&](HWND) { PressF1(); });
  OnDialog(kSort, [&](HWND d) { harness.pressButton(d, IDCANCEL); });
  EXPECT_EQ(Send(ws, DWM_DLG_SORT), IDCANCEL);
  QZReleaseHelpHook();
  ASSERT_EQ(helpCalls_.size(), 1u);
  EXPECT_EQ(helpCalls_[0].command, command);
  EXPECT_EQ(helpCalls_[0].topic, 0x0D0000CCu);
}

// No step is queued to close a dialog, so both calls have to return the error without opening one.
TEST_F(PrefSortTest, NullWindowGives36101) {
  EXPECT_EQ(DWPREFERENCEDIALOG(tabrin::OwnInstance(), owner, HWND(), 0, 0, nullptr),
            DWERR_BADHANDLE);
  EXPECT_EQ(DWSORTDIALOG(tabrin::OwnInstance(), owner, HWND(), 0, 0, nullptr), DWERR_BADHANDLE);
  EXPECT_EQ(DWERR_BADHANDLE, 36101);
}

}  // namespace
