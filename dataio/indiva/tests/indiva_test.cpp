// INDIVA driven as its host drives it: the portion dialog, the cells a DIF
// file puts, the boxes for files it cannot read, busy and bad arguments,
// the page entry that is not there, and Open through TABRIO.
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

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using w16::testing::activeDialog;

// Signature of the TABRIO entry that the last test fetches by ordinal.
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);

using dataio::testing::Caption;
using dataio::testing::Item;

// A DIF file of rows × columns: numbers 100 × column + row; its TUPLES
// count may say otherwise.
std::string Dif(int rows, int columns, const std::string& tuples = "") {
  // VECTORS carries the column count and TUPLES the row count, so a tuple is one worksheet row.
  std::string s = "TABLE\r\n0,1\r\n\"test\"\r\nVECTORS\r\n0," + std::to_string(columns) +
                  "\r\n\"\"\r\nTUPLES\r\n0," + (tuples.empty() ? std::to_string(rows) : tuples) +
                  "\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n";
  // Both indexes start at 0, so column 2 of row 99 holds 299 and each value tells which cell it
  // came from.
  for (int r = 0; r < rows; ++r) {
    s += "-1,0\r\nBOT\r\n";
    for (int c = 0; c < columns; ++c) s += "0," + std::to_string(100 * c + r) + "\r\nV\r\n";
  }
  return s + "-1,0\r\nEOD\r\n";
}

// Holds the loaded module and short forms of the fixture's helpers, all bound to INDIVA and the
// one worksheet window.
class IndivaTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override {
    // The modules must be loaded before Module can hand out a handle; index 1 is INDIVA.DLL, the
    // second name in the list.
    KernelTest::SetUp();
    Start({"MUSCROLL.DLL", "INDIVA.DLL"});
    w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                                "[Quorel DW Import Filters]\r\nDIF=indiva,*.DIF\r\n");
    indiva_ = Module(1);
    boxCaption_ = "Analyzing DIF file";
  }

  template <class F>
  F Entry(const char* name) {
    return PluginTest::Entry<F>(indiva_, name);
  }
  HDW Sheet() { return PluginTest::Sheet(ws_); }
  void Write(const char* name, const std::string& content) {
    w16::testing::WriteHostFile(cDrive() + "/DATA/" + name, content);
  }
  DWCell Cell(WORD column, WORD row) { return CellAt(Sheet(), column, row); }
  // Dif writes no negative numbers, so a result of -1 cannot be mistaken for an imported value.
  long double At(WORD column, WORD row) { return NumberOr(Cell(column, row), -1); }
  std::string TextAt(WORD column, WORD row) { return TextOr(Cell(column, row), "<none>"); }
  // Column and row are the zero-based target cell. Without DWF_NOINTERACTION the portion dialog
  // comes up, so a test must register OnDialog before calling this.
  WORD Import(const char* file, DWORD flags = 0, WORD column = 0, WORD row = 0) {
    return ImportData(indiva_, file, flags, column, row);
  }
  std::string Field(HWND d, int id) { return Item(d, id); }

  HINSTANCE indiva_{};
};

// The dialog counts rows and columns from 1 while the worksheet calls count from 0, so its row 100
// is worksheet row 99.
TEST_F(IndivaTest, TheDialogShowsTheWholeTableAndWhereItLands) {
  Write("T100.DIF", Dif(100, 3));
  std::vector<std::string> shown;
  // The handler runs while Import is still inside the dialog, so the fields are collected here and
  // compared after it returns.
  OnDialog("Import DIF", [&](HWND d) {
    shown = {Caption(d), Field(d, 102), Field(d, 103), Field(d, 104), Field(d, 105), Field(d, 110)};
    // A spin on the last row leaves the end word for a number below it.
    SendMessage(d, WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, GetDlgItem(d, 107)));
    shown.push_back(Field(d, 103));
    SendMessage(d, WM_VSCROLL, SB_LINEUP, MAKELPARAM(0, GetDlgItem(d, 107)));
    shown.push_back(Field(d, 103));
    // Lets pending messages, painting included, finish before the picture is taken.
    h.runUntilIdle();
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(INDIVA_SCREENSHOT_DIR) + "/fsimpdif.png"));
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\T100.DIF"), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Import DIF - T100.DIF", "1", "end", "1", "end",
                                             "Overwrite at Row 1 Column 1", "99", "end"}));
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 2), 100);
  EXPECT_EQ(At(2, 99), 299);
}

// Rows 2 to 3 of column 2 are file indexes 1 to 2 of column 1, the values 101 and 102, and they
// land from column 4, row 6.
TEST_F(IndivaTest, APortionLandsAtTheTarget) {
  Write("T3.DIF", Dif(3, 3));
  OnDialog("Import DIF", [&](HWND d) {
    SetDlgItemText(d, 102, "2");
    SetDlgItemText(d, 103, "3");
    SetDlgItemText(d, 104, "2");
    SetDlgItemText(d, 105, "2");
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\T3.DIF", 0, 4, 6), 0);
  EXPECT_EQ(At(4, 6), 101);
  EXPECT_EQ(At(4, 7), 102);
  EXPECT_EQ(DWLASTCOLUMN(Sheet()), 4);
  // The size counts from row 0, so two values in rows 6 and 7 give 8.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 4), 8);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 5), 0);
}

// Text after a closing quote is dropped, an unquoted string is cut to 15 characters, and a value
// of -- becomes a missing cell. Lines here end in a bare line feed, unlike those from Dif.
TEST_F(IndivaTest, StringsAndMissingValuesBecomeTheirCells) {
  Write("S.DIF",
        "TABLE\n0,1\n\"\"\nVECTORS\n0,4\n\"\"\nTUPLES\n0,1\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nBOT\n"
        "1,0\n\"Quoted text\" and more\n1,0\nA string longer than fifteen\n0,--\nV\n0,2.5\nV\n"
        "-1,0\nEOD\n");
  EXPECT_EQ(Import("C:\\DATA\\S.DIF", DWF_NOINTERACTION), 0);
  EXPECT_EQ(TextAt(0, 0), "Quoted text");
  EXPECT_EQ(TextAt(1, 0), "A string longer");
  DWCell missing = Cell(2, 0);
  EXPECT_TRUE(DWISMISSING(&missing));
  EXPECT_EQ(At(3, 0), 2.5L);
}

TEST_F(IndivaTest, ATupleCountPastSixteenBitsReadsToTheEnd) {
  // The descriptor holds 65,535: the count shows as the end word rather
  // than wrapping to 34,464, and the rows there are read.
  Write("BIG.DIF", Dif(5, 2, "100000"));
  std::string last;
  OnDialog("Import DIF", [&](HWND d) {
    last = Field(d, 103);
    h.pressButton(d, IDOK);
  });
  // The file declares 100,000 tuples but holds five, and the import still succeeds with those five
  // rows.
  EXPECT_EQ(Import("C:\\DATA\\BIG.DIF"), 0);
  EXPECT_EQ(last, "end");
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 1), 5);
}

TEST_F(IndivaTest, FilesItCannotReadAreReportedInWordsAndKeepWhatWasPut) {
  Write("VEC.DIF", "VECTORS\r\n0,3\r\n\"\"\r\n");
  std::string cut = Dif(10, 2);
  // The 14 characters are the 11 of the closing EOD lines and the 3 of the last V line, so the
  // value 109 loses its V but column 0 keeps all ten rows.
  Write("CUT.DIF", cut.substr(0, cut.size() - 14));  // ends after a type line
  std::string longLine = Dif(4, 4);
  // 302 is column 3 of row 2. Column 0 of that row is put before the overlong line is met, hence
  // three rows.
  longLine.replace(longLine.find("0,302"), 5, "0," + std::string(300, '3'));
  Write("LONG.DIF", longLine);
  struct Case {
    const char* file;
    std::string box;
    WORD rowsPut;
  };
  const Case cases[] = {
      {"C:\\DATA\\NONE.DIF", "Can not open DIF file C:\\DATA\\NONE.DIF", 0},
      {"C:\\DATA\\VEC.DIF", "File type can not be determined\nFile is possibly not a DIF file", 0},
      {"C:\\DATA\\CUT.DIF", "Unexpected end-of-file encountered\nFile will be partially loaded", 10},
      {"C:\\DATA\\LONG.DIF", "Error when reading DIF file", 3},
  };
  for (const Case& c : cases) {
    // The cases share one worksheet; without clearing, the ten rows of CUT.DIF would still be
    // there when LONG.DIF is counted.
    DWCLEARWORKSHEET(Sheet());
    boxes_.clear();
    AnswerBox();
    // The result is 0 even for a file that cannot be opened, so only the box and the row count
    // tell the cases apart.
    EXPECT_EQ(Import(c.file, DWF_NOINTERACTION), 0) << c.file;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.file;
    EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 0), c.rowsPut) << c.file;
  }
}

TEST_F(IndivaTest, BadArgumentsBusyAndThePageEntryAreRefused) {
  auto import = Entry<DWIMPORTDATAPROC>("_IMPORTDATA");
  auto page = Entry<DWIMPORTPAGEPROC>("_IMPORTPAGE");
  std::vector<std::string> bad;
  // One step per box: each is answered before the next call is made.
  auto refused = [&](std::function<WORD()> call) {
    // The answer is queued before the call because the call does not return until its box is
    // closed.
    h.whenIdle([] { return Caption(activeDialog()) == "MSGBOX"; },
               [&] {
                 bad.push_back(h.messageBoxText());
                 h.answerMessageBox(IDOK);
               });
    WORD r = call();
    h.runUntilIdle();
    return r;
  };
  // The refused calls have, in turn, an empty file name, an empty INI path, a null instance and,
  // for the page entry, a null window.
  EXPECT_EQ(refused([&] {
              return import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "", "C:\\P.INI", 0, 0);
            }),
            1);
  EXPECT_EQ(refused([&] {
              return import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\A.DIF", "", 0, 0);
            }),
            1);
  EXPECT_EQ(refused([&] {
              return import(HINSTANCE(), frame_, ws_, 0, 0, "C:\\A.DIF", "C:\\P.INI", 0, 0);
            }),
            1);
  EXPECT_EQ(refused([&] {
              return page(HINSTANCE(), frame_, HWND(), ws_, 0, "C:\\A.DIF", "C:\\P.INI", 0, 0);
            }),
            1);
  EXPECT_EQ(bad, (std::vector<std::string>{"BAD PARAMETER(S) PASSED TO _ImportData",
                                           "BAD PARAMETER(S) PASSED TO _ImportData",
                                           "BAD PARAMETER(S) PASSED TO _ImportData",
                                           "BAD PARAMETER(S) PASSED TO _ImportPage"}));
  // The data entry accepts a name whatever its extension, while the page entry turns down even a
  // DIF name.
  EXPECT_EQ(Entry<WORD(WINAPI*)(LPCSTR)>("_ISIMPORTABLEDATA")("C:\\ANY.XYZ"), 1);
  EXPECT_EQ(Entry<WORD(WINAPI*)(LPCSTR)>("_ISIMPORTABLEPAGE")("C:\\ANY.DIF"), 0);
  AnswerBox();
  // With a real window the arguments pass, although the instance is null as before, and the entry
  // reports its own code.
  EXPECT_EQ(page(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\A.DIF", "C:\\P.INI", 0, 0), 0x8806);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Import Page Not Available"});

  Write("T3.DIF", Dif(3, 3));
  WORD second = 0, secondPage = 0;
  boxes_.clear();
  // Both entries are called again from inside the open dialog, while the first import is still
  // running.
  OnDialog("Import DIF", [&](HWND d) {
    AnswerBox();
    second = import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\DATA\\T3.DIF",
                    "C:\\PEXAL\\TELLURIX.INI", 0, 0);
    // Finishes the first box before the answer for the second is set up.
    h.runUntilIdle();
    AnswerBox();
    secondPage = page(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\A.DIF", "C:\\P.INI", 0, 0);
    h.pressButton(d, IDCANCEL);
  });
  // Cancelling also returns 0, so the empty column checked below is what shows that nothing was
  // imported.
  EXPECT_EQ(Import("C:\\DATA\\T3.DIF"), 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(secondPage, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>(
                        2, "Import DIF DLL is busy. Please Wait and try again"));
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 0), 0);
}

TEST_F(IndivaTest, OpenThroughTheWorksheetFileLibrary) {
  HINSTANCE tabrio = LoadLibrary("TABRIO.DLL");
  // LoadLibrary reports failure as a value below 32, and going on would look up an entry in a bad
  // handle.
  ASSERT_GE(WORD(tabrio), 32);
  auto open = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(3)));
  Write("RUN.DIF", Dif(20, 3));
  DataWorksheetFileRequest r = FileRequest(ws_, 1);
  // Two dialogs follow each other, first the file choice and then INDIVA's own, and both answers
  // must be ready before open is called.
  ChooseInOpenDialog("C:\\DATA\\RUN.DIF");
  OnDialog("Import DIF", [&](HWND d) { h.pressButton(d, IDOK); });
  EXPECT_EQ(open(&r), TABRIO_SUCCESS);
  h.runUntilIdle();
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(), 2), 20);
  EXPECT_EQ(At(2, 19), 219);
  FreeLibrary(tabrio);
}

}  // namespace
