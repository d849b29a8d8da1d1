// The Column Titles dialog driven through its controls: the walk over the
// selected columns or all of them, storing titles and the refusals that
// keep it on a column, and promoting a row of cells to titles.
#include "dialog_fixture.h"

#include <dialog_common.h>
#include <qz_box.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kTitle = 102, kPromote = 103, kDescription = 104, kOptions = 105;
constexpr int kPromoteRow = 107, kDeletePromoted = 108, kNext = 111, kPrev = 112;

// Drives a modal dialog by steps queued beforehand. On, Press, Type and Expect only add a step;
// the steps run in order once DWM_DLG_COLUMNTITLES is sent, and that Send returns with the button
// that closed the dialog. Checks written after the Send therefore see the worksheet as the dialog
// left it, and variables that a step refers to must live until then.
class ColumnTitlesDialog : public DialogFixture {
 protected:
  void On(std::function<void(HWND)> action) { OnDialog("Column Titles", std::move(action)); }
  void Press(int id) {
    // The number is captured by value, since the step runs long after Press has returned.
    On([this, id](HWND d) { harness.pressButton(d, id); });
  }
  void Type(const char* text) {
    On([this, text](HWND d) { harness.setText(harness.item(d, kTitle), text); });
  }
  // What the dialog shows of the walk: the title field, whether Prev and
  // Next can be pressed, and the description.
  void Expect(const std::string& title, bool prev, bool next, const std::string& description) {
    // Copies the expected values for the same reason: the arguments are gone by the time the
    // dialog is up.
    On([=, this](HWND d) {
      EXPECT_EQ(Text(GetDlgItem(d, kTitle)), title);
      EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(d, kPrev))), prev) << title;
      EXPECT_EQ(bool(IsWindowEnabled(GetDlgItem(d, kNext))), next) << title;
      EXPECT_EQ(Text(GetDlgItem(d, kDescription)), description);
    });
  }
  // Whether a control lies inside the dialog's client area as it is now.
  static bool Seen(HWND d, int id) {
    RECT client, item;
    GetClientRect(d, &client);
    GetWindowRect(GetDlgItem(d, id), &item);
    // The lower edge decides. The collapsed dialog cuts the promote controls off by its height and
    // does not hide them, so a visibility test would not tell.
    POINT corner{item.left, item.bottom};
    ScreenToClient(d, &corner);
    return corner.y <= client.bottom;
  }
  // The answer packs the column in the low word and the row in the high word, both counted from 0.
  DWORD Point(WORD code) { return static_cast<DWORD>(Send(ws, code)); }
  // The colour at the centre of a visible cell, as the matrix shows it now.
  COLORREF CellColour(WORD column, WORD row) {
    const tabrin::WindowRecord& r = Rec(ws);
    // Paints what is still pending, or the picture would show the selection as it was before the
    // last step.
    UpdateWindow(r.matrix);
    // The cell must be scrolled into view. With columns 80 pixels wide and column 0 at the left,
    // column 2 gives 2 * 80 + 40 = 200.
    const int x = (column - r.leftColumn) * r.columnPixels + r.columnPixels / 2;
    const int y = (row - r.topRow) * r.rowHeight + r.rowHeight / 2;
    return w16::testing::Harness::pixel(harness.windowImage(r.matrix), x, y);
  }
  WORD LastRow() { return HIWORD(Point(DWM_MAXVALIDCOLROW)); }
};

TEST_F(ColumnTitlesDialog, StartsOnTheFocusColumnSelectingItAndRestoresThePointsAtTheEnd) {
  DWSETCOLUMNTITLE(hdw, 2, "Mass");
  // The dialog counts from 1, so this cell appears in it as column 3 and row 5.
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 4));
  RECT wr;
  GetWindowRect(ws, &wr);
  On([&](HWND d) {
    EXPECT_EQ(Text(d), "Column Titles - " + Text(ws));
    RECT dr;
    GetWindowRect(d, &dr);
    // The dialog stands at the worksheet's right edge, or else ends at the right edge of the
    // screen.
    EXPECT_TRUE(dr.left == wr.right || dr.right == GetSystemMetrics(SM_CXSCREEN)) << "beside";
    EXPECT_EQ(Text(GetDlgItem(d, kPromoteRow)), "5");
    EXPECT_TRUE(IsDlgButtonChecked(d, kDeletePromoted));
    EXPECT_EQ(Text(GetDlgItem(d, IDCANCEL)), "Cancel");
    EXPECT_FALSE(Seen(d, kPromote)) << "one column: the promote controls are cut off";
    // While the dialog is open the selection is the whole column; the points set above come back
    // only when it closes.
    EXPECT_EQ(Point(DWM_GETANCHORPOINT), MAKELONG(2, 0));
    EXPECT_EQ(Point(DWM_GETSELECTPOINT), MAKELONG(2, LastRow())) << "the column is selected";
    Shot(d, "dialog_coltit.png");
  });
  Expect("Mass", true, true, "column 3");
  // The button works both ways: it opens the lower part here and closes it again further down.
  Press(kOptions);
  On([&](HWND d) {
    EXPECT_TRUE(Seen(d, kPromote));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kPromote)));
    Shot(d, "dialog_coltit_expanded.png");
  });
  Press(kOptions);
  On([&](HWND d) { EXPECT_FALSE(Seen(d, kPromote)); });
  Press(IDCANCEL);
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);
  EXPECT_EQ(Point(DWM_GETANCHORPOINT), MAKELONG(2, 4));
  EXPECT_EQ(Point(DWM_GETSELECTPOINT), MAKELONG(2, 4));
  EXPECT_EQ(Point(DWM_GETFOCUSPOINT), MAKELONG(2, 4));
  EXPECT_EQ(DialogOkNotes(207), 0) << "Cancel tells nobody";
}

TEST_F(ColumnTitlesDialog, WalksOnlyTheSelectedColumnsKeepingTheSelectionUntilTheFirstStep) {
  DWSETCOLUMNTITLE(hdw, 1, "One");
  DWSETCOLUMNTITLE(hdw, 3, "Three");
  // The walk covers columns 1 to 3, so Prev is off on the first and Next on the last, although the
  // worksheet has more columns on both sides.
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 0));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(3, 2));
  On([&](HWND d) {
    EXPECT_TRUE(Seen(d, kPromote)) << "several columns: expanded";
    EXPECT_EQ(Point(DWM_GETSELECTPOINT), MAKELONG(3, 2)) << "the selection stays";
  });
  Expect("One", false, true, "rows 1-3 of columns 2-4");
  Press(kNext);
  Expect("", true, true, "column 3");
  On([&](HWND) {
    EXPECT_EQ(Point(DWM_GETANCHORPOINT), MAKELONG(2, 0));
    // The matrix shows the new column selected and the old selection gone.
    const COLORREF plain = CellColour(0, 5);
    EXPECT_NE(CellColour(2, 5), plain);
    EXPECT_EQ(CellColour(1, 1), plain);
    EXPECT_EQ(CellColour(3, 1), plain);
  });
  Press(kNext);
  Expect("Three", true, false, "column 4");
  Press(kPrev);
  Expect("", true, true, "column 3");
  Press(IDCANCEL);
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);
  EXPECT_EQ(Point(DWM_GETANCHORPOINT), MAKELONG(1, 0));
  // The selection of the start returns, although the steps replaced it on the way.
  EXPECT_EQ(Point(DWM_GETSELECTPOINT), MAKELONG(3, 2));
}

TEST_F(ColumnTitlesDialog, WalksAllColumnsFromAOneCellSelection) {
  const WORD last = LOWORD(Point(DWM_MAXVALIDCOLROW));
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 3));
  Expect("", false, true, "column 1");
  Press(kNext);
  Expect("", true, true, "column 2");
  Press(IDCANCEL);
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);

  // A second run starts on the last column itself, where Next must be off from the beginning.
  Send(ws, DWM_SELECTCELL, MAKELONG(last, 3));
  On([&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, kPrev)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kNext))) << "the maximum column ends the walk";
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);

  // A selection stretched to the whole width (0xFFFF) still ends there.
  Send(ws, DWM_SELECTCELL, MAKELONG(WORD(last - 1), 3));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(0xFFFF, 3));
  Press(kNext);
  On([&](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, kNext))) << "no column past the maximum";
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);
}

TEST_F(ColumnTitlesDialog, StoresEditedTitlesAndStaysOnAColumnWhoseTitleIsRefused) {
  DWSETCOLUMNTITLE(hdw, 0, "Width");
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 0));
  heard_.clear();
  std::string inUse, integer;
  // The walk starts on column 1, goes to 2 with nothing typed, returns to 1 to name it "Area", and
  // stays on 2 for the two refusals.
  Press(kNext);  // nothing typed: nothing stored, Cancel stays
  On([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, IDCANCEL)), "Cancel");
    harness.pressButton(d, kPrev);
  });
  Type("Area");
  Press(kNext);
  On([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, IDCANCEL)), "Close") << "a title was stored";
    // Differs from the title of column 0 in case only, and is refused all the same.
    harness.setText(harness.item(d, kTitle), "WIDTH");
    harness.pressButton(d, kPrev);
  });
  // Queued between the two dialog steps because the box stands over the dialog: the next step can
  // run only after it is closed. Its text is kept and compared once the dialog has ended.
  OnBox("Column Titles", &inUse);
  Expect("WIDTH", true, true, "column 3");  // still on column 2
  Type("12");
  // This OK is refused and leaves the dialog open; the later one, with "Height", ends it. That
  // makes the two notes counted below.
  Press(IDOK);
  OnBox("Column Titles", &integer);
  On([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, kTitle)), "12");
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kTitle));
  });
  Type("Height");
  Press(IDOK);
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDOK);
  EXPECT_EQ(inUse,
            "Cannot use 'WIDTH' as a column title, since it is already being used elsewhere in "
            "the worksheet.");
  EXPECT_EQ(integer,
            "The column title cannot be an integer; it must contain non-numeric characters.");
  EXPECT_EQ(Title(0), "Width");
  EXPECT_EQ(Title(1), "Area");
  EXPECT_EQ(Title(2), "Height");
  EXPECT_EQ(DialogOkNotes(207), 2) << "each OK tells, before the title is checked";
}

TEST_F(ColumnTitlesDialog, TitleFieldTakesAtMostFifteenCharacters) {
  On([&](HWND d) {
    // Seventeen characters are put in; the last two must not reach the title.
    harness.setText(harness.item(d, kTitle), "abcdefghijklmnopq");
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDOK);
  EXPECT_EQ(Title(0), "abcdefghijklmno");
}

TEST_F(ColumnTitlesDialog, PromotingANumberAmongTextsClearsItsTitleAndKeepsTheRow) {
  // The columns have titles beforehand, so that a cleared title can be told from one never set.
  for (WORD c = 0; c < 3; ++c) DWSETCOLUMNTITLE(hdw, c, ("t" + std::to_string(c)).c_str());
  Put(0, 3, "1");
  Put(1, 3, "b");
  Put(2, 3, "c");
  Put(1, 4, "below");
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 3));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(2, 3));
  std::string said;
  On([&](HWND d) {
    // The row offered is that of the selection, row 3, counted from 1.
    EXPECT_EQ(Text(GetDlgItem(d, kPromoteRow)), "4");
    harness.pressButton(d, kPromote);
  });
  OnBox("Column Titles", &said);
  On([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, IDCANCEL)), "Close");
    EXPECT_EQ(Text(GetDlgItem(d, kTitle)), "") << "column 1 shows its cleared title";
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);
  EXPECT_EQ(said,
            "One or more column titles were not promoted because they were not unique or "
            "contained non-text.");
  EXPECT_EQ(Title(0), "");
  EXPECT_EQ(Title(1), "b");
  EXPECT_EQ(Title(2), "c");
  // The delete box is checked from the start, but one refused cell is enough to keep the row.
  EXPECT_EQ(CellText(1, 3), "b") << "the row is kept";
  EXPECT_EQ(CellText(1, 4), "below");
}

TEST_F(ColumnTitlesDialog, PromotingTextsMakesThemTitlesAndDeletesTheRow) {
  Put(0, 1, "x");
  Put(1, 1, "y");
  Put(0, 2, "x2");
  Put(1, 2, "y2");
  Put(2, 1, "other");  // outside the selection
  // The mode is set to a known value first. Deleting the row must still move the cells up and then
  // leave this mode as it found it.
  DWINSERTMODE(hdw, 0);
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(1, 0));
  On([&](HWND d) {
    // Row 2 of the dialog is row 1 of the worksheet, which is not the selected one: the selection
    // only decides which columns take part.
    harness.setText(harness.item(d, kPromoteRow), "2");
    harness.pressButton(d, kPromote);
  });
  On([&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, kTitle)), "x");
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDCANCEL);
  EXPECT_EQ(Title(0), "x");
  EXPECT_EQ(Title(1), "y");
  EXPECT_EQ(CellText(0, 1), "x2") << "the cells below moved up";
  EXPECT_EQ(CellText(1, 1), "y2");
  // Column 2 has a cell in the promoted row too, but it is not selected, so its cell stays and its
  // title remains empty.
  EXPECT_EQ(CellText(2, 1), "other") << "only the promoting columns lose the row";
  EXPECT_EQ(Title(2), "");
  EXPECT_EQ(DWINSERTMODE(hdw, 0xFFFF), 0) << "the worksheet's mode is back";
}

TEST_F(ColumnTitlesDialog, PromoteWithOneColumnTakesOnlyTheColumnShownAndChecksTheRow) {
  Put(0, 0, "a");
  Put(1, 0, "b");
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  std::string said, pastTheEnd;
  // LastRow counts from 0, so the last valid number is one more and the first invalid one two
  // more: with a last row of 99, row 100 exists and 101 is refused.
  const std::string beyond = std::to_string(unsigned{LastRow()} + 2);
  // Moves to column 1 first. The promotion must then take "b" for that column and leave column 0,
  // which holds "a", without a title.
  Press(kNext);
  Press(kOptions);
  On([&](HWND d) { harness.setText(harness.item(d, kPromoteRow), "0"); });
  Press(kPromote);
  OnBox("Column Titles", &said);
  On([&](HWND d) { harness.setText(harness.item(d, kPromoteRow), beyond.c_str()); });
  Press(kPromote);
  OnBox("Column Titles", &pastTheEnd);
  On([&](HWND d) {
    // After a refusal the focus is back in the row field, ready for another number.
    EXPECT_EQ(GetFocus(), GetDlgItem(d, kPromoteRow));
    harness.setText(harness.item(d, kPromoteRow), "1");
  });
  Press(kDeletePromoted);  // unchecks it
  Press(kPromote);
  Press(IDOK);
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES), IDOK);
  EXPECT_EQ(said, "The row number given is invalid.  Please specify a valid row number.");
  EXPECT_EQ(pastTheEnd, said) << "a row past the last one";
  EXPECT_EQ(Title(0), "");
  EXPECT_EQ(Title(1), "b");
  EXPECT_EQ(CellText(1, 0), "b") << "kept: the box was unchecked";
}

TEST_F(ColumnTitlesDialog, RunsFromCommandWithTheCallersBlock) {
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.helpTopic = 0x0D00ABCD;
  DWORD topic = 0;
  On([&](HWND d) {
    // Asked from within a step, as the caller's topic has to be in force while the dialog is up.
    topic = QZSetHelpTopic(QZ_HELP_QUERY);
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_COLUMNTITLES, reinterpret_cast<LPARAM>(&block)), IDOK);
  EXPECT_EQ(topic, 0x0D00ABCDu);
  // No step is queued for this call: an empty worksheet handle must return the error without
  // opening a dialog.
  EXPECT_EQ(tabrin::ColumnTitlesDialog(owner, HWND(), nullptr), DWERR_BADHANDLE);
}

}  // namespace
