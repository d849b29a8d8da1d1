// The spreadsheet plug-ins as their host drives them: INCELA's dialog and
// range, OUTCELA's size rule and number forms, the boxes for what fails,
// both round trips through the spreadsheet-file library, and both through
// TABRIO's Open and Save.
#include <cell_values.h>
#include <dwfilter.h>
#include <qz_real.h>
#include <tabrin.h>
#include <tabrio.h>
#include <w16/testing.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>

#include <gtest/gtest.h>
#include <plugin_fixture.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::activeDialog;

// Drives both plug-ins through their exported entries, as a host would. In most tests Fill puts
// numbers into the source_ worksheet, Export writes them to a file under C:\DATA, and Import reads
// the file into ws_, where the cells are compared. An import call returns only once its dialog and
// boxes are closed, so OnDialog and AnswerBox have to be set up before the call that raises them.
// The texts of the answered boxes gather in boxes_, which a test clears between its steps.
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);

using dataio::testing::Caption;
using dataio::testing::Item;

// Presses Cancel on the import's progress box once it is up.
LRESULT CALLBACK CancelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The progress box does not exist yet when the first message arrives, so the window posts the
  // message to itself again until the box is found. wParam counts the tries and ends them at
  // 10,000, so an import without a box cannot keep the queue busy for ever.
  if (msg == WM_USER + 1) {
    HWND box = FindWindow(nullptr, "Importing Spreadsheet data");
    if (box)
      SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    else if (wParam < 10000)
      PostMessage(hwnd, WM_USER + 1, wParam + 1, 0);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class SpreadsheetTest : public dataio::testing::PluginTest {
 protected:
  // KernelTest's set-up is called directly, because Start is given this test's own list of
  // modules. Module(0) and Module(1) below follow the order of that list.
  void SetUp() override {
    KernelTest::SetUp();
    Start({"INCELA.DLL", "OUTCELA.DLL"});
    // Export passes this same path as its profile. The two sections tie type names and file
    // patterns to the plug-ins.
    w16::testing::WriteHostFile(
        cDrive() + "/PEXAL/TELLURIX.INI",
        "[Quorel DW Import Filters]\r\nSpreadsheet=incela,*.XLSX;*.CSV;*.TAB\r\n"
        "[Quorel DW Export Filters]\r\nTab Separated Text=outcela,TAB,*.TAB\r\n"
        "Comma Separated Values=outcela,CSV,*.CSV\r\nText=outcela,TXT,*.TXT\r\n"
        "Spreadsheet Workbook=outcela,XLSX,*.XLSX\r\n");
    incela_ = Module(0);
    outcela_ = Module(1);
    source_ = OpenWorksheetWindow("Source", 300);
    ASSERT_TRUE(source_);
    h.runUntilIdle();
  }

  std::string Host(const std::string& name) { return cDrive() + "/DATA/" + name; }
  // The source: rows × columns numbers 100 × column + row + 0.25, with a
  // text, a missing value and a blank in row 1.
  void Fill(WORD rows, WORD columns) {
    // Column 1, row 2 holds 102.25. The quarter is exact in binary, so a value that went through a
    // workbook can be compared with EXPECT_EQ. Only numbers are put here; a test that wants a text
    // or a gap makes it afterwards.
    HDW s = Sheet(source_);
    DWCLEARWORKSHEET(s);
    for (WORD c = 0; c < columns; ++c)
      for (WORD r = 0; r < rows; ++r) {
        DWCell cell = Num(100 * c + r + 0.25L);
        ASSERT_EQ(DWPUTN(s, &cell, c, r, 1), 0);
      }
  }
  WORD Export(const char* file, const char* type, WORD lastColumn, WORD lastRow,
              DWORD flags = DWF_NOPROGRESS) {
    // The range starts at column 0, row 0, and its last column and row are zero-based and
    // included: 3 and 19 mean 4 columns by 20 rows. The answer is 0 for a written file and 1 for a
    // refusal.
    auto e = reinterpret_cast<DWEXPORTDATAPROC>(GetProcAddress(outcela_, "_EXPORTDATA"));
    WORD r = e(HINSTANCE(WORD(0x99)), frame_, source_, Sheet(source_), 0, 0, lastColumn, lastRow,
               file, type, "C:\\PEXAL\\TELLURIX.INI", flags, DWF_HELPTOPIC);
    h.runUntilIdle();
    return r;
  }
  // With the default flag the dialog presses its own OK and takes the whole used range. A test
  // that wants to work the dialog passes 0 and sets up OnDialog first.
  WORD Import(const char* file, DWORD flags = DWF_NOINTERACTION, WORD column = 0, WORD row = 0,
              HWND owner = HWND()) {
    return ImportData(incela_, file, flags, column, row, owner);
  }
  DWCell Cell(HWND w, WORD column, WORD row) { return CellAt(Sheet(w), column, row); }
  long double At(WORD column, WORD row, HWND w = HWND()) {
    // A cell that holds no number reads as -1, a value Fill does not produce, so a gap cannot pass
    // for data.
    return NumberOr(Cell(w ? w : ws_, column, row), -1);
  }
  std::string TextAt(WORD column, WORD row) { return TextOr(Cell(ws_, column, row), "<none>"); }
  std::string Field(HWND d, int id) { return Item(d, id); }

  HINSTANCE incela_{}, outcela_{};
  HWND source_{};
};

TEST_F(SpreadsheetTest, TheDialogShowsTheUsedRangeAndTypingChoosesCells) {
  Fill(20, 4);
  ASSERT_EQ(Export("C:\\DATA\\W.XLSX", "XLSX", 3, 19), 0);
  std::vector<std::string> shown;
  OnDialog("Import Spreadsheet", [&](HWND d) {
    // Controls 105 and 106 are the first and last cell, 103 the target's place, 101 the button for
    // the whole sheet and 102 the one for a range of cells.
    shown = {Caption(d), Field(d, 105), Field(d, 106), Field(d, 103),
             std::to_string(IsDlgButtonChecked(d, 101)), std::to_string(IsDlgButtonChecked(d, 102))};
    h.runUntilIdle();
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(INCELA_SCREENSHOT_DIR) + "/fsincela.png"));
    // Setting the text raises the same EN_CHANGE as typing, so button 102 should be checked at
    // once. The small letter is meant to be read as "B3".
    SetDlgItemText(d, 106, "b3");
    shown.push_back(std::to_string(IsDlgButtonChecked(d, 102)));
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\W.XLSX", 0), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Import Spreadsheet - W.XLSX", "A1", "D20",
                                             "Overwrite at Row 1 Column 1", "1", "0", "1"}));
  // A1 to B3 was taken: row 3 of column B is 100 + 2 + 0.25. Column 1 then has 3 rows and column 2
  // none.
  EXPECT_EQ(At(1, 2), 102.25L);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 1), 3);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 2), 0);
}

TEST_F(SpreadsheetTest, RangesLandAtTheTargetAndBadOnesAreRefused) {
  Fill(4, 4);
  ASSERT_EQ(Export("C:\\DATA\\R.CSV", "CSV", 3, 3), 0);
  struct Case {
    const char* first;
    const char* last;
    std::string box;
  };
  // The first two differ only in case and must give the same cells. The others have three letters,
  // no row, and a letter after the row. An empty box text marks a range that should be read.
  const Case cases[] = {
      {"B2", "C3", ""},
      {"b2", "c3", ""},
      {"ABC1", "C3", "Error importing spreadsheet file: invalid cell reference \"ABC1\""},
      {"B", "C3", "Error importing spreadsheet file: invalid cell reference \"B\""},
      {"B2", "C3x", "Error importing spreadsheet file: invalid cell reference \"C3x\""},
  };
  for (const Case& c : cases) {
    DWCLEARWORKSHEET(Sheet(ws_));
    boxes_.clear();
    OnDialog("Import Spreadsheet", [&](HWND d) {
      SetDlgItemText(d, 105, c.first);
      SetDlgItemText(d, 106, c.last);
      // The box comes up only after the dialog has closed, in the load, so its answer has to be
      // ready before OK is pressed.
      if (!c.box.empty()) AnswerBox("Analyzing Spreadsheet file");
      h.pressButton(d, IDOK);
    });
    // The answer is 0 for the refused ranges too; only the box and the untouched sheet tell them
    // apart.
    EXPECT_EQ(Import("C:\\DATA\\R.CSV", 0, 5, 7), 0);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes_.empty()) << c.first;
      // B2 holds 100 * 1 + 1 + 0.25 and lands on the target, column 5, row 7. C3 lands one further
      // each way.
      EXPECT_EQ(At(5, 7), 101.25L) << c.first;
      EXPECT_EQ(At(6, 8), 202.25L) << c.first;
      // The size counts up to the last filled row: rows 7 and 8 are filled, which makes 9.
      EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 5), 9) << c.first;
      EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 7), 0) << c.first;
    } else {
      EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.first;
      EXPECT_EQ(DWLASTCOLUMN(Sheet(ws_)), 0) << c.first;
    }
  }
}

TEST_F(SpreadsheetTest, ARowPastTheRangeTextsLimitIsReadAsTheLast) {
  std::string csv;
  // Each line holds its own number, so the value that arrives tells which row was read.
  for (int r = 1; r <= 8200; ++r) csv += std::to_string(r) + "\r\n";
  w16::testing::WriteHostFile(Host("LONG.CSV"), csv);
  OnDialog("Import Spreadsheet", [&](HWND d) {
    SetDlgItemText(d, 105, "A9000");
    SetDlgItemText(d, 106, "A9000");
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\LONG.CSV", 0), 0);
  // Both ends are cut from 9000 to 8192, so the range is one cell, although the file has 8200
  // rows.
  EXPECT_EQ(At(0, 0), 8192);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 0), 1);
}

TEST_F(SpreadsheetTest, LibraryErrorsAndACancelAreShownInWords) {
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  w16::testing::WriteHostFile(Host("BIN.CSV"), std::string("a\0b", 3));
  AnswerBox("Analyzing Spreadsheet file");
  EXPECT_EQ(Import("C:\\DATA\\BIN.CSV"), 0);
  AnswerBox("Analyzing Spreadsheet file");
  EXPECT_EQ(Import("C:\\DATA\\NONE.CSV"), 0);
  // The first file exists and fails when the library opens it. The second is missed before that,
  // so its box has another wording.
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "Error importing spreadsheet file: The file format is not known",
                        "Can not open Spreadsheet file C:\\DATA\\NONE.CSV"}));

  // Cancelled on the progress box: the cells put so far stay.
  std::string csv;
  // The sheet is long enough that many progress updates, and with them chances to halt, come
  // before the last row.
  for (int r = 1; r <= 2000; ++r) csv += std::to_string(r) + ",x\r\n";
  w16::testing::WriteHostFile(Host("BIG.CSV"), csv);
  WNDCLASS wc{};
  wc.lpfnWndProc = &CancelProc;
  wc.lpszClassName = "CancelHelper";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND owner = CreateWindow("CancelHelper", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  boxes_.clear();
  AnswerBox("Analyzing Spreadsheet file");
  // Posted before the import starts, so the search for the box runs from the message loops inside
  // the call.
  PostMessage(owner, WM_USER + 1, 0, 0);
  EXPECT_EQ(Import("C:\\DATA\\BIG.CSV", DWF_NOINTERACTION, 0, 0, owner), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Importing spreadsheet halted by user"});
  // Between none and all: the halt came after the first cells were put and before the last row.
  EXPECT_GT(DWGETCOLUMNSIZE(Sheet(ws_), 0), 0);
  EXPECT_LT(DWGETCOLUMNSIZE(Sheet(ws_), 0), 2000);
  DestroyWindow(owner);
  h.runUntilIdle();
}

TEST_F(SpreadsheetTest, AMissingLibraryIsAFailedStart) {
  w16::testing::WriteHostFile(Host("A.CSV"), "1\r\n");
  // Copied into a string, because the pointer from getenv need not outlive the setenv that
  // follows.
  const std::string path = std::getenv("PEXAL_MODULE_PATH") ? std::getenv("PEXAL_MODULE_PATH") : "";
  // The plug-ins are already loaded. Only the spreadsheet library, which they load when called, is
  // now looked for in a directory that does not hold it.
  setenv("PEXAL_MODULE_PATH", (cDrive() + "/DATA").c_str(), 1);
  AnswerBox("Analyzing Spreadsheet file");
  EXPECT_EQ(Import("C:\\DATA\\A.CSV"), 0);
  AnswerBox("Export Data");
  // The two entries differ here: the failed import still answers 0, the failed export 1.
  EXPECT_EQ(Export("C:\\DATA\\B.CSV", "CSV", 0, 0), 1);
  // Put back before the test ends, since the setting belongs to the process and later tests need
  // their modules.
  setenv("PEXAL_MODULE_PATH", path.c_str(), 1);
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "Error importing spreadsheet file: Cannot initialize the import spreadsheet filter",
                        "Error exporting spreadsheet file: Cannot initialize the export spreadsheet filter"}));
  EXPECT_EQ(DWLASTCOLUMN(Sheet(ws_)), 0);
  EXPECT_FALSE(fs::exists(Host("B.CSV")));
}

TEST_F(SpreadsheetTest, ExportsTooLargeOrToADatabaseAreRefusedBeforeAFileExists) {
  Fill(2, 2);
  struct Case {
    const char* file;
    const char* type;
    WORD lastColumn, lastRow;
    std::string box;
  };
  const Case cases[] = {
      {"C:\\DATA\\ROWS.CSV", "CSV", 0, 32000,
       "Error exporting spreadsheet file: Too much data to export at one time"},
      {"C:\\DATA\\COLS.XLSX", "XLSX", 255, 0,
       "Error exporting spreadsheet file: Too much data to export at one time"},
      {"C:\\DATA\\X.DBF", "DBF", 1, 1, "Error exporting spreadsheet file: Cannot export database format"},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    AnswerBox("Export Data");
    EXPECT_EQ(Export(c.file, c.type, c.lastColumn, c.lastRow), 1) << c.file;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.file;
    EXPECT_FALSE(fs::exists(Host(fs::path(c.file).filename().string()))) << c.file;
  }
  // The most it takes: 32,000 rows, 255 columns.
  EXPECT_EQ(Export("C:\\DATA\\MOST.CSV", "CSV", 0, 31999), 0);
  EXPECT_EQ(Export("C:\\DATA\\WIDE.CSV", "CSV", 254, 0), 0);
}

TEST_F(SpreadsheetTest, NumbersGoOutAsShownForTextAndAsDoublesForWorkbooks) {
  HDW s = Sheet(source_);
  DWCell cells[] = {Num(1.0L / 3), Text("label"), DWCell{}, Num(12)};
  // Turns the third cell into a missing value; the export below is expected to write it as 0.
  DWBUILDMISSING(&cells[2]);
  ASSERT_EQ(DWPUTN(s, cells, 0, 0, 4), 0);  // column 0, rows 0 to 3
  // The type is given in small letters here and in capitals elsewhere, and both have to work.
  ASSERT_EQ(Export("C:\\DATA\\S.csv", "csv", 0, 3), 0);
  // Gives the number as the worksheet window formats it, without the leading blanks, so the test
  // need not fix the digits itself.
  auto shown = [&](DWCell cell) {
    std::string t = DATAWSFORMATCELL(source_, &cell, nullptr, 20, 2);
    return t.substr(t.find_first_not_of(' '));
  };
  const std::string csv = w16::testing::ReadHostFile(Host("S.csv"));
  EXPECT_EQ(csv, shown(cells[0]) + "\r\nlabel\r\n0\r\n" + shown(cells[3]) + "\r\n");
  ASSERT_EQ(Export("C:\\DATA\\S.XLSX", "XLSX", 0, 3), 0);
  EXPECT_EQ(Import("C:\\DATA\\S.XLSX"), 0);
  // One third is stored as a long double and narrowed to a double on the way, which shifts it by
  // far less than this tolerance.
  EXPECT_NEAR(double(At(0, 0)), 1.0 / 3, 1e-15);  // the double itself, whatever is shown
  EXPECT_EQ(TextAt(0, 1), "label");
  EXPECT_EQ(At(0, 2), 0);  // the missing value
  EXPECT_EQ(At(0, 3), 12);
}

TEST_F(SpreadsheetTest, EachTypeRoundTripsCellForCell) {
  HDW s = Sheet(source_);
  Fill(6, 3);
  // The comma and the quotes would split or end a field in the comma-separated file unless they
  // are quoted on the way out and undone on the way in.
  DWCell label = Text("a, \"quoted\"");
  DWCell blank;
  DWBUILDBLANK(&blank);
  ASSERT_EQ(DWPUTN(s, &label, 1, 2, 1), 0);
  ASSERT_EQ(DWDELN(s, 2, 4, 1), 0);
  for (const char* type : {"TAB", "CSV", "TXT", "XLSX"}) {
    const std::string file = std::string("C:\\DATA\\ROUND.") + type;
    ASSERT_EQ(Export(file.c_str(), type, 2, 5), 0) << type;
    // Cleared for each type, so that cells from the round before cannot make this one pass.
    DWCLEARWORKSHEET(Sheet(ws_));
    EXPECT_EQ(Import(file.c_str()), 0) << type;
    for (WORD c = 0; c < 3; ++c)
      for (WORD r = 0; r < 6; ++r) {
        DWCell a = Cell(source_, c, r), b = Cell(ws_, c, r);
        // The source cell decides the comparison. Numbers may differ by 1e-6, because the text
        // types carry them as shown; a cell without a number must come back as text or not, as it
        // was, and not turn into one.
        if (DWISNUMERIC(&a)) {
          EXPECT_NEAR(double(At(c, r)), double(At(c, r, source_)), 1e-6) << type << c << r;
        } else {
          EXPECT_EQ(DWISTEXT(&a), DWISTEXT(&b)) << type << c << r;
          EXPECT_EQ(DWISNUMERIC(&b), false) << type << c << r;
        }
      }
    EXPECT_EQ(TextAt(1, 2), "a, \"quoted\"") << type;
  }
}

TEST_F(SpreadsheetTest, AWriteThatFailsKeepsTheOldTargetAndLeavesNoTemporary) {
  // 3000 numbers take at least two bytes each in the CSV, well past the 2048 at which the writes
  // are cut.
  Fill(300, 10);
  for (const char* type : {"CSV", "XLSX"}) {
    const std::string name = std::string("OLD.") + type;
    const std::string old = std::string("the old ") + type + "\r\n";
    w16::testing::WriteHostFile(Host(name), old);
    // Taken after the old file is written, so an equal listing later means that the file is still
    // there and nothing was left beside it.
    const std::vector<std::string> before = DataListing();
    // 0: refused and told once; 2: refused silently; 3: taken for written.
    int answer = WithWritesCutAt(2048, [&] {
      AnswerBox("Export Data");
      WORD r = Export(("C:\\DATA\\" + name).c_str(), type, 9, 299);
      if (r == 0) return 3;
      return boxes_.size() == 1 ? 0 : 2;
    });
    EXPECT_EQ(answer, 0) << type;
    EXPECT_EQ(w16::testing::ReadHostFile(Host(name)), old) << type;
    EXPECT_EQ(DataListing(), before) << type;
  }
}

TEST_F(SpreadsheetTest, OpenAndSaveThroughTheWorksheetFileLibrary) {
  HINSTANCE tabrio = LoadLibrary("TABRIO.DLL");
  // Below 32 the handle would be an error code, and the two lookups that follow would have no
  // module to search.
  ASSERT_GE(WORD(tabrio), 32);
  auto open = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(3)));
  auto save = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(4)));
  Fill(5, 2);
  for (const char* type : {"TAB", "CSV", "TXT", "XLSX"}) {
    DataWorksheetFileRequest r = FileRequest(source_, 0);
    r.worksheet = Sheet(source_);
    // Zero-based and included, so 1 and 4 cover the 2 columns and 5 rows that Fill made.
    r.lastColumn = 1;
    r.lastRow = 4;
    lstrcpy(r.fileName, (std::string("C:\\DATA\\T.") + type).c_str());
    // The save names its plug-in and type in the request. The open below names neither and goes
    // through the two dialogs instead.
    lstrcpy(r.filterDll, "outcela.dll");
    lstrcpy(r.exportType, type);
    EXPECT_EQ(save(&r), TABRIO_SUCCESS) << type;
    h.runUntilIdle();

    DataWorksheetFileRequest o = FileRequest(ws_, 1);
    DWCLEARWORKSHEET(Sheet(ws_));
    // Two dialogs follow one another in the open call, the file choice and then the plug-in's own,
    // so both answers are set up first.
    ChooseInOpenDialog(std::string("C:\\DATA\\T.") + type);
    OnDialog("Import Spreadsheet", [&](HWND d) { h.pressButton(d, IDOK); });
    EXPECT_EQ(open(&o), TABRIO_SUCCESS) << type;
    h.runUntilIdle();
    EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 1), 5) << type;
    // The last cell of the range, 100 * 1 + 4 + 0.25; it arrives only if the whole range went both
    // ways.
    EXPECT_NEAR(double(At(1, 4)), 104.25, 1e-6) << type;
  }
  FreeLibrary(tabrio);
}

TEST_F(SpreadsheetTest, ASheetWiderThanARangeCanNameShowsTheWidestReference) {
  // 800 columns: the letters for index 799 would run past "Z".
  std::string csv = "1";
  for (int c = 1; c < 800; ++c) csv += ",1";
  w16::testing::WriteHostFile(Host("WIDE.CSV"), csv + "\r\n");
  std::string last;
  OnDialog("Import Spreadsheet", [&](HWND d) {
    last = Field(d, 106);
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\WIDE.CSV", 0), 0);
  // 800 columns make the last index 799, which is cut to 255. That gives 255 / 26 = 9 for "I" and
  // a rest of 21 for "V", and the single row gives the 1.
  EXPECT_EQ(last, "IV1");
}

TEST_F(SpreadsheetTest, BadArgumentsBusyAndThePageEntryAreRefused) {
  auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(incela_, "_IMPORTDATA"));
  auto page = reinterpret_cast<DWIMPORTPAGEPROC>(GetProcAddress(incela_, "_IMPORTPAGE"));
  auto exportData = reinterpret_cast<DWEXPORTDATAPROC>(GetProcAddress(outcela_, "_EXPORTDATA"));
  // Answers the bad-parameter box, which has a caption of its own, and lets the messages run out
  // before the next call.
  auto refused = [&](std::function<WORD()> call) {
    AnswerBox("MSGBOX");
    WORD r = call();
    h.runUntilIdle();
    return r;
  };
  EXPECT_EQ(refused([&] {
              // The empty file name is what is wrong here; in the export below it is the zero
              // worksheet handle.
              return import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "", "C:\\P.INI", 0, 0);
            }),
            1);
  EXPECT_EQ(refused([&] {
              return exportData(HINSTANCE(WORD(0x99)), frame_, source_, 0, 0, 0, 0, 0,
                                "C:\\A.CSV", "CSV", "C:\\P.INI", 0, 0);
            }),
            1);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"BAD PARAMETER(S) PASSED TO _ImportData",
                                              "BAD PARAMETER(S) PASSED TO _ExportData"}));
  boxes_.clear();
  AnswerBox("Analyzing Spreadsheet file");
  // The null host passes, because the page entry checks only the owner, the page window and the
  // file. The code expected is DWF_ERR_NOPAGE.
  EXPECT_EQ(page(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\A.XLSX", "C:\\P.INI", 0,
                 DWF_HELPTOPIC),
            0x8806);
  h.runUntilIdle();
  EXPECT_EQ(boxes_, std::vector<std::string>{"Import Page Not Available"});
  w16::testing::WriteHostFile(Host("A.CSV"), "1\r\n");
  WORD second = 0;
  boxes_.clear();
  OnDialog("Import Spreadsheet", [&](HWND d) {
    AnswerBox("Analyzing Spreadsheet file");
    // Called from inside the first import's dialog, while that import still has the busy hold.
    second = import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\DATA\\A.CSV",
                    "C:\\PEXAL\\TELLURIX.INI", 0, DWF_HELPTOPIC);
    h.pressButton(d, IDCANCEL);
  });
  // The first import is not disturbed by the refused one: its dialog still takes the Cancel, and
  // the call answers 0 as usual.
  EXPECT_EQ(Import("C:\\DATA\\A.CSV", 0), 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(boxes_,
            std::vector<std::string>{"Import Spreadsheet DLL is busy. Please Wait and try again"});
  EXPECT_EQ(DWLASTCOLUMN(Sheet(ws_)), 0);
}

}  // namespace
