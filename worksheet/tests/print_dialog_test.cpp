// The Print Data Worksheet dialog driven through its controls: its start
// state from the print flags, the area it puts into points 1 and 2, the
// flags it writes back, the block it hands to the print command and the
// bytes it copies back to its caller.
#include "dialog_fixture.h"

#include <qz_box.h>
#include <w16/testing/ini.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* kCaption = "Print Data Worksheet";

// A point as the window's commands carry it: column low, row high.
constexpr DWORD Pair(WORD column, WORD row) { return DWORD(column) | DWORD(row) << 16; }

// What the worksheet window's print command was sent, and the flags it
// found in the window then.
struct PrintCall {
  // The address as it was sent. Tests compare it but do not follow it, since the block may be the
  // dialog's own copy and be gone once the dialog returns.
  LPARAM block;
  DWORD flags;
  size_t heardBefore;  // how many notes the owner had heard by then
  // Copied out of the block during the call for the same reason; both stay 0 when no block was
  // given.
  DWORD blockSize = 0, blockFlags = 0;  // what the block handed over says
};
std::vector<PrintCall> g_prints;
LRESULT g_printAnswer = 0;
WNDPROC g_sheetProc = nullptr;
// Points at the fixture's list of notes, so that the window procedure, which has no access to the
// test object, can read its length.
std::vector<Heard>* g_heard = nullptr;

// Stands in for the print engine: answers the print command with a scripted
// value and passes everything else on.
LRESULT CALLBACK SheetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // Command 143 prints and command 137 reads the flags. The flags are read through the real
  // procedure at this moment, which shows whether the dialog had stored them before it asked for
  // the print.
  if (m == DWM_DATAWS && wp == 143) {
    DWORD flags = static_cast<DWORD>(CallWindowProc(g_sheetProc, w, m, 137, 0));
    const auto* given = reinterpret_cast<const DWDialogParams*>(lp);
    g_prints.push_back({lp, flags, g_heard->size(), given ? given->size : 0,
                        given ? given->value : 0});
    return g_printAnswer;
  }
  return CallWindowProc(g_sheetProc, w, m, wp, lp);
}

// Puts SheetProc in front of the worksheet window's own procedure for the length of a test, and
// narrows the fixture's helpers to the print dialog.
class PrintDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // The records are globals and would otherwise carry over from the test before.
    g_prints.clear();
    g_printAnswer = 0;
    g_heard = &heard_;
    // The real procedure has to be known before SheetProc is installed, since SheetProc forwards
    // to it at once.
    g_sheetProc = reinterpret_cast<WNDPROC>(GetWindowLong(ws, GWL_WNDPROC));
    SetWindowLong(ws, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SheetProc));
  }
  void TearDown() override {
    if (IsWindow(ws)) SetWindowLong(ws, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_sheetProc));
    DialogFixture::TearDown();
  }
  // A step run once the print dialog is up.
  void OnDialog(std::function<void(HWND)> action) {
    DialogFixture::OnDialog(kCaption, std::move(action));
  }
  void Press(int id) {
    // The id is captured by value, because the step runs after Press has returned. Type copies its
    // text for the same reason.
    OnDialog([this, id](HWND d) { harness.pressButton(d, id); });
  }
  void Type(int id, const std::string& text) {
    OnDialog([this, id, text](HWND d) { harness.setText(harness.item(d, id), text); });
  }
  void SetFlags(DWORD flags) { Send(ws, 136, static_cast<LPARAM>(flags)); }
  DWORD Flags() { return static_cast<DWORD>(Send(ws, 137)); }
  // The commands that read the points lie two apart: point 1 is 131, point 2 is 133.
  DWORD Point(int n) { return static_cast<DWORD>(Send(ws, 131 + 2 * (n - 1))); }
  int Print(DWDialogParams* block = nullptr) {
    return static_cast<int>(Send(ws, DWM_DLG_PRINT, reinterpret_cast<LPARAM>(block)));
  }
  int DialogOkNotes() { return DialogFixture::DialogOkNotes(DWM_DLG_PRINT); }
  bool HasFocus(HWND d, int id) {
    HWND field = GetDlgItem(d, id);
    // A combo box may hold the focus through its inner edit field, so a child counts too.
    return GetFocus() == field || IsChild(field, GetFocus());
  }
};

TEST_F(PrintDialogTest, StartStateFollowsTheFlagsAndTheSelection) {
  Put(0, 0, "a");
  Put(3, 4, "d");
  // Bit 0x0001 asks for the selection and wins over 0x0002, which asks for columns. With a single
  // cell selected, 0x0001 is passed over: 0x0003 then gives button 108, and 0x0001 alone gives
  // 106. Bit 0x20000 hides the set-up button.
  struct Case {
    DWORD flags;
    bool singleCell;
    int area;  // the checked area button
    bool setupShown;
  } cases[] = {
      {0x0000, false, 106, true}, {0x0001, false, 107, true},   {0x0001, true, 106, true},
      {0x0003, true, 108, true},  {0x0002, false, 108, true},   {0x0003, false, 107, true},
      {0x0DB0, false, 106, true}, {0x20000, false, 106, false}, {0x20FFF, true, 108, false},
  };
  const int options[] = {126, 127, 128, 129, 130, 131};
  // The flags stand in the order of the buttons above. 0x0DB0 holds all of them but 0x0040, so
  // button 128 alone stays clear.
  const DWORD optionFlags[] = {0x0010, 0x0020, 0x0040, 0x0100, 0x0400, 0x0800};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags << (c.singleCell ? " single" : ""));
    SetFlags(c.flags);
    if (c.singleCell)
      Select(1, 1, 1, 1);
    else
      Select(1, 1, 2, 3);
    OnDialog([&](HWND d) {
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, 107)) != 0, !c.singleCell);
      // Each area button has a picture, shown only while that button is checked: 106 goes with
      // 121, 107 with 123, 108 with 125.
      const int pictures[] = {121, 123, 125};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(IsDlgButtonChecked(d, 106 + i) != 0, 106 + i == c.area) << 106 + i;
        EXPECT_EQ(IsWindowVisible(GetDlgItem(d, pictures[i])) != 0, 106 + i == c.area)
            << pictures[i];
      }
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IsDlgButtonChecked(d, options[i]) != 0, (c.flags & optionFlags[i]) != 0)
            << options[i];
      EXPECT_EQ(IsDlgButtonChecked(d, 122) != 0, (c.flags & 0x0080) != 0);
      EXPECT_EQ(IsWindowVisible(GetDlgItem(d, 132)) != 0, c.setupShown);
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Print(), IDCANCEL);
    EXPECT_EQ(Flags(), c.flags) << "Cancel keeps the window's flags";
    EXPECT_TRUE(g_prints.empty());
  }
}

TEST_F(PrintDialogTest, OpensBesideTheWindowWithTheFirstAndLastUsedColumns) {
  Put(0, 0, "a");
  Put(4, 2, "e");
  DWSETCOLUMNTITLE(hdw, 4, "Mass");
  RECT wr;
  GetWindowRect(ws, &wr);
  OnDialog([&](HWND d) {
    EXPECT_EQ(Caption(d), std::string(kCaption) + " - " + Caption(ws));
    RECT dr;
    GetWindowRect(d, &dr);
    // The dialog opens to the right of the window, or ends at the screen's right edge where there
    // is no room.
    EXPECT_TRUE(dr.left >= wr.right || dr.right == GetSystemMetrics(SM_CXSCREEN))
        << dr.left << " " << dr.right;
    EXPECT_EQ(dr.top, wr.top);
    EXPECT_EQ(Caption(GetDlgItem(d, 114)), "1");
    EXPECT_EQ(Caption(GetDlgItem(d, 115)), "Mass");
    // Two columns hold data, the first and the fifth. The empty ones between them are not listed.
    EXPECT_EQ(SendMessage(GetDlgItem(d, 114), CB_GETCOUNT, 0, 0), 2);
    Shot(d, "dialog_print.png");
    harness.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Print(), IDCANCEL);
}

TEST_F(PrintDialogTest, ChoosingAColumnChecksColumns) {
  Put(0, 0, "a");
  Put(2, 0, "c");
  // Cancel ends each round, so the second combo box again starts from button 106 and has to switch
  // to 108 by itself.
  for (int combo : {114, 115}) {
    SCOPED_TRACE(combo);
    OnDialog([&](HWND d) {
      EXPECT_TRUE(IsDlgButtonChecked(d, 106));
      EXPECT_TRUE(harness.selectItem(harness.item(d, combo), "3"));
    });
    OnDialog([&](HWND d) {
      EXPECT_TRUE(IsDlgButtonChecked(d, 108));
      EXPECT_FALSE(IsDlgButtonChecked(d, 106));
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 125)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 121)));
      harness.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Print(), IDCANCEL);
  }
}

TEST_F(PrintDialogTest, PrintsTheChosenAreaFromPointsOneAndTwo) {
  for (WORD c = 0; c < 4; ++c) Put(c, 5, "x");
  DWSETCOLUMNTITLE(hdw, 3, "Mass");
  // The whole sheet ends at row 6, one past the filled row 5. The selection keeps the corners as
  // they were made, from (3, 4) back to (1, 2), and columns named in reverse stay reversed.
  // Columns run from row 0 to 0xFFFF, and a title is found in any letter case.
  struct Case {
    int area;
    const char* from;
    const char* to;
    DWORD point1, point2, areaFlags;
  } cases[] = {
      {106, nullptr, nullptr, Pair(0, 0), Pair(3, 6), 0x0000},
      {107, nullptr, nullptr, Pair(3, 4), Pair(1, 2), 0x0001},
      {108, "2", "mass", Pair(1, 0), Pair(3, 0xFFFF), 0x0002},
      {108, "Mass", "1", Pair(3, 0), Pair(0, 0xFFFF), 0x0002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    // Bit 0x0400 is set as well and has to survive, since only the two area bits are replaced.
    // Choosing columns turns 0x0403 into 0x0402.
    SetFlags(0x0403);  // both areas asked for before; the dialog's choice wins
    Select(3, 4, 1, 2);
    g_prints.clear();
    OnDialog([&](HWND d) { harness.pressButton(d, c.area); });
    if (c.from) {
      Type(114, c.from);
      Type(115, c.to);
    }
    Press(IDOK);
    EXPECT_EQ(Print(), 0);
    EXPECT_EQ(Point(1), c.point1);
    EXPECT_EQ(Point(2), c.point2);
    EXPECT_EQ(Flags(), 0x0400u | c.areaFlags);
    ASSERT_EQ(g_prints.size(), 1u);
    EXPECT_EQ(g_prints[0].block, 0) << "no block of the caller's";
    EXPECT_EQ(g_prints[0].flags, Flags()) << "the flags are stored before printing";
  }
}

// The dialog is opened once. All steps for the four bad pairs and the good one are queued
// beforehand and run in a row during the one Print call near the end.
TEST_F(PrintDialogTest, ABadColumnNameKeepsTheDialogOpenWithTheFocusOnIt) {
  Put(0, 0, "a");
  Put(2, 0, "c");
  // Cleared once and not between the pairs, so the notes add up: four for the refused tries and a
  // fifth for the good one.
  heard_.clear();
  struct Case {
    const char* from;
    const char* to;
    int bad;
  } cases[] = {
      {"nowhere", "2", 114},
      {"1", "zz", 115},
      {"1", "abcdefghijklmnop", 115},
      {"0", "2", 114},
  };
  OnDialog([&](HWND d) { harness.pressButton(d, 108); });
  int notes = 0;
  for (const Case& c : cases) {
    Type(114, c.from);
    Type(115, c.to);
    Press(IDOK);
    // The step runs long after this pass of the loop. The case lives in the array and outlasts it,
    // and the counter goes up by one as each step runs, in the order they were queued.
    OnDialog([&, bad = c.bad](HWND d) {
      SCOPED_TRACE(std::string(c.from) + "/" + c.to);
      EXPECT_TRUE(HasFocus(d, bad));
      EXPECT_EQ(DialogOkNotes(), ++notes) << "told before the names are checked";
      EXPECT_TRUE(g_prints.empty());
    });
  }
  // Columns 3 and 1 become 2 and 0 in the points, which count from 0.
  Type(114, "3");
  Type(115, "1");
  Press(IDOK);
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(DialogOkNotes(), 5);
  EXPECT_EQ(Point(1), Pair(2, 0));
  EXPECT_EQ(Point(2), Pair(0, 0xFFFF));
  ASSERT_EQ(g_prints.size(), 1u);
  EXPECT_GT(g_prints[0].heardBefore, 0u);
}

TEST_F(PrintDialogTest, CheckBoxesWriteTheFlagsAndPageTitleGoesWithPageNumbers) {
  // Bits 0x0080 and 0x0200 are written together, following button 122. In the last case the clicks
  // clear 0x0010 and 0x0800, and the checked title adds 0x0200: 0x30DF0 becomes 0x307E0.
  struct Case {
    DWORD before;
    std::vector<int> clicks;
    DWORD after;
  } cases[] = {
      {0x0000, {122}, 0x0280},        {0x0280, {122}, 0x0000},
      {0x0200, {}, 0x0000},  // page numbers alone follow the unchecked title
      {0x0080, {}, 0x0280},           {0x0000, {126, 127, 128, 129, 130, 131}, 0x0D70},
      {0x30DF0, {126, 131}, 0x307E0},  // the settings-only and set-up bits stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.before);
    SetFlags(c.before);
    for (int id : c.clicks) OnDialog([&, id](HWND d) { harness.check(d, id); });
    Press(IDOK);
    EXPECT_EQ(Print(), (c.before & 0x10000) ? IDOK : 0);
    EXPECT_EQ(Flags(), c.after);
  }
}

TEST_F(PrintDialogTest, OkPrintsUnlessSettingsOnlyAndThePrintAnswerIsTheResult) {
  // IDOK is 1 as well, so the result alone does not tell a print from a plain OK. The number of
  // recorded prints does.
  g_printAnswer = 1;
  Press(IDOK);
  EXPECT_EQ(Print(), 1) << "the print's answer";
  EXPECT_EQ(g_prints.size(), 1u);

  g_printAnswer = 36101;
  Press(IDOK);
  EXPECT_EQ(Print(), 36101);
  EXPECT_EQ(g_prints.size(), 2u);

  SetFlags(0x10000);
  Press(IDOK);
  EXPECT_EQ(Print(), IDOK) << "settings only";
  // The count stays at 2 because the list is not cleared in this test: settings only and Cancel
  // add no print.
  EXPECT_EQ(g_prints.size(), 2u);

  Press(IDCANCEL);
  EXPECT_EQ(Print(), IDCANCEL);
  EXPECT_EQ(g_prints.size(), 2u);
}

TEST_F(PrintDialogTest, ATitleBufferIsShownAndFilledWithoutOneTheNameShows) {
  // The buffer holds 79 characters and the closing null. Of the 100 typed, 79 must come back.
  char title[80] = "Weekly";
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.value = 0x0080;
  block.helpTopic = 0x0D0000C9UL;
  block.pageTitle = title;
  OnDialog([&](HWND d) {
    EXPECT_EQ(Caption(GetDlgItem(d, 124)), "Weekly");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 124)));
    EXPECT_TRUE(IsDlgButtonChecked(d, 122));
  });
  Type(124, std::string(100, 'T'));
  Press(IDOK);
  EXPECT_EQ(Print(&block), 0);
  EXPECT_EQ(std::string(title), std::string(79, 'T')) << "the field holds 79 characters";
  ASSERT_EQ(g_prints.size(), 1u);
  EXPECT_EQ(g_prints[0].block, reinterpret_cast<LPARAM>(&block));
  // The dialog adds 0x0200 to the 0x0080 it was given and fills in the window, which was null on
  // entry. The block must outlive the call.
  EXPECT_EQ(block.value, 0x0280u);
  EXPECT_EQ(block.window, ws);

  char name[80] = "";
  DWGETWORKSHEETNAME(hdw, name, sizeof name);
  // Without a block there is no buffer to fill, so the field shows the worksheet's name and is
  // disabled.
  OnDialog([&](HWND d) {
    EXPECT_EQ(Caption(GetDlgItem(d, 124)), name);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 124)));
    harness.pressButton(d, IDOK);
  });
  EXPECT_EQ(Print(), 0);
}

TEST_F(PrintDialogTest, TheCallersBlockGetsBackOnlyTheBytesItGave) {
  SetFlags(0x0400);
  constexpr unsigned char kFill = 0xEE;
  // The size the caller states sets how many bytes are used. The flags take up bytes 4 to 7, so a
  // size of 8 is the least that brings them in. A size of 40 or more counts as the whole structure
  // and no further.
  struct Case {
    DWORD size;
    size_t given;  // bytes of the caller's block read and written back
    bool flagsIn;  // whether the flags field is among them
  } cases[] = {
      {0, 0, false},
      {4, 4, false},
      {8, 8, true},
      {39, 39, true},
      {40, sizeof(DWDialogParams), true},
      {0x12345, sizeof(DWDialogParams), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The 32 bytes past the structure hold the fill pattern, to show a write beyond the end even
    // where the caller claims a far larger size.
    alignas(DWDialogParams) unsigned char bytes[sizeof(DWDialogParams) + 32];
    std::memset(bytes, kFill, sizeof bytes);
    DWDialogParams init{};
    init.size = c.size;
    init.value = 0x0020;
    init.window = HWND();
    init.helpTopic = MAKELONG(201, 0x0D00);
    init.pageTitle = nullptr;
    // At least the four bytes of the size field are copied in, even when the case counts none as
    // given, because the dialog has to find the size there.
    std::memcpy(bytes, &init, c.given < sizeof init ? std::max<size_t>(c.given, 4) : sizeof init);
    auto* block = reinterpret_cast<DWDialogParams*>(bytes);
    // When the flags lie outside the block the dialog starts from 0, not from the window's 0x0400.
    const DWORD startFlags = c.flagsIn ? 0x0020 : 0;
    OnDialog([&](HWND d) {
      EXPECT_EQ(IsDlgButtonChecked(d, 127) != 0, (startFlags & 0x0020) != 0);
      harness.check(d, 126);
    });
    Press(IDOK);
    EXPECT_EQ(Print(block), 0);
    EXPECT_EQ(block->size, c.size) << "the caller's size stays";
    if (c.flagsIn) {
      EXPECT_EQ(block->value, startFlags | 0x0010);
    }
    // The check starts past the size field, or past the bytes given if those are more. With a size
    // of 39, byte 39 is the first that must be untouched.
    for (size_t i = std::max<size_t>(c.given, 4); i < sizeof bytes; ++i)
      ASSERT_EQ(bytes[i], kFill) << "byte " << i << " was written";
    EXPECT_EQ(Flags(), 0x0400u) << "a caller's block leaves the window's flags";
    ASSERT_EQ(g_prints.size(), 1u);
    if (c.given >= sizeof(DWDialogParams)) {
      EXPECT_EQ(g_prints[0].block, reinterpret_cast<LPARAM>(block));
    } else {
      // Too short to carry the settings: the print gets the dialog's copy.
      EXPECT_NE(g_prints[0].block, reinterpret_cast<LPARAM>(block));
      EXPECT_EQ(g_prints[0].blockSize, DWORD{DWDIALOGPARAMS_SIZE});
    }
    // Taken from the block as the print saw it. With a size of 8 this is 0x0030, and with 0 or 4
    // it is 0x0010, which the caller's own block does not show.
    EXPECT_EQ(g_prints[0].blockFlags, startFlags | 0x0010) << "the chosen settings are printed";
    g_prints.clear();
  }
  // Without a block the window keeps the flags.
  OnDialog([&](HWND d) { harness.check(d, 126); });
  Press(IDOK);
  EXPECT_EQ(Print(), 0);
  EXPECT_EQ(Flags(), 0x0410u);
}

TEST_F(PrintDialogTest, F1ReachesTheHelpTargetWithTheBlocksTopic) {
  const UINT command = HelpTarget(500);
  DWDialogParams block{};
  block.size = DWDIALOGPARAMS_SIZE;
  block.helpTopic = 0x0D0012ABUL;
  block.value = 0x10000;
  // The cast gives both list elements the same type; a bare nullptr would not compile here.
  for (DWDialogParams* given : {&block, static_cast<DWDialogParams*>(nullptr)}) {
    helpCalls_.clear();
    OnDialog([](HWND) { PressF1(); });
    Press(IDCANCEL);
    EXPECT_EQ(Print(given), IDCANCEL);
    // Lets waiting messages run out before the calls are counted, so a late or second help call
    // would be seen.
    harness.runUntilIdle();
    ASSERT_EQ(helpCalls_.size(), 1u);
    EXPECT_EQ(helpCalls_[0].command, command);
    EXPECT_EQ(helpCalls_[0].topic, given ? 0x0D0012ABUL : 0x0D0000C9UL);
  }
  QZReleaseHelpHook();
}

TEST_F(PrintDialogTest, SetupRunsTheDefaultPrintersSetupOverTheDialog) {
  using w16::testing::CrLf;
  // Names one printer as the default and lists it as a device, so the set-up button has a printer
  // whose set-up it can open.
  w16::testing::WriteIni("WIN.INI", CrLf({"[windows]", "device=PDF Printer,PDFPRINT,PDF:",
                                          "[devices]", "PDF Printer=PDFPRINT,PDF:"}));
  HWND dialog = HWND(), setupOwner = HWND();
  OnDialog([&](HWND d) {
    dialog = d;
    harness.pressButton(d, 132);
  });
  // The set-up window has its own caption, so the step waits for it by that text instead of using
  // OnDialog. Its owner is read before it is told to close.
  harness.whenIdle([this] { return harness.find({.text = "PDF Printer Setup"}) != HWND(); },
                   [&] {
                     HWND setup = harness.find({.text = "PDF Printer Setup"});
                     setupOwner = GetWindow(setup, GW_OWNER);
                     // Posted so that the set-up dialog handles it in its own message loop, after
                     // this action has returned.
                     PostMessage(setup, WM_COMMAND, IDCANCEL, 0);
                   });
  Press(IDCANCEL);
  EXPECT_EQ(Print(), IDCANCEL);
  // Checked first, because two null handles would compare equal below and hide a step that did not
  // run.
  EXPECT_TRUE(dialog);
  EXPECT_EQ(setupOwner, dialog);
}

// The call returns the error without a dialog, so no step is queued, and no print may be recorded.
TEST_F(PrintDialogTest, ANullWindowGives36101) {
  EXPECT_EQ(DWPRINTDATAWS(tabrin::OwnInstance(), owner, HWND(), 0, 0, nullptr), DWERR_BADHANDLE);
  EXPECT_TRUE(g_prints.empty());
}

}  // namespace
