// The KWB plug-ins driven as their host drives them: INBRAL's portion
// dialog, its boxes for files it cannot read, the probes, busy and bad
// arguments, the page entries that are not there yet, OUTBRAL's save, and
// both through TABRIO's Open and Save.
#include <cell_values.h>
#include <dwfilter.h>
#include <kwb.h>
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

// Fits both the library's worksheet read and its write, which take the same arguments.
typedef WORD(WINAPI* READDW)(HINSTANCE, HWND, HWND, LPCSTR, WORD FAR*, DWORD, WORD, DWORD);
typedef WORD(WINAPI* PROBE)(LPCSTR);
typedef WORD(WINAPI* PAGEENTRY)(HINSTANCE, HWND, HWND, LPCSTR, WORD, WORD FAR*, DWORD, WORD, DWORD);
// TABRIO's Open and Save, both fetched by ordinal.
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);

using dataio::testing::Caption;
using dataio::testing::Item;

// Loads the plug-ins and keeps two worksheet windows apart: files are made from source_, while
// imports land in ws_, so cells found in ws_ came through the plug-in.
class InbralTest : public dataio::testing::PluginTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The order matters: Module counts this list from 0, so INBRAL is 1 and OUTBRAL 2.
    Start({"MUSCROLL.DLL", "INBRAL.DLL", "OUTBRAL.DLL"});
    // Lists inbral for *.PXW and *.KWB and outbral for *.PXW, which the test through TABRIO relies
    // on.
    w16::testing::WriteHostFile(cDrive() + "/PEXAL/TELLURIX.INI",
                                "[Quorel DW Import Filters]\r\nData Worksheet (*.PXW)=inbral,*.PXW;*.KWB\r\n"
                                "[Quorel DW Export Filters]\r\nData Worksheet (*.PXW)=outbral,KWB,*.PXW\r\n");
    inbral_ = Module(1);
    outbral_ = Module(2);
    source_ = OpenWorksheetWindow("Source", 300);
    ASSERT_TRUE(source_);
    // The title that INBRAL's Box puts on its messages.
    boxCaption_ = "Analyzing KWB file";
    h.runUntilIdle();
  }

  // A KWB file of rows × columns numbers (100 × column + row) written by
  // OUTBRAL's library from the source window.
  // Answers the next count message boxes with OK, their texts into *texts.
  void AnswerBoxes(int count, std::vector<std::string>* texts) {
    // Call it before the code that raises the boxes, since a modal box holds that code up until it
    // is answered. The handlers keep the pointer, so the vector has to outlive them.
    for (int i = 0; i < count; ++i)
      h.whenIdle([] { return Caption(activeDialog()) == "MSGBOX"; },
                 [this, texts] {
                   // Read first: the answer closes the box and its text with it.
                   texts->push_back(h.messageBoxText());
                   h.answerMessageBox(IDOK);
                 });
  }
  // Column 5, row 99 holds 599, so a value tells which source cell it came from as long as rows
  // stay below 100. A failed ASSERT leaves only this helper; the calling test runs on.
  void MakeFile(const char* dos, WORD rows, WORD columns) {
    HDW s = Sheet(source_);
    // Cells of an earlier, larger file would otherwise be written along.
    DWCLEARWORKSHEET(s);
    for (WORD c = 0; c < columns; ++c)
      for (WORD r = 0; r < rows; ++r) {
        DWCell cell = Num(100 * c + r);
        ASSERT_EQ(DWPUTN(s, &cell, c, r, 1), 0);
      }
    auto write = Entry<READDW>(outbral_, "KWBWRITEDWTOFILE");
    ASSERT_EQ(write(HINSTANCE(), frame_, source_, dos, nullptr, 0, 0, 0), 0);
  }
  // MakeFile writes no negative numbers, so -1 cannot be mistaken for an imported cell.
  long double At(WORD column, WORD row) { return NumberOr(CellAt(Sheet(ws_), column, row), -1); }
  // Lands at column 0, row 0. With the default flags the dialog comes up, so a test has to arrange
  // its answer first.
  WORD Import(const char* file, DWORD flags = 0) { return ImportData(inbral_, file, flags, 0, 0); }
  std::string Field(HWND d, int id) { return Item(d, id); }

  HINSTANCE inbral_{}, outbral_{};
  HWND source_{};
};

TEST_F(InbralTest, TheDialogShowsTheWholeFileAndWhereItLands) {
  MakeFile("C:\\DATA\\RUN1.KWB", 100, 6);
  std::vector<std::string> shown;
  // Arranged before Import, which does not return until the dialog is closed.
  OnDialog("Import KWB", [&](HWND d) {
    // 102 to 105 are first row, last row, first column and last column; 110 is the location text.
    // They are copied now because the dialog is gone when they are compared.
    shown = {Caption(d), Field(d, 102), Field(d, 103), Field(d, 104), Field(d, 105), Field(d, 110)};
    // Lets pending painting finish before the picture is taken.
    h.runUntilIdle();
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(INBRAL_SCREENSHOT_DIR) + "/fsimpkwb.png"));
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\RUN1.KWB"), 0);
  // "end" stands for row 100 and column 6, the extent the probe found. The location counts from 1,
  // though the import was given column 0, row 0.
  EXPECT_EQ(shown, (std::vector<std::string>{"Import KWB - RUN1.KWB", "1", "end", "1", "end",
                                             "Overwrite at Row 1 Column 1"}));
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 5), 100);
  // The last cell of the file: 100 × 5 + 99.
  EXPECT_EQ(At(5, 99), 599);
}

TEST_F(InbralTest, APortionFromRowThreeToTheEndReadsSourceRowsTwoOn) {
  MakeFile("C:\\DATA\\RUN1.KWB", 100, 6);
  OnDialog("Import KWB", [&](HWND d) {
    // First row 3 and last column 2; the other two fields keep what the dialog put there.
    SetDlgItemText(d, 102, "3");
    SetDlgItemText(d, 105, "2");
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import("C:\\DATA\\RUN1.KWB"), 0);
  // Rows 3 to 100 are 98 rows.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 0), 98);
  // The portion moves up to the target's first row: source row 2 of column 0 holds 2.
  EXPECT_EQ(At(0, 0), 2);
  // Target row 97 is source row 99, and 100 × 1 + 99 is 199.
  EXPECT_EQ(At(1, 97), 199);
  // The third column lies outside the portion and stays empty.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 2), 0);
}

TEST_F(InbralTest, NoInteractionConfirmsTheDialogAndCancelReadsNothing) {
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  // No dialog answer is arranged here: the dialog presses its own OK.
  EXPECT_EQ(Import("C:\\DATA\\RUN1.KWB", DWF_NOINTERACTION), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 1), 10);
  // Without this the cells of the first import would look as if the cancelled one had read them.
  DWCLEARWORKSHEET(Sheet(ws_));
  OnDialog("Import KWB", [&](HWND d) { h.pressButton(d, IDCANCEL); });
  EXPECT_EQ(Import("C:\\DATA\\RUN1.KWB"), 0);
  EXPECT_EQ(DWLASTCOLUMN(Sheet(ws_)), 0);
  // The last column alone does not show an empty worksheet, as 0 is also the answer when just the
  // first column is filled; the size of column 0 settles it.
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 0), 0);
}

// The files fail at different stages: NONE.KWB at the existence check, the other two at the extent
// probe, before the user can choose anything.
TEST_F(InbralTest, FilesItCannotReadAreReportedInWords) {
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  const std::string good = w16::testing::ReadHostFile(cDrive() + "/DATA/RUN1.KWB");
  w16::testing::WriteHostFile(cDrive() + "/DATA/TEXT.KWB", "this is no KWB file at all");
  // The start of a real file, so it is recognised as KWB and then ends too early.
  w16::testing::WriteHostFile(cDrive() + "/DATA/CUT.KWB", good.substr(0, 300));
  struct Case {
    const char* file;
    std::string box;
  };
  const Case cases[] = {
      {"C:\\DATA\\NONE.KWB", "Can not open KWB file C:\\DATA\\NONE.KWB"},
      {"C:\\DATA\\TEXT.KWB", "File type can not be determined\nFile is possibly not a KWB file"},
      {"C:\\DATA\\CUT.KWB", "Unexpected end-of-file encountered\nFile will be partially loaded"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so the comparison also proves that exactly one box came up.
    boxes_.clear();
    AnswerBox();
    // 0 in spite of the failure: the user has been told, and the call itself was not refused.
    EXPECT_EQ(Import(c.file), 0) << c.file;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.file;
  }
}

TEST_F(InbralTest, BadArgumentsAndABusyPluginAreRefused) {
  auto import = Entry<DWIMPORTDATAPROC>(inbral_, "_IMPORTDATA");
  std::vector<std::string> bad;
  AnswerBoxes(3, &bad);
  // Each of the three calls has one fault: an empty file name, an empty profile, no host. All are
  // refused before the busy flag is taken.
  EXPECT_EQ(import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "", "C:\\P.INI", 0, 0), 1);
  EXPECT_EQ(import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\A.KWB", "", 0, 0), 1);
  EXPECT_EQ(import(HINSTANCE(), frame_, ws_, 0, 0, "C:\\A.KWB", "C:\\P.INI", 0, 0), 1);
  EXPECT_EQ(bad, std::vector<std::string>(3, "BAD PARAMETER(S) PASSED TO _ImportData"));
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  // A second import while the dialog of the first is up.
  WORD second = 0;
  // The second import runs inside the first one's dialog, while the first call still holds the
  // plug-in.
  OnDialog("Import KWB", [&](HWND d) {
    AnswerBox();
    second = import(HINSTANCE(WORD(0x99)), frame_, ws_, 0, 0, "C:\\DATA\\RUN1.KWB",
                    "C:\\PEXAL\\TELLURIX.INI", 0, 0);
    // Cancel lets the first import return, with 0, after the second was refused with 1.
    h.pressButton(d, IDCANCEL);
  });
  EXPECT_EQ(Import("C:\\DATA\\RUN1.KWB"), 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Import KWB DLL is busy. Please Wait and try again"});
}

TEST_F(InbralTest, ProbesTellWorksheetsFromPagesAndAWindowThatIsNoPageWindowReadsNoPage) {
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  // A file with a page object only.
  std::string page = w16::testing::ReadHostFile(cDrive() + "/DATA/RUN1.KWB").substr(0, 272);
  // Clears the 240 bytes from 32 to 272, all that is kept after the first 32, so no worksheet
  // object is left.
  std::memset(page.data() + 32, 0, 240);
  const char pageObject[] = "\x00\x82\x05\x00\x08\x00\x00\x00\x02\x70\x00\x05\x00\x00\x00\x00";
  // The length is given because the array holds zero bytes: taken as a C string it would be empty.
  page.append(pageObject, 16);
  w16::testing::WriteHostFile(cDrive() + "/DATA/PAGE.KWB", page);
  auto data = Entry<PROBE>(inbral_, "_ISIMPORTABLEDATA");
  auto pageProbe = Entry<PROBE>(inbral_, "_ISIMPORTABLEPAGE");
  // Each file is put to both probes, so a probe that said yes to every KWB file would fail.
  EXPECT_EQ(data("C:\\DATA\\RUN1.KWB"), 1);
  EXPECT_EQ(pageProbe("C:\\DATA\\RUN1.KWB"), 0);
  EXPECT_EQ(data("C:\\DATA\\PAGE.KWB"), 0);
  EXPECT_EQ(pageProbe("C:\\DATA\\PAGE.KWB"), 1);
  auto readPage = Entry<PAGEENTRY>(inbral_, "KWBREADGPFROMFILE");
  // The frame is a real window but not a page window, so the read stops with its own code.
  EXPECT_EQ(readPage(HINSTANCE(), frame_, frame_, "C:\\DATA\\PAGE.KWB", 0, nullptr, 0, 0, 0),
            KWBERR_BADHANDLE);
  auto importPage = Entry<DWIMPORTPAGEPROC>(inbral_, "_IMPORTPAGE");
  // The same code through the plug-in's entry, which passes it on unchanged and accepts a host of
  // 0.
  EXPECT_EQ(importPage(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\DATA\\PAGE.KWB", "C:\\P.INI", 4, 0),
            KWBERR_BADHANDLE);
}

TEST_F(InbralTest, OpenAndSaveThroughTheWorksheetFileLibrary) {
  HINSTANCE tabrio = LoadLibrary("TABRIO.DLL");
  // In 16-bit Windows a LoadLibrary result below 32 is an error code, not a module.
  ASSERT_GE(WORD(tabrio), 32);
  auto open = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(3)));
  auto save = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(4)));
  // KWB content under the .PXW name; the filter list in TELLURIX.INI leads that extension to
  // inbral.
  MakeFile("C:\\DATA\\RUN1.PXW", 20, 3);
  DataWorksheetFileRequest r = FileRequest(ws_, 1);
  // Two dialogs follow each other within open, the file choice and then INBRAL's portion; both
  // answers must be waiting before the call.
  ChooseInOpenDialog("C:\\DATA\\RUN1.PXW");
  OnDialog("Import KWB", [&](HWND d) { h.pressButton(d, IDOK); });
  EXPECT_EQ(open(&r), TABRIO_SUCCESS);
  h.runUntilIdle();
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(ws_), 2), 20);
  // 100 × 2 + 19, the last cell of the file.
  EXPECT_EQ(At(2, 19), 219);

  // Saved through OUTBRAL without the dialog, and read back equal.
  r.showDialog = 0;
  lstrcpy(r.fileName, "C:\\DATA\\BACK.PXW");
  lstrcpy(r.filterDll, "outbral.dll");
  r.worksheet = Sheet(ws_);
  // Last column and row are inclusive and 0-based: 2 and 19 cover the 3 columns of 20 rows.
  r.lastColumn = 2;
  r.lastRow = 19;
  EXPECT_EQ(save(&r), TABRIO_SUCCESS);
  h.runUntilIdle();
  // source_ still holds the cells RUN1.PXW was made from; left there, they could pass for cells
  // read back.
  DWCLEARWORKSHEET(Sheet(source_));
  // The library's own read, which brings up no portion dialog.
  auto read = Entry<READDW>(inbral_, "KWBREADDWFROMFILE");
  ASSERT_EQ(read(HINSTANCE(), frame_, source_, "C:\\DATA\\BACK.PXW", nullptr, 0, 0, 0), 0);
  for (WORD c = 0; c < 3; ++c) {
    std::vector<DWCell> a(20), b(20);
    DWGETN(Sheet(ws_), a.data(), c, 0, 20);
    DWGETN(Sheet(source_), b.data(), c, 0, 20);
    // Compares whole 16-byte cells, so a difference in anything a cell stores counts, not just in
    // its number.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), 20 * 16), 0) << c;
  }
  FreeLibrary(tabrio);
}

TEST_F(InbralTest, AFailedExportIsReportedAndNotTakenForSaved) {
  HDW s = Sheet(ws_);
  DWCell cell = Num(4);
  ASSERT_EQ(DWPUTN(s, &cell, 0, 0, 1), 0);
  auto exportData = Entry<DWEXPORTDATAPROC>(outbral_, "_EXPORTDATA");
  std::vector<std::string> seen;
  // This box is titled "Export Data", so AnswerBoxes, which waits for another caption, would not
  // catch it.
  h.whenIdle([] { return Caption(activeDialog()) == "Export Data"; },
             [&] {
               seen.push_back(h.messageBoxText());
               h.answerMessageBox(IDOK);
             });
  EXPECT_EQ(exportData(HINSTANCE(WORD(0x99)), frame_, ws_, s, 0, 0, 0, 0, "C:\\NOPE\\X.PXW", "KWB",
                       "C:\\PEXAL\\TELLURIX.INI", DWF_NOINTERACTION, DWF_HELPTOPIC),
            1);
  EXPECT_EQ(seen, std::vector<std::string>{"Error exporting spreadsheet file: C:\\NOPE\\X.PXW"});
  // The same cell to a folder that exists, to show that the refusal above came from the path.
  EXPECT_EQ(exportData(HINSTANCE(WORD(0x99)), frame_, ws_, s, 0, 0, 0, 0, "C:\\DATA\\OK.PXW", "KWB",
                       "C:\\PEXAL\\TELLURIX.INI", 0, DWF_HELPTOPIC),
            0);
  h.runUntilIdle();
  EXPECT_TRUE(fs::exists(cDrive() + "/DATA/OK.PXW"));
}

TEST_F(InbralTest, AWriteThatFailsKeepsTheOldTargetAndLeavesNoTemporary) {
  HDW s = Sheet(ws_);
  // 3000 cells, enough for the file to run into the cut at 2048 bytes.
  for (WORD c = 0; c < 10; ++c)
    for (WORD r = 0; r < 300; ++r) {
      DWCell cell = Num(100 * c + r);
      ASSERT_EQ(DWPUTN(s, &cell, c, r, 1), 0);
    }
  const std::string old = "the old worksheet\r\n";
  w16::testing::WriteHostFile(cDrive() + "/DATA/OLD.PXW", old);
  // Taken after OLD.PXW is in place, so an equal listing later means that no temporary was left
  // and the target did not vanish.
  const std::vector<std::string> before = DataListing();
  auto exportData = Entry<DWEXPORTDATAPROC>(outbral_, "_EXPORTDATA");
  // 0: refused and told; 2: refused with another box or none; 3: taken for written.
  int answer = WithWritesCutAt(2048, [&] {
    AnswerBox("Export Data");
    WORD r = exportData(HINSTANCE(WORD(0x99)), frame_, ws_, s, 0, 0, 0, 0, "C:\\DATA\\OLD.PXW",
                        "KWB", "C:\\PEXAL\\TELLURIX.INI", DWF_NOINTERACTION, DWF_HELPTOPIC);
    h.runUntilIdle();
    if (r == 0) return 3;
    return boxes_ == std::vector<std::string>{"Error exporting spreadsheet file: C:\\DATA\\OLD.PXW"} ? 0 : 2;
  });
  EXPECT_EQ(answer, 0);
  // The old target must be unchanged byte for byte, not merely present.
  EXPECT_EQ(w16::testing::ReadHostFile(cDrive() + "/DATA/OLD.PXW"), old);
  EXPECT_EQ(DataListing(), before);
}

}  // namespace

TEST_F(InbralTest, APageExportIsRefusedUnlessItsArgumentsNameAPageWindow) {
  auto exportPage = Entry<DWEXPORTPAGEPROC>(outbral_, "_EXPORTPAGE");
  const HINSTANCE host = HINSTANCE(WORD(0x99));
  std::vector<std::string> bad;
  // One box for each of the four calls below, which in turn lack the host, the owner, the page
  // window and the file name.
  AnswerBoxes(4, &bad);
  EXPECT_EQ(exportPage(HINSTANCE(), frame_, frame_, "C:\\DATA\\P.KWB", "KWB", "C:\\P.INI", 1, 0), 1);
  EXPECT_EQ(exportPage(host, HWND(), frame_, "C:\\DATA\\P.KWB", "KWB", "C:\\P.INI", 1, 0), 1);
  EXPECT_EQ(exportPage(host, frame_, HWND(), "C:\\DATA\\P.KWB", "KWB", "C:\\P.INI", 1, 0), 1);
  EXPECT_EQ(exportPage(host, frame_, frame_, "", "KWB", "C:\\P.INI", 1, 0), 1);
  EXPECT_EQ(bad, std::vector<std::string>(4, "BAD PARAMETER(S) PASSED TO _ExportData"));
  // A window that is not a page window: the write's own code, never 0.
  EXPECT_EQ(exportPage(host, frame_, frame_, "C:\\DATA\\P.KWB", "KWB", "C:\\P.INI", 1, 0),
            KWBERR_BADHANDLE);
  // Nothing may be left under the target name when the export fails.
  EXPECT_FALSE(fs::exists(cDrive() + "/DATA/P.KWB"));
}

TEST_F(InbralTest, TheExportCopyReleasesAPageWindowThatIsNotThere) {
  // Its reads send the release to the window they are given, 0 here,
  // which answers nothing: the worksheet read is as INBRAL's.
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  // OUTBRAL exports a read under the same name and with the same arguments as INBRAL's.
  auto readDW = Entry<READDW>(outbral_, "KWBREADDWFROMFILE");
  EXPECT_EQ(readDW(HINSTANCE(), frame_, source_, "C:\\DATA\\RUN1.KWB", nullptr, 0, 0, 0), 0);
  EXPECT_EQ(DWGETCOLUMNSIZE(Sheet(source_), 1), 10);
}

// The three bad calls lack the owner, the page window and the file. The host is 0 throughout,
// which this entry allows, so it is not what gets them refused.
TEST_F(InbralTest, APageImportChecksItsArgumentsAndLeavesThePluginFree) {
  MakeFile("C:\\DATA\\RUN1.KWB", 10, 2);
  auto importPage = Entry<DWIMPORTPAGEPROC>(inbral_, "_IMPORTPAGE");
  std::vector<std::string> bad;
  AnswerBoxes(3, &bad);
  EXPECT_EQ(importPage(HINSTANCE(), HWND(), frame_, ws_, 0, "C:\\DATA\\RUN1.KWB", "C:\\P.INI", 4, 0), 1);
  EXPECT_EQ(importPage(HINSTANCE(), frame_, HWND(), ws_, 0, "C:\\DATA\\RUN1.KWB", "C:\\P.INI", 4, 0), 1);
  EXPECT_EQ(importPage(HINSTANCE(), frame_, frame_, ws_, 0, nullptr, "C:\\P.INI", 4, 0), 1);
  h.runUntilIdle();
  // Each refusal shows its own box; three texts mean that none was silent.
  EXPECT_EQ(bad.size(), 3u);
  // The busy flag is taken for the call and given back: the next call
  // reaches the read again (33045: no page window here).
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(importPage(HINSTANCE(), frame_, frame_, ws_, 0, "C:\\DATA\\RUN1.KWB", "C:\\P.INI", 4, 0),
              KWBERR_BADHANDLE);
}
