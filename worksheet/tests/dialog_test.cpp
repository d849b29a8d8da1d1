// The worksheet's editing dialogs driven through their controls: the start
// state, the typed-field checks and their messages, the command each sends
// and the receiving rule of the dialog block.
#include "dialog_fixture.h"

#include <dialog_common.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DialogTest : public DialogFixture {
 protected:
  // Column in the low word and row in the high word, both counted from zero, while the dialogs
  // show and take them from one.
  DWORD Focus() { return static_cast<DWORD>(Send(ws, DWM_GETFOCUSPOINT)); }
};

TEST_F(DialogTest, GoToStartsAtTheFocusBesideTheWindowAndSelectsTheCell) {
  // Row index 4 has to show as 5 in the row field; later 4 and 10 are typed and must select column
  // index 3 and row index 9.
  Send(ws, DWM_SELECTCELL, MAKELONG(2, 4));
  RECT wr;
  GetWindowRect(ws, &wr);
  OnDialog("Go To Cell", [&](HWND d) {
    EXPECT_EQ(Text(d), "Go To Cell - " + Text(ws));
    RECT dr;
    GetWindowRect(d, &dr);
    EXPECT_TRUE(dr.left >= wr.right || dr.right <= GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Text(GetDlgItem(d, 104)), "5");
    EXPECT_FALSE(IsDlgButtonChecked(d, 106));
    Shot(d, "dialog_goto.png");
    harness.setText(harness.item(d, 102), "4");
  });
  OnDialog("Go To Cell", [&](HWND d) { harness.setText(harness.item(d, 104), "10"); });
  OnDialog("Go To Cell", [&](HWND d) { harness.pressButton(d, IDOK); });
  EXPECT_EQ(Send(ws, DWM_DLG_GOTO), IDOK);
  EXPECT_EQ(Focus(), MAKELONG(3, 9));
  EXPECT_EQ(DialogOkNotes(200), 1);
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(3, 9)) << "a single cell, not stretched";
}

TEST_F(DialogTest, GoToRejectsBadFieldsAndStaysOpen) {
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 2));
  DWSETCOLUMNTITLE(hdw, 5, "Mass");
  // Each case has one bad field. With the focus at column index 1 and row index 2, the rejected
  // field goes back to 2 or 3. 99999 would become 34463 if cut to 16 bits, so it has to be refused
  // at its full value.
  struct Case {
    const char* column;
    const char* row;
    const char* message;
    int field;
    const char* reset;
  } cases[] = {
      {"nowhere", "1", "'nowhere' is not a valid column number or title.", 102, "2"},
      {"abcdefghijklmnop", "1", "'abcdefghijklmnop' is not a valid column number or title.", 102,
       "2"},
      {"2", "0", "'0' is not a valid row number.", 104, "3"},
      {"2", "x1", "'x1' is not a valid row number.", 104, "3"},
      {"2", "99999", "'99999' is not a valid row number.", 104, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + "/" + c.row);
    heard_.clear();
    std::string said;
    OnDialog("Go To Cell", [&](HWND d) { harness.setText(harness.item(d, 102), c.column); });
    OnDialog("Go To Cell", [&](HWND d) { harness.setText(harness.item(d, 104), c.row); });
    OnDialog("Go To Cell", [&](HWND d) { harness.pressButton(d, IDOK); });
    // The box has the bare caption while the dialog's also has the window's, so this step cannot
    // take the dialog for the box.
    OnBox("Go To Cell", &said);
    OnDialog("Go To Cell", [&](HWND d) {
      EXPECT_EQ(Text(GetDlgItem(d, c.field)), c.reset);
      // In a control with an inner edit field the focus is on the child, so either counts.
      EXPECT_EQ(GetFocus() == GetDlgItem(d, c.field) || IsChild(GetDlgItem(d, c.field), GetFocus()),
                true);
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Send(ws, DWM_DLG_GOTO), IDCANCEL);
    EXPECT_EQ(said, c.message);
    EXPECT_EQ(DialogOkNotes(200), 1) << "told before the fields are checked";
    EXPECT_EQ(Focus(), MAKELONG(1, 2));
  }
  // A title in other letter case names its column; stretching keeps the anchor.
  OnDialog("Go To Cell", [&](HWND d) { harness.setText(harness.item(d, 102), "mASS"); });
  OnDialog("Go To Cell", [&](HWND d) { harness.setText(harness.item(d, 104), "7"); });
  OnDialog("Go To Cell", [&](HWND d) { harness.check(d, 106); });
  OnDialog("Go To Cell", [&](HWND d) { harness.pressButton(d, IDOK); });
  EXPECT_EQ(Send(ws, DWM_DLG_GOTO), IDOK);
  EXPECT_EQ(Send(ws, DWM_GETANCHORPOINT), MAKELONG(1, 2));
  EXPECT_EQ(Send(ws, DWM_GETSELECTPOINT), MAKELONG(5, 6));
}

TEST_F(DialogTest, InsertColumnsClosesAtOnceWhenNoColumnIsLeft) {
  WORD last = LOWORD(Send(ws, DWM_MAXVALIDCOLROW));
  // With the last valid column in use, an insertion would push its content off the sheet.
  Put(last, 0, "end");
  std::string said;
  // Only the box gets a step: the dialog never gets as far as waiting for input, and the command
  // returns IDCANCEL once the box is answered.
  OnBox("Insert Columns", &said);
  EXPECT_EQ(Send(ws, DWM_DLG_INSERTCOL), IDCANCEL);
  EXPECT_EQ(said, "Cannot insert any more columns.");
}

TEST_F(DialogTest, InsertColumnsCountsTheSelectionAndInsertsBeforeTheColumn) {
  Put(1, 0, "b");
  Put(2, 0, "c");
  Send(ws, DWM_SELECTCELL, MAKELONG(1, 0));
  Send(ws, DWM_STRETCHSELECTION, MAKELONG(2, 0));
  std::string said;
  OnDialog("Insert Columns", [&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, 102)), "2");
    Shot(d, "dialog_inscol.png");
    harness.setText(harness.item(d, 102), "0");
  });
  OnDialog("Insert Columns", [&](HWND d) { harness.pressButton(d, IDOK); });
  OnBox("Insert Columns", &said);
  OnDialog("Insert Columns", [&](HWND d) {
    // A rejected count becomes 1, not the 2 the dialog started with.
    EXPECT_EQ(Text(GetDlgItem(d, 102)), "1") << "reset";
    harness.setText(harness.item(d, 102), "3");
  });
  OnDialog("Insert Columns", [&](HWND d) { harness.pressButton(d, IDOK); });
  EXPECT_EQ(Send(ws, DWM_DLG_INSERTCOL), IDOK);
  EXPECT_EQ(said, "'0' is not a valid number of columns to insert.");
  char text[32] = "";
  Send(ws, DWM_SELECTCELL, MAKELONG(4, 0));
  Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "b") << "three columns went in before column 2";
}

TEST_F(DialogTest, DeleteRowsTellsSubscribersAndDeletesFromTheRow) {
  Put(0, 0, "r1");
  Put(0, 1, "r2");
  Put(0, 2, "r3");
  // Row index 1 is shown as row 2 with a count of 1. Deleting it moves r3 from index 2 to index 1.
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 1));
  heard_.clear();
  OnDialog("Delete Rows", [&](HWND d) {
    EXPECT_EQ(Text(GetDlgItem(d, 106)), "2");
    EXPECT_EQ(Text(GetDlgItem(d, 102)), "1");
    Shot(d, "dialog_delrow.png");
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_DELETEROW), IDOK);
  EXPECT_EQ(DialogOkNotes(209), 1);
  char text[32] = "";
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 1));
  Send(ws, DWM_GETCELLSTRING, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "r3");
}

TEST_F(DialogTest, CountFieldsRejectTextZeroAndTooMany) {
  // 70000 is a well-formed number but too large; cut to 16 bits it would pass as 4464.
  const char* cases[][2] = {{"abc", "'abc' is not a valid number of rows to insert."},
                            {"0", "'0' is not a valid number of rows to insert."},
                            {"70000", "'70000' is not a valid number of rows to insert."}};
  for (auto& c : cases) {
    std::string said;
    OnDialog("Insert Rows", [&](HWND d) {
      if (&c == &cases[0]) Shot(d, "dialog_insrow.png");
      harness.setText(harness.item(d, 102), c[0]);
    });
    OnDialog("Insert Rows", [&](HWND d) { harness.pressButton(d, IDOK); });
    OnBox("Insert Rows", &said);
    OnDialog("Insert Rows", [&](HWND d) { harness.pressButton(d, IDCANCEL); });
    EXPECT_EQ(Send(ws, DWM_DLG_INSERTROW), IDCANCEL);
    EXPECT_EQ(said, c[1]);
  }
}

TEST_F(DialogTest, SpinBarStepsTheCountBetweenOneAndTheMaximum) {
  OnDialog("Delete Columns", [&](HWND d) {
    Shot(d, "dialog_delcol.png");
    // The message has the layout a spin bar uses, with the control's handle in the high word. A
    // line down lowers the count and a line up raises it: two steps down end at 1, two up give 3.
    SendMessage(d, WM_VSCROLL, SB_LINEDOWN, MAKELONG(0, WORD(GetDlgItem(d, 103))));
    SendMessage(d, WM_VSCROLL, SB_LINEDOWN, MAKELONG(0, WORD(GetDlgItem(d, 103))));
    EXPECT_EQ(Text(GetDlgItem(d, 102)), "1");
    unsigned before = harness.beeps();
    SendMessage(d, WM_VSCROLL, SB_LINEUP, MAKELONG(0, WORD(GetDlgItem(d, 103))));
    SendMessage(d, WM_VSCROLL, SB_LINEUP, MAKELONG(0, WORD(GetDlgItem(d, 103))));
    EXPECT_EQ(Text(GetDlgItem(d, 102)), "3");
    EXPECT_EQ(harness.beeps(), before);
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_DELETECOL), IDCANCEL);
}

TEST_F(DialogTest, InsertCellsWaitsForAChoiceAndShowsItsPicture) {
  Put(0, 0, "r1");
  Put(0, 1, "r2");
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 1));
  heard_.clear();
  // One digit for each control from 105 to 108, 1 when visible: 0100 means that only 106 shows.
  auto shown = [](HWND d) {
    std::string s;
    for (int id = 105; id <= 108; ++id) s += IsWindowVisible(GetDlgItem(d, id)) ? '1' : '0';
    return s;
  };
  OnDialog("Insert Cells", [&](HWND d) {
    // Button 102 is checked at the start but counts as no choice yet: OK is disabled until 103 is
    // checked, and the picture then moves from 106 to 107.
    EXPECT_TRUE(IsDlgButtonChecked(d, 102));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_EQ(shown(d), "0100");
    Shot(d, "dialog_inscel.png");
    harness.check(d, 103);
  });
  OnDialog("Insert Cells", [&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    EXPECT_EQ(shown(d), "0010");
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_INSERTSELECT), IDOK);
  EXPECT_EQ(DialogOkNotes(210), 1);
  EXPECT_EQ(CellText(0, 1), "");
  EXPECT_EQ(CellText(0, 2), "r2") << "a whole row went in";
}

TEST_F(DialogTest, DeleteCellsShiftsUpByDefault) {
  Put(0, 0, "r1");
  Put(0, 1, "r2");
  // Tells the two outcomes apart: deleting the whole row would bring b2 up to row index 0, while
  // shifting only column 0 leaves it.
  Put(1, 1, "b2");
  Send(ws, DWM_SELECTCELL, MAKELONG(0, 0));
  OnDialog("Delete Cells", [&](HWND d) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    Shot(d, "dialog_delcel.png");
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Send(ws, DWM_DLG_DELETESELECT), IDOK);
  EXPECT_EQ(CellText(0, 0), "r2");
  EXPECT_EQ(CellText(1, 1), "b2") << "the next column stays";
}

TEST_F(DialogTest, NullWindowGives36101) {
  // No step is queued, because the call has to fail before it opens a dialog.
  EXPECT_EQ(DWGOTODIALOG(tabrin::OwnInstance(), owner, HWND(), 0, 0, nullptr), DWERR_BADHANDLE);
}

// Needs no window, so it runs without the fixture. The rule is to copy as many bytes as the size
// field says, up to the whole block, and to take defaults for the rest.
TEST(DialogBlock, ReceivingRuleCopiesOnlyTheSizeGiven) {
  DWDialogParams given{};
  // The pattern makes copied bytes recognisable: a copied topic reads 0x5A5A5A5A, one left at its
  // default reads 0x0D0000C8, from command 200.
  std::memset(static_cast<void*>(&given), 0x5A, sizeof given);
  // Size 8 ends before helpTopic, so the default remains; 41 and 0x10000 are larger than the block
  // and are capped at it.
  struct Case {
    DWORD size;
    size_t copied;
    DWORD topic;
  } cases[] = {{0, 0, 0x0D0000C8},
               {8, 8, 0x0D0000C8},
               {40, sizeof(DWDialogParams), 0x5A5A5A5A},
               {41, sizeof(DWDialogParams), 0x5A5A5A5A},
               {0x10000, sizeof(DWDialogParams), 0x5A5A5A5A}};
  for (const Case& c : cases) {
    given.size = c.size;
    DWDialogParams got;
    EXPECT_EQ(tabrin::ReceiveBlock(&given, got, 200), c.copied) << c.size;
    EXPECT_EQ(got.helpTopic, c.topic) << c.size;
    if (c.size == 8) {
      EXPECT_EQ(got.printerDC, HDC()) << "past the given size stays zero";
    }
  }
  DWDialogParams got;
  // A null block copies nothing but still fills the result: its size is 40 and the topic comes
  // from the command, 209 being 0xD1.
  EXPECT_EQ(tabrin::ReceiveBlock(nullptr, got, 209), 0u);
  EXPECT_EQ(got.helpTopic, 0x0D0000D1u);
  EXPECT_EQ(got.size, 40u);
}

}  // namespace

namespace {

TEST_F(DialogTest, AboutShowsVersionExtentAndOpensDiagnosticsOnShiftRelease) {
  Put(2, 4, "x");
  HDW temp = DWOPENWORKSHEET(nullptr, 1, DWF_TEMPORARY);
  OnDialog(
      "About Data Worksheet",
      [&](HWND d) {
        char version[256] = "";
        Send(ws, 119, reinterpret_cast<LPARAM>(version));
        EXPECT_EQ(Text(GetDlgItem(d, 101)), version);
        std::string details = Text(GetDlgItem(d, 102));
        // Searching backwards from position 0 can match only there, so this tests the beginning of
        // the text.
        EXPECT_EQ(details.rfind(Text(ws) + "\n", 0), 0u) << details;
        DWORD valid = static_cast<DWORD>(Send(ws, DWM_MAXVALIDCOLROW));
        char extent[80];
        // The extent is the zero-based cell 2,4 that was filled, while the maximum is the last
        // valid index plus one.
        wsprintf(extent, "\nExtent: 2,4; Maximum: %u,%u.", unsigned{LOWORD(valid)} + 1,
                 unsigned{HIWORD(valid)} + 1);
        EXPECT_NE(details.find(extent), std::string::npos) << details;
        Shot(d, "dialog_about.png");
        // Posted so that this step ends before Diagnostics opens; the step for that dialog comes
        // next.
        PostMessage(d, WM_LBUTTONUP, MK_SHIFT, MAKELONG(5, 5));
      },
      false);
  OnDialog(
      "Data Worksheet Diagnostics",
      [&](HWND d) {
        HWND list = GetDlgItem(d, 100);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2);
        // One line a worksheet, the newest first, each with its flags.
        for (int i = 0; i < 2; ++i) {
          HDW h = i == 0 ? temp : hdw;
          char line[256] = "", head[8], flags[16];
          SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(line));
          // The buffers fit the padded values: a four-digit handle, tab and terminator take 6 of 8
          // bytes, the flags text 12 of 16.
          wsprintf(head, "%04lx\t", static_cast<unsigned long>(h));
          wsprintf(flags, "\t%08lx\t!",
                   static_cast<unsigned long>(DWGETWORKSHEETFLAGS(h, 0xFFFFFFFFUL)));
          EXPECT_EQ(std::string(line).rfind(head, 0), 0u) << line;
          EXPECT_NE(std::string(line).find(flags), std::string::npos) << line;
        }
        EXPECT_TRUE(DWGETWORKSHEETFLAGS(temp, DWF_TEMPORARY) & DWF_TEMPORARY);
        std::string said = Text(GetDlgItem(d, 102));
        EXPECT_EQ(said.rfind("Worksheet ", 0), 0u) << said;
        EXPECT_NE(said.find("used by 1 client,"), std::string::npos) << said;
        EXPECT_NE(said.find(" is marked as a temporary worksheet,"), std::string::npos) << said;
        EXPECT_NE(said.find("mode."), std::string::npos) << said;
        Shot(d, "dialog_diag.png");
        // Forgets earlier notes, so that the About step below counts just the OK pressed here.
        heard_.clear();
        harness.pressButton(d, IDOK);
      },
      false);
  OnDialog(
      "About Data Worksheet",
      [&](HWND d) {
        // OK in Diagnostics is reported under 206, the number of the About command, and the note
        // has arrived before About's own OK is pressed.
        EXPECT_EQ(DialogOkNotes(206), 1);
        harness.pressButton(d, IDOK);
      },
      false);
  EXPECT_EQ(Send(ws, DWM_DLG_ABOUT), IDOK);
  DWCLOSEWORKSHEET(temp, 1);
}

}  // namespace

namespace {

TEST_F(DialogTest, JoinListsOnlyWindowWorksheetsAndReturnsTheChosenName) {
  HDW plain = DWOPENWORKSHEET(nullptr, 1, 0);
  // The premise of the test: this worksheet's signature is not 0x0D00, so it must be missing from
  // the list below.
  ASSERT_NE(DWGETWORKSHEETSIGNATURE(plain), 0x0D00);
  HWND other = OpenPlain("Other");
  char name[64] = "unchanged";
  OnDialog(
      "Join Open Worksheet",
      [&](HWND d) {
        HWND list = GetDlgItem(d, 104);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 2) << "the data-only worksheet is left out";
        char line[128] = "";
        SendMessage(list, LB_GETTEXT, WPARAM(SendMessage(list, LB_GETCURSEL, 0, 0)),
                    reinterpret_cast<LPARAM>(line));
        char own[32];
        wsprintf(own, "\t%ld", static_cast<long>(hdw));
        EXPECT_NE(std::string(line).find(own), std::string::npos) << "the window's own is current";
        EXPECT_NE(Text(GetDlgItem(d, 102)).find("open by 1 client"), std::string::npos);
        Shot(d, "dialog_list.png");
      },
      false);
  // Three letters are enough to choose the worksheet named Other; the window's own was current
  // until now.
  OnDialog(
      "Join Open Worksheet", [&](HWND d) { harness.setText(harness.item(d, 103), "Oth"); }, false);
  OnDialog(
      "Join Open Worksheet", [&](HWND d) { harness.pressButton(d, IDOK); }, false);
  // The size given is 4 although the array holds 64, so three characters and the terminator are
  // expected.
  EXPECT_EQ(DWJOINDATAWSDIALOG(tabrin::OwnInstance(), ws, name, 4, 0, 0, 0, 0), IDOK);
  char full[64] = "";
  DWGETWORKSHEETNAME(static_cast<HDW>(Send(other, DWM_MATRIXHANDLE)), full, sizeof full);
  EXPECT_EQ(std::string(name), std::string(full).substr(0, 3)) << "cut to the buffer";
  DWCLOSEWORKSHEET(plain, 1);
}

}  // namespace
