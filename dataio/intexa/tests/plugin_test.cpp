// INTEXA driven as its host drives it: the dialog's opening state over a
// comma file and a fixed-column file, imports, Cancel, format schemes in
// the profile file, the refusals, and the "ASCII Text" filter through
// TABRIO.
#include <dwfilter.h>
#include <qz_real.h>
#include <tabrin.h>
#include <tabrio.h>
#include <w16/testing.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>
#include <plugin_fixture.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::activeDialog;

// The TABRIO entry that the filter test fetches by ordinal.
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);

using dataio::testing::Caption;
using dataio::testing::Item;

// Runs the plug-in inside a simulated host. Import does not return while the dialog is up, so each
// test first queues what to do with OnDialog or AnswerBox, then calls Import, and checks the
// results afterwards.
class IntexaTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    Start({"INTEXA.DLL"});
    w16::testing::WriteHostFile(cDrive() + "/DATA/DATA.CSV", "1,2.5,abc\r\n3,4.5,de\r\n5,6.5,f\r\n");
    // Each line is 13 characters long with its fields in the same columns, so the analysis can
    // find a column model.
    w16::testing::WriteHostFile(cDrive() + "/DATA/FIXED.TXT",
                                "  12  345   6\r\n  13  346   7\r\n  14  347   8\r\n");
    intexa_ = Module(0);
    // Looked up by its exported name, the way a host reaches it.
    import_ = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(intexa_, "_IMPORTDATA"));
  }

  HDW Sheet() { return PluginTest::Sheet(ws_); }
  // Gives the cell as the worksheet would display it; "?" marks a null result, so it cannot be
  // confused with an empty cell.
  std::string Cell(WORD column, WORD row) {
    DWCell cell;
    DWGETN(Sheet(), &cell, column, row, 1);
    WORD flags = 0;
    LPSTR text = DATAWSFORMATCELL(ws_, &cell, &flags, 0, 0);
    return text ? text : "?";
  }
  WORD Import(const char* file, DWORD flags = 0, WORD column = 0) {
    // The host instance is a made-up value, but it must not be zero, since _IMPORTDATA refuses a
    // null one.
    WORD r = import_(HINSTANCE(WORD(0x99)), frame_, ws_, column, 0, file, "C:\\PEXAL\\TELLURIX.INI",
                     flags, DWF_HELPTOPIC);
    h.runUntilIdle();
    return r;
  }
  void OnDialog(std::function<void(HWND)> act) {
    // Only the start of the caption is compared, because the file's name follows it. The action
    // runs during Import, so locals captured by reference in a test are still alive.
    h.whenIdle([] { return Caption(activeDialog()).rfind("Import ASCII Data", 0) == 0; },
               [act] { act(activeDialog()); });
  }
  // The next box of that caption, noted and answered.
  void AnswerBox(const std::string& caption, int answer = IDOK) {
    // A box answered may still show at the next idle moment: it is not
    // answered twice.
    h.whenIdle([this, caption] {
                 HWND d = activeDialog();
                 return Caption(d) == caption &&
                        std::find(answered_.begin(), answered_.end(), d) == answered_.end();
               },
               [this, answer] {
                 // The text is read before the box is answered, while it is still up. Boxes are
                 // stored in the order they appear, which the tests rely on when they index
                 // boxes_.
                 answered_.push_back(activeDialog());
                 boxes_.push_back(h.messageBoxText());
                 h.answerMessageBox(answer);
               });
  }
  std::vector<std::string> Profile() {
    std::vector<std::string> lines =
        w16::testing::SplitLines(w16::testing::ReadHostFile(cDrive() + "/PEXAL/TELLURIX.INI"));
    // The carriage returns go so that tests can compare whole lines.
    for (std::string& l : lines)
      if (!l.empty() && l.back() == '\r') l.pop_back();
    return lines;
  }

  HINSTANCE intexa_{};
  DWIMPORTDATAPROC import_{};
  std::vector<std::string> boxes_;
  std::vector<HWND> answered_;
};

TEST_F(IntexaTest, ACommaFileOpensAsDelimitedAndImports) {
  std::vector<std::string> shown;
  OnDialog([&](HWND d) {
    // Collected while the dialog exists and compared after Import, when its controls are gone.
    shown = {Caption(d),
             Item(d, 100),
             IsDlgButtonChecked(d, 106) ? "delimiter" : "other",
             Item(d, 206),
             std::to_string(SendDlgItemMessage(d, 115, LB_GETCOUNT, 0, 0)),
             Item(d, 130),
             Item(d, 132),
             Item(d, 121),
             IsWindowEnabled(GetDlgItem(d, 101)) ? "add" : "no add",
             IsWindowEnabled(GetDlgItem(d, 102)) ? "remove" : "no remove"};
    h.runUntilIdle();
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(INTEXA_SCREENSHOT_DIR) + "/fsimpasc_comma.png"));
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), 0);
  // The "3" is the number of lines in the view; "1" and "end" are bounds of the portion.
  EXPECT_EQ(shown, (std::vector<std::string>{"Import ASCII Data - DATA.CSV", "(NONE-Use Analysis)",
                                             "delimiter", ",", "3", "1", "end",
                                             "Overwrite at Row 1 Column 1", "no add",
                                             "no remove"}));
  // Three rows give column 2 three cells. Columns count from 0, so the last column of three is 2.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 2), 3);
  EXPECT_EQ(Cell(2, 1), "de");
  EXPECT_EQ(DWLASTCOLUMN(Sheet()), 2);
}

TEST_F(IntexaTest, AFixedColumnFileOpensWithItsModel) {
  std::string model;
  bool fixed = false;
  OnDialog([&](HWND d) {
    model = Item(d, 114);
    fixed = IsDlgButtonChecked(d, 103);
    h.runUntilIdle();
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(INTEXA_SCREENSHOT_DIR) + "/fsimpasc_fixed.png"));
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\FIXED.TXT"), 0);
  EXPECT_TRUE(fixed);
  // The analysis makes the model 7 columns wider than the longest line: 13 + 7 = 20.
  EXPECT_EQ(model.size(), 13u + 7u);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 2), 3);
  // Column 1, row 2 is the second field of the third line.
  EXPECT_EQ(Cell(1, 2), "347");
}

TEST_F(IntexaTest, CancelGivesTheDialogsCancelAndPutsNothing) {
  OnDialog([&](HWND d) { h.pressButton(d, IDCANCEL); });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), DWF_DIALOG_CANCELLED);
  // An empty column shows that nothing was loaded before the cancel took effect.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 0), 0);
}

TEST_F(IntexaTest, ASchemeIsAddedToTheProfileAndRemovedAgain) {
  OnDialog([&](HWND d) {
    HWND combo = GetDlgItem(d, 100);
    // What the user types goes into the combo's edit.
    HWND edit = GetWindow(combo, GW_CHILD);
    ASSERT_TRUE(edit);
    // The first three would break the profile's syntax: "]" ends a section name, "=" splits a key
    // from its value and ";" starts a comment. The last is the combo's own entry for no scheme.
    for (const char* refused : {"Bad]Name", "a=b", ";comment", "(NONE-Use Analysis)"}) {
      SetWindowText(edit, refused);
      // The notification is sent by hand in its Win16 form: the control's id in wParam, its handle
      // and the notification code packed into lParam.
      SendMessage(d, WM_COMMAND, 100, MAKELONG(WORD(combo), CBN_EDITCHANGE));
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 101))) << refused;
    }
    SetWindowText(edit, "Lab CSV");
    SendMessage(d, WM_COMMAND, 100, MAKELONG(WORD(combo), CBN_EDITCHANGE));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 101))) << Item(d, 100);
    // Sent rather than posted, so the profile has been written by the time the next line reads it,
    // with the dialog still open.
    SendMessage(d, WM_COMMAND, 101, MAKELONG(WORD(GetDlgItem(d, 101)), BN_CLICKED));
    const std::vector<std::string> added = Profile();
    auto has = [&](const std::string& line) {
      return std::find(added.begin(), added.end(), line) != added.end();
    };
    // A scheme has its own section for the settings and an entry in the list of schemes. Field
    // Format=3 is Format::Delimiter, which is what the analysis chose for this comma file.
    EXPECT_TRUE(has("[Import ASCII Lab CSV]")) << testing::PrintToString(added);
    EXPECT_TRUE(has("Field Format=3"));
    EXPECT_TRUE(has("Delimiter=,"));
    EXPECT_TRUE(has("Format Scheme=Lab CSV"));
    EXPECT_TRUE(has("Lab CSV= "));
    SendMessage(d, WM_COMMAND, 102, MAKELONG(WORD(GetDlgItem(d, 102)), BN_CLICKED));
    const std::vector<std::string> removed = Profile();
    // Removal must take out both the section and the list entry; either one left behind would be a
    // half-deleted scheme.
    EXPECT_EQ(std::find(removed.begin(), removed.end(), "[Import ASCII Lab CSV]"), removed.end());
    EXPECT_EQ(std::find(removed.begin(), removed.end(), "Lab CSV= "), removed.end());
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), DWF_DIALOG_CANCELLED);
}

TEST_F(IntexaTest, RefusalsAreSignalledWithTheirCodes) {
  // One answer is queued for each refusal below: the empty file name, the page import and the
  // second import.
  for (int i = 0; i < 3; ++i) AnswerBox("Analyzing ASCII file");
  // The empty file name is refused before the busy hold and the dialog, so no OnDialog is needed
  // here.
  EXPECT_EQ(import_(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "", "C:\\P.INI", 0, 0), 0x8801);
  auto page = reinterpret_cast<DWIMPORTPAGEPROC>(GetProcAddress(intexa_, "_IMPORTPAGE"));
  EXPECT_EQ(page(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\DATA\\DATA.CSV", "C:\\P.INI", 0, 0),
            0x8806);
  // A second import while the first one's dialog is up.
  WORD second = 0;
  OnDialog([&](HWND d) {
    // Called from within the first import's dialog, while that import still holds the busy state.
    // The answer to its box comes from the last AnswerBox queued above.
    second = import_(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\DATA\\DATA.CSV", "C:\\P.INI", 0, 0);
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), DWF_DIALOG_CANCELLED);
  EXPECT_EQ(second, 0x8805);
  // The count is asserted first because the checks below index into boxes_.
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_NE(boxes_[0].find("Bad Parameters Passed To"), std::string::npos) << boxes_[0];
  EXPECT_NE(boxes_[1].find("Import Page Not Available"), std::string::npos) << boxes_[1];
  EXPECT_NE(boxes_[2].find("Import ASCII DLL is busy"), std::string::npos) << boxes_[2];
}

TEST_F(IntexaTest, ARowOrColumnPastTheWorksheetStopsTheLoadWithItsBox) {
  // The limits come packed as the plug-in itself reads them: last column in the low word, last row
  // in the high word.
  const DWORD limits = DWORD(SendMessage(ws_, DWM_DATAWS, DWM_MAXVALIDCOLROW, 0));
  const WORD lastColumn = LOWORD(limits), lastRow = HIWORD(limits);
  struct Case {
    WORD column, row;
    const char* box;
    WORD putColumn, putRow;  // a cell put before the stop, which stays
    int answer;              // either answer stops the load
  };
  const Case cases[] = {{lastColumn, 0, "Too Many COLUMNS", lastColumn, 0, IDOK},
                        {0, WORD(lastRow - 1), "Too Many ROWS", 2, WORD(lastRow), IDCANCEL}};
  for (const Case& c : cases) {
    DWCLEARWORKSHEET(Sheet());
    // Each case expects exactly one box, so the one from the case before must go.
    boxes_.clear();
    AnswerBox("IMPORTING ASCII DATA", c.answer);
    // No dialog action is queued: DWF_NOINTERACTION lets the import run without the user.
    WORD r = import_(HINSTANCE(WORD(0x99)), frame_, ws_, c.column, c.row, "C:\\DATA\\DATA.CSV",
                     "C:\\PEXAL\\TELLURIX.INI", DWF_NOINTERACTION, DWF_HELPTOPIC);
    h.runUntilIdle();
    // Running out of room ends the load as a cancel, and the import still returns 0 because the
    // dialog step succeeded.
    EXPECT_EQ(r, 0) << c.box;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    EXPECT_NE(Cell(c.putColumn, c.putRow), "") << c.box;
  }
}

TEST_F(IntexaTest, TheAsciiTextFilterImportsThroughTheWorksheetFileLibrary) {
  // The profile ties the filter's name to the module and its file patterns.
  w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                              "[Quorel DW Import Filters]\r\nASCII Text=intexa,*.TXT;*.CSV;*.DAT\r\n");
  HINSTANCE tabrio = LoadLibrary("TABRIO.DLL");
  ASSERT_GE(WORD(tabrio), 32);
  auto open = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(3)));
  // Value-initialised, so the fields not set below are zero.
  DataWorksheetFileRequest r{};
  r.startupDir = "C:\\PEXAL";
  r.profileName = "TELLURIX.INI";
  r.owner = frame_;
  r.reportErrors = 1;
  r.worksheetWindow = ws_;
  lstrcpy(r.fileName, "C:\\DATA\\DATA.CSV");
  lstrcpy(r.filterDll, "intexa");
  OnDialog([&](HWND d) { h.pressButton(d, IDOK); });
  EXPECT_EQ(open(&r), TABRIO_SUCCESS);
  h.runUntilIdle();
  // The first field of the third line, which shows that the rows arrived through the library as
  // well.
  EXPECT_EQ(Cell(0, 2), "5");
  // The same request is opened again, this time to see the plug-in's cancel come back as TABRIO's
  // own code.
  OnDialog([&](HWND d) { h.pressButton(d, IDCANCEL); });
  EXPECT_EQ(open(&r), TABRIO_CANCELLED);
  h.runUntilIdle();
  FreeLibrary(tabrio);
}

TEST_F(IntexaTest, TheFormatButtonsEnableTheirOwnControls) {
  OnDialog([&](HWND d) {
    struct Case {
      int button;
      bool delimiters, model;
    };
    // The buttons run in the order of Format: 103 fixed, 104 white-spaced, 105 tab, 106 delimiter.
    // Only fixed enables the model and only delimiter enables the delimiter list.
    const Case cases[] = {{103, false, true}, {104, false, false}, {105, false, false},
                          {106, true, false}};
    for (const Case& c : cases) {
      SendMessage(d, WM_COMMAND, c.button, MAKELONG(WORD(GetDlgItem(d, c.button)), BN_CLICKED));
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, 206)) != FALSE, c.delimiters) << c.button;
      EXPECT_EQ(IsWindowEnabled(GetDlgItem(d, 114)) != FALSE, c.model) << c.button;
    }
    // A typed delimiter text keeps its first character, added to the list.
    HWND combo = GetDlgItem(d, 206);
    SetWindowText(GetWindow(combo, GW_CHILD), ";x");
    // Leaving the combo is what makes the dialog cut the text to one character, so the loss of
    // focus is sent explicitly.
    SendMessage(d, WM_COMMAND, 206, MAKELONG(WORD(combo), CBN_KILLFOCUS));
    EXPECT_EQ(Item(d, 206), ";");
    // A start index of -1 searches the whole list.
    EXPECT_NE(SendMessage(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(";")), CB_ERR);
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), DWF_DIALOG_CANCELLED);
}

TEST_F(IntexaTest, ASavedFixedSchemeGivesBackItsWholeModel) {
  // A scheme needs both parts to be found: its name in the list section and its own section of
  // settings. Field Format=0 is Format::Fixed, and the quotes around the model do not reach the
  // dialog.
  w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                              "[Import ASCII Format Scheme]\r\nColumns= \r\n"
                              "[Import ASCII Columns]\r\nField Format=0\r\n"
                              "Field Model=\"[--][-]\"\r\n");
  OnDialog([&](HWND d) {
    HWND combo = GetDlgItem(d, 100);
    SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM("Columns"));
    // CB_SELECTSTRING changes the selection without notifying the dialog, so the notification
    // follows by hand.
    SendMessage(d, WM_COMMAND, 100, MAKELONG(WORD(combo), CBN_SELCHANGE));
    EXPECT_TRUE(IsDlgButtonChecked(d, 103));
    EXPECT_EQ(Item(d, 114), "[--][-]");
    h.pressButton(d, IDOK);
  });
  // Seven characters for a seven-column model: "[--]" takes the first four, "abcd", and "[-]" the
  // last three, "efg".
  w16::testing::WriteHostFile(cDrive() + "/DATA/TWO.TXT", "abcdefg\r\n");
  EXPECT_EQ(Import("C:\\DATA\\TWO.TXT"), 0);
  EXPECT_EQ(Cell(0, 0), "abcd");
  EXPECT_EQ(Cell(1, 0), "efg");
}

TEST_F(IntexaTest, TheViewShowsAtMostFiftyLines) {
  std::string text;
  // 120 lines, well over the 50 that the view may show.
  for (int i = 0; i < 120; ++i) text += std::to_string(i) + "," + std::to_string(i * 2) + "\r\n";
  w16::testing::WriteHostFile(cDrive() + "/DATA/LONG.CSV", text);
  LRESULT lines = 0;
  HFONT font{};
  OnDialog([&](HWND d) {
    lines = SendDlgItemMessage(d, 115, LB_GETCOUNT, 0, 0);
    font = HFONT(WORD(SendDlgItemMessage(d, 115, WM_GETFONT, 0, 0)));
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\LONG.CSV"), DWF_DIALOG_CANCELLED);
  EXPECT_EQ(lines, 50);
  // With a fixed-pitch font, characters in the same column of the file line up in the view.
  EXPECT_EQ(font, HFONT(GetStockObject(SYSTEM_FIXED_FONT)));
}

TEST_F(IntexaTest, AFailingAnalyzeClosesTheDialogAsCancelled) {
  // The first analysis has already succeeded on the comma text, since the dialog is open; only the
  // one asked for here meets the new contents.
  OnDialog([&](HWND d) {
    // The file is no text any more when the user asks again.
    w16::testing::WriteHostFile(cDrive() + "/DATA/DATA.CSV", std::string(300, char(0x90)));
    // Queued before the button is pressed, because the press may not return until the box is
    // answered.
    AnswerBox("Analyzing ASCII file");
    h.pressButton(d, 116);
  });
  EXPECT_EQ(Import("C:\\DATA\\DATA.CSV"), DWF_DIALOG_CANCELLED);
  // One box only: the failure is reported once and the dialog then closes without another message.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Problem Analyzing ASCII File"), std::string::npos) << boxes_[0];
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 0), 0);
}

DWCell NumberCell(long double v) {
  QZREAL r = QZRealFromLongDouble(v);
  DWCell c;
  DWBUILDNUMERIC(&c, &r);
  return c;
}

// Compares each loaded cell with what DWPARSESTRING makes of the written text, not with the
// original cell, so digits lost in formatting do not count as a loading error.
TEST_F(IntexaTest, AWorksheetWrittenAsTabAndCommaTextComesBackCellForCell) {
  // A worksheet of numbers, texts, missing cells and blanks, as text.
  std::vector<std::vector<DWCell>> rows;
  DWCell missing, blank, text, spaced;
  DWBUILDMISSING(&missing);
  DWBUILDBLANK(&blank);
  DWBUILDTEXT(&text, "abc");
  DWBUILDTEXT(&spaced, "two words");
  rows.push_back({NumberCell(1.5L), text, missing});
  rows.push_back({NumberCell(-2.25e-10L), blank, NumberCell(123456789.125L)});
  rows.push_back({missing, NumberCell(1e300L), spaced});
  rows.push_back({NumberCell(1.0L / 3), NumberCell(-7), text});
  for (const char* delimiter : {"\t", ","}) {
    SCOPED_TRACE(delimiter[0] == '\t' ? "tab" : "comma");
    std::string file;
    std::vector<std::vector<std::string>> written;
    for (const auto& row : rows) {
      std::vector<std::string> fields;
      for (size_t c = 0; c < row.size(); ++c) {
        WORD align = 0;
        // Cells with this tag are written as empty fields, which still hold their place between
        // delimiters.
        std::string t = row[c].tag == 18 ? "" : DWFORMATCELL(&row[c], &align, DWWIDTHPLACES(40, 19), DWFMT_GENERAL);
        while (!t.empty() && t.front() == ' ') t.erase(t.begin());
        fields.push_back(t);
        // The delimiter goes before every field but the first, so three fields have two delimiters
        // and the line does not end with one.
        file += (c ? delimiter : "") + t;
      }
      file += "\r\n";
      written.push_back(fields);
    }
    w16::testing::WriteHostFile(cDrive() + "/DATA/TRIP.TXT", file);
    // Cells from the tab pass would otherwise remain where the comma pass has empty fields.
    DWCLEARWORKSHEET(Sheet());
    OnDialog([&](HWND d) {
      const int button = delimiter[0] == '\t' ? 105 : 106;
      // Checking the button does not notify the dialog; the command sent next makes it take up the
      // format.
      CheckRadioButton(d, 103, 106, button);
      SendMessage(d, WM_COMMAND, button, MAKELONG(WORD(GetDlgItem(d, button)), BN_CLICKED));
      if (button == 106) SendDlgItemMessage(d, 206, CB_SELECTSTRING, WPARAM(-1), LPARAM(","));
      h.pressButton(d, IDOK);
    });
    ASSERT_EQ(Import("C:\\DATA\\TRIP.TXT"), 0);
    for (WORD r = 0; r < rows.size(); ++r)
      for (WORD c = 0; c < 3; ++c) {
        DWCell got, want;
        DWGETN(Sheet(), &got, c, r, 1);
        // The loader hands on no empty field, so its cell must still be blank from the clearing
        // above.
        if (written[r][c].empty())
          DWBUILDBLANK(&want);
        else
          DWPARSESTRING(&want, written[r][c].c_str());
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << r << "," << c << " " << written[r][c];
      }
  }
}

// A module folder with everything of the build's but the spin control.
class IntexaWithoutSpinTest : public w16::testing::KernelTest {};

TEST_F(IntexaWithoutSpinTest, AMissingSpinControlIsSignalledWithTheLoadsNumber) {
  w16::testing::TempDir folder;
  for (const auto& e : fs::directory_iterator(INTEXA_BIN_DIR)) {
    // Everything else is linked, so that INTEXA itself loads and only its spin control is missing.
    if (e.path().filename() == "muscroll.dll") continue;
    fs::create_symlink(e.path(), fs::path(folder.path()) / e.path().filename());
  }
  // Set before the harness is made and the first module is loaded, so that modules are looked for
  // in the new folder.
  setenv("PEXAL_MODULE_PATH", folder.path().c_str(), 1);
  w16::testing::Harness h;
  HINSTANCE tabrin = LoadLibrary("TABRIN.DLL");
  HINSTANCE intexa = LoadLibrary("INTEXA.DLL");
  ASSERT_GE(WORD(intexa), 32);
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  HWND frame = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  HWND ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 300, 200, frame, 0);
  std::string box;
  h.whenIdle([] { return Caption(activeDialog()) == "Analyzing ASCII file"; },
             [&] {
               box = h.messageBoxText();
               h.answerMessageBox(IDOK);
             });
  auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(intexa, "_IMPORTDATA"));
  // The files named here need not exist, as the import stops at the library before it opens
  // either.
  EXPECT_EQ(import(HINSTANCE(WORD(0x99)), frame, ws, 0, 0, "C:\\A.TXT", "C:\\P.INI", 0, 0), 0x8884);
  // The placeholder stays as written in the message and the number follows on its own line; 2 is
  // LoadLibrary's code for a file not found.
  EXPECT_NE(box.find("Cannot load MUSCROLL.DLL [%u]\n2"), std::string::npos) << box;
  DestroyWindow(frame);
  h.runUntilIdle();
  // Repeated until it returns zero, to undo every initialisation, not just the one made above.
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  FreeLibrary(intexa);
  FreeLibrary(tabrin);
}

TEST_F(IntexaTest, AnUndecidedFileIsSignalledAndOpensWhiteSpaced) {
  // One wide field a line, no delimiter at all: neither fixed nor spaced.
  const std::string line = std::string(40, 'q') + "\r\n";
  w16::testing::WriteHostFile(cDrive() + "/DATA/WORDS.TXT", line + line + line);
  // The signal comes before the dialog, so its answer is queued first; without it the box would
  // keep the dialog from opening.
  AnswerBox("Analyzing ASCII file");
  bool white = false;
  OnDialog([&](HWND d) {
    // Button 104 is the white-spaced format, which is also the default of a fresh Job.
    white = IsDlgButtonChecked(d, 104);
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\WORDS.TXT"), DWF_DIALOG_CANCELLED);
  EXPECT_TRUE(white);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("File type can not be determined automatically"), std::string::npos);
  // The file's name is passed as the signal's extra text, so the user can tell which file it is
  // about.
  EXPECT_NE(boxes_[0].find("WORDS.TXT"), std::string::npos) << boxes_[0];
}

}  // namespace
