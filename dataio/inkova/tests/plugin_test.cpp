// INKOVA as its host drives it: the portion dialog, the direct mode, bad
// arguments, one import at a time, the probes, the page entry that is not
// there yet, and the whole way through TABRIO's Open.
#include <rwfile.h>
#include <tabrio.h>
#include <w16/testing/common_dialogs.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace rwfixture;
using inkovatest::Caption;
using inkovatest::InkovaTest;
using inkovatest::Numbers;
using w16::testing::activeDialog;

// The two probes take a path and answer 1 or 0; they are fetched by name at run time, as the host
// would do.
typedef WORD(WINAPI* PROBE)(LPCSTR);
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);

// Helpers for the portion dialog. Fields 102 and 103 are the first and last row, 104 and 105 the
// first and last column, and 112 tells where the data will land.
class PluginTest : public InkovaTest {
 protected:
  std::string Field(HWND d, int id) {
    char text[64] = "";
    GetDlgItemText(d, id, text, sizeof text);
    return text;
  }
  // Acts as the spin control beside a field, whose id is the field's plus 4, so field 102 has spin
  // 106. In the 16-bit form of WM_VSCROLL the high word of lParam carries the control's handle.
  void Spin(HWND d, int field, WORD code) {
    SendMessage(d, WM_VSCROLL, code, MAKELONG(0, WORD(GetDlgItem(d, field + 4))));
  }
};

TEST_F(PluginTest, TheDialogOpensOnTheWholeFileAndShowsWhereItLands) {
  const std::string file = Write("RUN1.RWG", Numbers(6, 100));
  for (WORD mode : {1, 0}) {
    DWINSERTMODE(Sheet(), mode);
    std::vector<std::string> shown;
    BOOL checked = TRUE;
    // The handler is set up before Import, because Import returns only once the dialog has closed.
    // What it reads is kept in shown and checked afterwards.
    OnDialog("Import RWG", [&](HWND d) {
      shown = {Caption(d), Field(d, 102), Field(d, 103), Field(d, 104), Field(d, 105),
               Field(d, 112)};
      checked = IsDlgButtonChecked(d, 111);
      h.runUntilIdle();
      if (mode) {
        EXPECT_TRUE(h.savePng(h.windowImage(d),
                              std::string(INKOVA_SCREENSHOT_DIR) + "/fsimprwg.png"));
      }
      EXPECT_TRUE(GetModuleHandle("MUSCROLL"));
      h.pressButton(d, IDCANCEL);
    });
    EXPECT_EQ(Import(file), DWF_DIALOG_CANCELLED);
    const char* where = mode ? "Insert at Row 1 Column 1" : "Overwrite at Row 1 Column 1";
    EXPECT_EQ(shown, (std::vector<std::string>{"Import RWG - RUN1.RWG", "1", "end", "1", "end",
                                               where}));
    EXPECT_FALSE(checked);
    // The spin library is held for the call only.
    EXPECT_FALSE(GetModuleHandle("MUSCROLL"));
    EXPECT_TRUE(Empty(0, 0));
  }
}

TEST_F(PluginTest, ToFieldsReadTheEndWordLargeAndNegativeNumbersAsTheWholeRange) {
  const std::string file = Write("RUN1.RWG", Numbers(6, 100));
  for (const char* to : {"END", "5000", "-3", "eNd"}) {
    // Without clearing, the numbers of the round before would still be there and the check below
    // would pass even if nothing was imported.
    DWCLEARWORKSHEET(Sheet());
    OnDialog("Import RWG", [&](HWND d) {
      SetDlgItemText(d, 103, to);
      SetDlgItemText(d, 105, to);
      h.pressButton(d, IDOK);
    });
    EXPECT_EQ(Import(file), 0) << to;
    // Numbers(6, 100) holds column * 1000 + row, both from 0, so 5099 is the last cell and shows
    // that both ranges reached the end.
    EXPECT_EQ(At(5, 99), 5099) << to;
  }
}

TEST_F(PluginTest, SpinsKeepFromFieldsInsideTheFileAndShowTheEndWord) {
  // Three columns and four rows: the row field has to stop at 4 and the column field has to treat
  // 3 as the end.
  const std::string file = Write("RUN1.RWG", Numbers(3, 4));
  std::vector<std::string> seen;
  OnDialog("Import RWG", [&](HWND d) {
    Spin(d, 102, SB_LINEDOWN);
    seen.push_back(Field(d, 102));  // not below 1
    for (int i = 0; i < 5; ++i) Spin(d, 102, SB_LINEUP);
    seen.push_back(Field(d, 102));  // not above the count
    // The field starts at "end", which stands for 3, so one step down gives 2. The step back up
    // shows the word again and not the number.
    Spin(d, 105, SB_LINEDOWN);
    seen.push_back(Field(d, 105));
    Spin(d, 105, SB_LINEUP);
    seen.push_back(Field(d, 105));  // back at the count
    Spin(d, 104, SB_THUMBPOSITION);
    seen.push_back(Field(d, 104));  // other codes do nothing
    h.pressButton(d, IDCANCEL);
  });
  Import(file);
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "4", "2", "end", "1"}));
}

TEST_F(PluginTest, APortionWithHeadersLandsAtTheTarget) {
  const std::string file = Write("RUN1.RWG", Numbers(6, 100));
  // The fields count from 1 while the target given to Import counts from 0, so column 5 and row 7
  // read as "Row 8 Column 6".
  OnDialog("Import RWG", [&](HWND d) {
    EXPECT_EQ(Field(d, 112), "Overwrite at Row 8 Column 6");
    SetDlgItemText(d, 102, "3");
    SetDlgItemText(d, 103, "40");
    SetDlgItemText(d, 104, "2");
    SetDlgItemText(d, 105, "4");
    CheckDlgButton(d, 111, 1);
    h.pressButton(d, IDOK);
  });
  DWINSERTMODE(Sheet(), 0);
  EXPECT_EQ(Import(file, 0, 5, 7), 0);
  EXPECT_EQ(At(5, 7), 1002);
  // Rows 3 to 40 and columns 2 to 4 are 38 by 3 cells. The last one, row index 39 of column index
  // 3, lands at row 7 + 37 = 44 and column 5 + 2 = 7.
  EXPECT_EQ(At(7, 44), 3039);
  EXPECT_TRUE(Empty(5, 45));
  EXPECT_TRUE(Empty(8, 7));
  EXPECT_TRUE(Empty(4, 7));
  // The titles come from the file and keep the numbers of their source columns, so sheet column 5
  // is headed "Column 1".
  EXPECT_EQ(Title(5), "Column 1");
  EXPECT_EQ(Title(7), "Column 3");
}

// The worksheet was cleared before the plug-in runs: a file that gives
// nothing is reported, then the dialog ends as cancelled.
TEST_F(PluginTest, FilesThatGiveNothingAreReportedAndCancelTheDialog) {
  // The columns are still described but have no records, so this file has headers and no rows. The
  // next one claims five rows and has no columns; both must give the same message.
  File noRows = Numbers(2, 0);
  noRows.dw->list.clear();
  noRows.dw->records = 2;
  File noColumns = Numbers(0, 0);
  noColumns.dw->second = 5;
  File wrongSize = Numbers(2, 3);
  wrongSize.dw->itemSize = 9;
  struct Case {
    std::string file;
    std::string box;
  } cases[] = {
      {"C:\\DATA\\NONE.RWG", "Error reading RWG file: Unable to open file"},
      // A path longer than the dialog keeps is refused, never cut.
      {"C:\\DATA\\" + std::string(260, 'X') + ".RWG", "Error reading RWG file: Unable to open file"},
      {Write("EMPTY.RWG", noRows), "Error reading RWG file: There is no data to load"},
      {Write("NOCOLS.RWG", noColumns), "Error reading RWG file: There is no data to load"},
      {WriteBytes("TEXT.RWG", std::string(700, 'x')),
       std::string("Error reading RWG file: ") + RWErrorText(RWG_NOT_RWG)},
      {Write("SIZE.RWG", wrongSize),
       std::string("Error reading RWG file: ") + RWErrorText(RWG_NOT_RWG)},
  };
  for (const Case& c : cases) {
    boxes_.clear();
    // The answer has to be waiting before Import starts, because the message box holds up the call
    // until it is closed.
    AnswerBox();
    EXPECT_EQ(Import(c.file), DWF_DIALOG_CANCELLED) << c.file;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.file;
  }
}

TEST_F(PluginTest, TheDirectModeReadsEverythingWithHeadersAndReturnsErrorsUnshown) {
  const std::string file = Write("RUN1.RWG", Numbers(3, 20));
  // The last two arguments name column 4 and row 9, but the direct mode ignores them and fills
  // from the first cell.
  EXPECT_EQ(Import(file, 1, 4, 9), 0);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(2, 19), 2019);
  EXPECT_EQ(Title(2), "Column 2");
  EXPECT_FALSE(GetModuleHandle("MUSCROLL"));

  // A file the reader opens but whose records are damaged: returned as is.
  File cut = Numbers(3, 20);
  // Dropping this part and the minimum size leaves less behind the data, so the 30 bytes cut off
  // below damage the records and not mere filling.
  cut.sw.reset();
  cut.minimumSize = 0;
  Bytes b = cut.Build();
  b.resize(b.size() - 30);
  EXPECT_EQ(Import(WriteBytes("CUT.RWG", std::string(b.begin(), b.end())), 1), RWG_NOT_RWG);
  // One that does not open is reported first.
  AnswerBox();
  EXPECT_EQ(Import(WriteBytes("TEXT.RWG", std::string(700, 'x')), 1), RWG_NOT_RWG);
  // One box for the two failed imports: the damaged file, read first, was reported only through
  // its return code.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(PluginTest, BadArgumentsAndASecondImportAreRefused) {
  auto import = Entry<DWIMPORTDATAPROC>("_IMPORTDATA");
  auto page = Entry<DWIMPORTPAGEPROC>("_IMPORTPAGE");
  std::vector<std::string> bad;
  for (int i = 0; i < 4; ++i) AnswerBox("MSGBOX");
  // Any handle but zero will do for the host here. Each of the four calls below leaves out one
  // argument: instance, frame, file or settings file.
  const HINSTANCE host = HINSTANCE(WORD(0x99));
  EXPECT_EQ(import(HINSTANCE(), frame_, ws_, 0, 0, "C:\\A.RWG", "C:\\P.INI", 0, 0), 0x8801);
  EXPECT_EQ(import(host, HWND(), ws_, 0, 0, "C:\\A.RWG", "C:\\P.INI", 0, 0), 0x8801);
  EXPECT_EQ(import(host, frame_, ws_, 0, 0, "", "C:\\P.INI", 0, 0), 0x8801);
  EXPECT_EQ(import(host, frame_, ws_, 0, 0, "C:\\A.RWG", "", 0, 0), 0x8801);
  EXPECT_EQ(boxes_, std::vector<std::string>(4, "BAD PARAMETER(S) PASSED TO _ImportData"));

  // The page entry: a missing window, a missing file and a file without a
  // page section are each reported once, in words.
  const std::string data = Write("DATA.RWG", Numbers(2, 5));
  boxes_.clear();
  AnswerBox();
  EXPECT_EQ(page(host, frame_, HWND(), ws_, 0, data.c_str(), "C:\\P.INI", 0, 0), 0x8801);
  AnswerBox();
  EXPECT_EQ(page(host, frame_, frame_, HWND(), 0, data.c_str(), "C:\\P.INI", 0, 0), 0x8801);
  AnswerBox();
  EXPECT_EQ(page(host, frame_, frame_, ws_, 0, "C:\\DATA\\NONE.RWG", "C:\\P.INI", 0, 0), 0x8802);
  AnswerBox();
  EXPECT_EQ(page(host, frame_, frame_, ws_, 0, data.c_str(), "C:\\P.INI", 0, 0), RWG_CANT_DO);
  const std::string prefix = "Error reading RWG file: ";
  EXPECT_EQ(boxes_, (std::vector<std::string>{prefix + "Invalid parameter", prefix + "Invalid parameter",
                                              prefix + "Unable to open file",
                                              prefix + RWErrorText(RWG_CANT_DO)}));

  // While the dialog of an import is up, both entries are refused and the
  // refusal of one leaves the import's flag for the next.
  const std::string file = Write("RUN1.RWG", Numbers(2, 5));
  boxes_.clear();
  WORD second = 0, third = 0, pageAnswer = 0;
  // The calls are made from inside the dialog's handler, while the first import is still waiting
  // for its answer. Were the flag cleared by a refusal, the call after it would get through.
  OnDialog("Import RWG", [&](HWND d) {
    AnswerBox();
    pageAnswer = page(host, frame_, frame_, ws_, 0, file.c_str(), "C:\\P.INI", 0, 0);
    AnswerBox();
    second = import(host, frame_, ws_, 0, 0, file.c_str(), "C:\\PEXAL\\TELLURIX.INI", 0, 0);
    AnswerBox();
    // The direct mode shows no dialog of its own, yet it is refused as well, so the lock covers
    // both modes.
    third = import(host, frame_, ws_, 0, 0, file.c_str(), "C:\\PEXAL\\TELLURIX.INI", 1, 0);
    h.pressButton(d, IDOK);
  });
  EXPECT_EQ(Import(file), 0);
  EXPECT_EQ(pageAnswer, 0x8805);
  EXPECT_EQ(second, 0x8805);
  EXPECT_EQ(third, 0x8805);
  EXPECT_EQ(boxes_, std::vector<std::string>(
                        3, "Error reading RWG file: The import RWG file DLL is already in use"));
  // The first import still finishes with its data after three refusals: column 1, row 4 holds
  // 1004.
  EXPECT_EQ(At(1, 4), 1004);
  // And free again afterwards.
  EXPECT_EQ(Import(file, 1), 0);
}

TEST_F(PluginTest, ProbesAcceptRwFilesOnlyAndCloseThem) {
  const std::string rwg = Write("RUN1.RWG", Numbers(2, 5));
  const std::string rw5 = Write("RUN1.RW5", Numbers(2, 5, Order::Mac));
  const std::string readOnly = Write("LOCKED.RWG", Numbers(1, 1));
  // A file that may only be read must still be accepted, so a probe cannot ask for write access.
  fs::permissions(cDrive() + "/DATA/LOCKED.RWG", fs::perms::owner_read | fs::perms::group_read);
  const Bytes whole = Numbers(1, 1).Build();
  const std::string shortFile = WriteBytes("SHORT.RWG", std::string(whole.begin(), whole.begin() + 639));
  const std::string text = WriteBytes("TEXT.RWG", "a text file, not an RW file at all\r\n");
  struct Case {
    std::string file;
    WORD answer;
  } cases[] = {{rwg, 1}, {rw5, 1}, {readOnly, 1}, {"C:\\DATA\\NONE.RWG", 0},
               {shortFile, 0}, {text, 0}};
  // Both probes give the same answers. The page probe accepts a file with numbers only, although
  // the page entry refuses such a file with RWG_CANT_DO, so a 1 does not promise that a page is
  // inside.
  for (const char* name : {"_ISIMPORTABLEDATA", "_ISIMPORTABLEPAGE"}) {
    auto probe = Entry<PROBE>(name);
    for (const Case& c : cases) EXPECT_EQ(probe(c.file.c_str()), c.answer) << name << c.file;
  }
  // Closed after: the file can be removed and written again.
  OFSTRUCT of{};
  // OF_DELETE removes the file, so this must be the last use of it.
  EXPECT_NE(OpenFile(rwg.c_str(), &of, OF_DELETE), HFILE_ERROR);
}

TEST_F(PluginTest, OpenDataWorksheetThroughTheFileLibrary) {
  HINSTANCE tabrio = LoadLibrary("TABRIO.DLL");
  // In 16-bit Windows a failed load returns an error number below 32 instead of a handle.
  ASSERT_GE(WORD(tabrio), 32);
  auto open = reinterpret_cast<FILEPROC>(GetProcAddress(tabrio, MAKEINTRESOURCE(3)));
  const std::string file = Write("RUN1.RWG", Numbers(3, 20));
  File cut = Numbers(3, 20);
  // The wrong item size makes the plug-in report an error before its dialog, so this case waits
  // for a box and presses no button.
  cut.dw->itemSize = 9;
  const std::string bad = Write("BAD.RWG", cut);
  struct Case {
    std::string file;
    int button;
    WORD result;
    bool box;
  } cases[] = {{file, IDOK, TABRIO_SUCCESS, false},
               {file, IDCANCEL, 12, false},
               {bad, 0, 12, true}};
  // A cancelled dialog and an unreadable file both come back from the library as 12; only the box
  // tells them apart. The sheet is cleared for each case, so -1 shows that nothing was loaded.
  for (const Case& c : cases) {
    DWCLEARWORKSHEET(Sheet());
    DataWorksheetFileRequest r = FileRequest(ws_, 1);
    boxes_.clear();
    ChooseInOpenDialog(c.file);
    if (c.box)
      AnswerBox();
    else
      OnDialog("Import RWG", [this, c](HWND d) { h.pressButton(d, c.button); });
    EXPECT_EQ(open(&r), c.result) << c.file;
    h.runUntilIdle();
    EXPECT_EQ(boxes_.size(), c.box ? 1u : 0u);
    EXPECT_EQ(At(2, 19), c.result == TABRIO_SUCCESS ? 2019 : -1);
  }
  FreeLibrary(tabrio);
}

// A module folder with everything of the build's but the spin control.
class InkovaWithoutSpinTest : public w16::testing::KernelTest {};

// Links the built modules into a temporary folder, leaves out the spin control and runs an import
// from there. The import must end with a message that carries the number LoadLibrary returned,
// here 2, the code for a file that was not found.
TEST_F(InkovaWithoutSpinTest, AMissingSpinControlIsShownWithTheLoadsNumber) {
  w16::testing::TempDir folder;
  for (const auto& e : fs::directory_iterator(INKOVA_BIN_DIR)) {
    if (e.path().filename() == "muscroll.dll") continue;
    fs::create_symlink(e.path(), fs::path(folder.path()) / e.path().filename());
  }
  // The path has to be set before the first library is loaded, or the modules would come from
  // another folder that may hold the spin control.
  setenv("PEXAL_MODULE_PATH", folder.path().c_str(), 1);
  w16::testing::Harness h;
  HINSTANCE tabrin = LoadLibrary("TABRIN.DLL");
  HINSTANCE inkova = LoadLibrary("INKOVA.DLL");
  ASSERT_GE(WORD(inkova), 32);
  ASSERT_TRUE(INITDATAWS(HINSTANCE()));
  HWND frame = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(),
                            HMENU(), HINSTANCE(), nullptr);
  HWND ws = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 300, 200, frame, 0);
  std::string box;
  // Waits for the message box by its caption, keeps its text and closes it; without this the
  // import call below would not return.
  h.whenIdle([] { return Caption(activeDialog()) == "Importing RWG file"; },
             [&] {
               box = h.messageBoxText();
               h.answerMessageBox(IDOK);
             });
  auto import = reinterpret_cast<DWIMPORTDATAPROC>(GetProcAddress(inkova, "_IMPORTDATA"));
  // The test does not create A.RWG, yet the message is about the spin library, so that library is
  // loaded before the file is looked at.
  EXPECT_EQ(import(HINSTANCE(WORD(0x99)), frame, ws, 0, 0, "C:\\A.RWG", "C:\\P.INI", 0, 0), 0x888B);
  EXPECT_EQ(box, "Cannot load MUSCROLL.DLL [2]");
  DestroyWindow(frame);
  h.runUntilIdle();
  // Shutting down is repeated until it answers 0, and the libraries are freed only after that, the
  // plug-in first.
  while (SHUTDOWNDATAWS(HINSTANCE())) {
  }
  FreeLibrary(inkova);
  FreeLibrary(tabrin);
}

}  // namespace
