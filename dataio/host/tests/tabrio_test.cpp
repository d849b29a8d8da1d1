// TABRIO driven as the program drives it: the filter tables of the profile
// file seen in the real Open and Save dialogs, the plug-in loaded and called
// with its arguments, its answers mapped, the range check of a save, the
// common dialogs' errors, the result texts and the profile path that does
// not fit.
#include <commdlg.h>
#include <dlgs.h>
#include <dwfilter.h>
#include <qz_testing.h>
#include <tabrin.h>
#include <tabrio.h>
#include <w16/dos.h>
#include <w16/testing.h>
#include <w16dos.h>
#include <w16/testing/common_dialogs.h>
#include <w16/testing/harness.h>
#include <w16/testing/memory_faults.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tabrio_internal.h"
#include "tplug.h"

namespace {

using w16::testing::activeDialog;

// These signatures must match the exports, calling convention included: Ordinal casts whatever
// address it gets, so a mismatch shows only when the call goes wrong.
typedef WORD(WINAPI* FILEPROC)(LPDATAWORKSHEETFILEREQUEST);
typedef LPSTR(WINAPI* MESSAGEPROC)(WORD);
typedef DWORD(WINAPI* VERSIONPROC)(LPSTR, WORD FAR*);

std::string Caption(HWND w) {
  char text[300] = "";
  if (w) GetWindowText(w, text, sizeof text);
  return text;
}

// Tells the file dialogs from message boxes by the two titles RunFileDialog sets. A changed title
// there would leave the file dialog steps waiting, and AnswerBox would take the dialog for a box.
bool FileDialogUp() {
  const std::string c = Caption(activeDialog());
  return c == "Open Data Worksheet" || c == "Save Data Worksheet";
}

// Reads the descriptions from the dialog's file-type combo box, in slot order. The patterns do not
// appear here, so a test of this list says nothing about them.
std::vector<std::string> Types(HWND dlg) {
  std::vector<std::string> types;
  const int n = int(SendDlgItemMessage(dlg, cmb1, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[300] = "";
    SendDlgItemMessage(dlg, cmb1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    types.push_back(text);
  }
  return types;
}

// Sets up a worksheet window, a profile with two filters of each kind and a request pointing at
// both, then drives the library through its exports. The dialogs are modal, so a test queues its
// steps first and calls Open or Save after that; the steps run while the call is still inside the
// library.
class TabrioTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    const char* bin = std::getenv("PEXAL_MODULE_PATH");
    const std::string path = std::string(bin ? bin : "") + ":" + TABRIO_TEST_MODULES;
    setenv("PEXAL_MODULE_PATH", path.c_str(), 1);
    qz::testing::ResetModuleState();
    std::filesystem::create_directories(cDrive() + "/PEXAL");
    std::filesystem::create_directories(cDrive() + "/DATA");
    w16::testing::WriteHostFile(cDrive() + "/DATA/RUN1.PXW", "data");

    tabrin_ = LoadLibrary("TABRIN.DLL");
    // A handle below 32 is the load's error number, so a plain test against null would let a
    // failed load pass.
    ASSERT_GE(WORD(tabrin_), 32);
    ASSERT_TRUE(INITDATAWS(HINSTANCE()));
    frame_ = CreateWindow("STATIC", "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
    ws_ = OPENDATAWSWINDOWEXTRA(HWND(), "Data", 0, 0, 400, 300, frame_, 0);
    ASSERT_TRUE(ws_);
    hdw_ = HDW(SendMessage(ws_, DWM_DATAWS, DWM_MATRIXHANDLE, 0));
    ASSERT_TRUE(hdw_);

    // Held for the whole test. The library loads and frees the same module around each operation;
    // without this second hold the record would go with the module, and rec_ would point at
    // nothing.
    plug_ = LoadLibrary("TPLUG.DLL");
    ASSERT_GE(WORD(plug_), 32);
    rec_ = reinterpret_cast<TPLUGRECORDPROC>(GetProcAddress(plug_, "TPLUGRECORD"))();
    // Loaded anew for the test, which runs LibMain and so sets both first-dialog flags again.
    tabrio_ = LoadLibrary("TABRIO.DLL");
    ASSERT_GE(WORD(tabrio_), 32);
    open_ = Ordinal<FILEPROC>(TABRIO_ORD_OPENDATAWORKSHEETFILE);
    save_ = Ordinal<FILEPROC>(TABRIO_ORD_SAVEDATAWORKSHEETFILE);
    message_ = Ordinal<MESSAGEPROC>(TABRIO_ORD_TABRIOERRORMESSAGE);

    WriteProfile({"Worksheet=tplug,*.PXW", "Other=tplug.dll,*.TXT"},
                 {"Worksheet=tplug,KWB,*.PXW", "Tab Text=tplug.dll,TAB,*.TAB"});
    // The library joins these two with a backslash into C:\PEXAL\TESTPROF.INI, the file
    // WriteProfile writes. The request holds bare pointers, so a text put here must outlive the
    // call.
    req_.startupDir = "C:\\PEXAL";
    req_.profileName = "TESTPROF.INI";
    req_.owner = frame_;
    req_.reportErrors = 1;
    req_.worksheetWindow = ws_;
    req_.worksheet = hdw_;
    h.runUntilIdle();
  }
  // Runs even when an ASSERT ended SetUp early, hence the check of each handle: one that was not
  // reached is still zero and fails the test against 32.
  void TearDown() override {
    if (WORD(tabrio_) >= 32) FreeLibrary(tabrio_);
    if (WORD(plug_) >= 32) FreeLibrary(plug_);
    if (IsWindow(frame_)) DestroyWindow(frame_);
    h.runUntilIdle();
    // Repeated until it answers zero, and before TABRIN.DLL itself is freed below.
    while (SHUTDOWNDATAWS(HINSTANCE())) {
    }
    if (WORD(tabrin_) >= 32) FreeLibrary(tabrin_);
    KernelTest::TearDown();
  }

  template <class F>
  F Ordinal(WORD ordinal) {
    // MAKEINTRESOURCE puts the number where the name pointer would be, so the export is looked up
    // by its ordinal and not by its name.
    return reinterpret_cast<F>(GetProcAddress(tabrio_, MAKEINTRESOURCE(ordinal)));
  }

  // Replaces the whole profile file. The section names must match those in filters.cpp, and the
  // order of the lines becomes the order of the slots and of the types in the dialog.
  void WriteProfile(const std::vector<std::string>& imports,
                    const std::vector<std::string>& exports) {
    std::string text = "[Quorel DW Import Filters]\r\n";
    for (const auto& l : imports) text += l + "\r\n";
    text += "[Quorel DW Export Filters]\r\n";
    for (const auto& l : exports) text += l + "\r\n";
    w16::testing::WriteHostFile(cDrive() + "/PEXAL/TESTPROF.INI", text);
  }

  // Puts one number into the worksheet, so that a clearing shows.
  void PutCell(WORD column, WORD row) {
    DWCell cell;
    QZREAL value = QZRealFromLongDouble(7);
    DWBUILDNUMERIC(&cell, &value);
    ASSERT_EQ(DWPUTN(hdw_, &cell, column, row, 1), 0);
  }
  // Last used column in the low word, last used row in the high word, both counted from 0. A cell
  // at 0,0 would give the same 0 as a cleared worksheet, which is why the tests put theirs at 3,4.
  DWORD Used() { return DWORD(SendMessage(ws_, DWM_DATAWS, DWM_MAXUSEDCOLROW, 0)); }

  // The next file dialog: the step reads what it shows, then acts.
  void OnFileDialog(std::function<void(HWND)> act) {
    // The dialog is looked up when the step runs, since it does not exist yet when the step is
    // queued.
    h.whenIdle(&FileDialogUp, [act] { act(activeDialog()); });
  }
  // The type counts from 1, like the dialog's filter index: 2 picks the second line, which the
  // library turns into slot 1.
  void ChooseFile(const std::string& path, int type = 0) {
    OnFileDialog([this, path, type](HWND d) {
      // Read before the choice, which closes the dialog and takes its list with it.
      types_ = Types(d);
      w16::testing::chooseFile(path, type);
    });
  }
  void CancelFileDialog() {
    OnFileDialog([this](HWND d) {
      types_ = Types(d);
      char dir[300] = "";
      // The dialog shows its current directory in this control, which tells where it started.
      GetDlgItemText(d, stc1, dir, sizeof dir);
      dirs_.push_back(dir);
      w16::testing::cancelDialog();
    });
  }
  // The next message box, noted as "caption|text" and answered with OK.
  void AnswerBox() {
    // Takes whatever active dialog is not a file dialog for the box, so a step queued for a box
    // does not fire on a file dialog that comes first.
    h.whenIdle([] { return activeDialog() && !FileDialogUp(); },
               [this] {
                 boxes_.push_back(Caption(h.activeDialog()) + "|" + h.messageBoxText());
                 h.answerMessageBox(IDOK);
               });
  }

  WORD Open() {
    WORD r = open_(&req_);
    // Lets the messages left over from the call run out before the test looks at the outcome.
    h.runUntilIdle();
    return r;
  }
  WORD Save() {
    WORD r = save_(&req_);
    h.runUntilIdle();
    return r;
  }
  // Prepares a call without a dialog, where the file and the plug-in come from the request itself.
  // The name does not pass through ParseFilterEntry, so no extension is added to it; for a bare
  // "tplug" the module loader supplies its default .DLL.
  void Direct(const char* file, const char* dll) {
    req_.showDialog = 0;
    lstrcpy(req_.fileName, file);
    lstrcpy(req_.filterDll, dll);
  }

  w16::testing::Harness h;
  HINSTANCE tabrin_{}, plug_{}, tabrio_{};
  HWND frame_{}, ws_{};
  HDW hdw_{};
  // Points into the data of plug_ and is valid only as long as that module is loaded.
  TPlugRecord* rec_{};
  FILEPROC open_{}, save_{};
  MESSAGEPROC message_{};
  DataWorksheetFileRequest req_{};
  // The types are replaced by each dialog, while directories and boxes pile up; a test with
  // several cases clears the boxes between them.
  std::vector<std::string> types_, dirs_, boxes_;
};

TEST_F(TabrioTest, ExportsTheirOrdinalsAndTheVersion) {
  const char* names[] = {"IDENTIFYDLLVERSION", "OPENDATAWORKSHEETFILE", "SAVEDATAWORKSHEETFILE",
                         "TABRIOERRORMESSAGE", "COMPILEOPENFILTERINFO", "COMPILESAVEFILTERINFO"};
  // Ordinal 2 belongs to the first name, so ordinal 7 reads names[5], the last one.
  for (WORD ord = 2; ord <= 7; ++ord)
    EXPECT_EQ(Ordinal<FARPROC>(ord), GetProcAddress(tabrio_, names[ord - 2])) << names[ord - 2];
  char text[80] = "";
  WORD length = sizeof text;
  DWORD version = Ordinal<VERSIONPROC>(TABRIO_ORD_IDENTIFYDLLVERSION)(text, &length);
  // Both words are 2, the two parts of the 2.02 in the text.
  EXPECT_EQ(version, MAKELONG(2, 2));
  const std::string described = text;
  // Compares the first 16 characters and, below, the last 10, leaving what stands between them
  // open.
  EXPECT_EQ(described.substr(0, 16), "DLL version 2.02") << described;
  EXPECT_EQ(described.substr(described.size() - 10), "(American)") << described;
}

TEST_F(TabrioTest, OpenListsTheImportFiltersAndHandsTheChosenPluginItsArguments) {
  // Makes the used extent nonzero, so that the 0 the plug-in reports at the end proves the
  // clearing.
  PutCell(3, 4);
  rec_->answer = 0;
  ChooseFile("C:\\DATA\\RUN1.PXW", 2);
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_SUCCESS);
  EXPECT_EQ(types_, (std::vector<std::string>{"Worksheet", "Other"}));
  // The second type's plug-in name, which has its dot, as it stands.
  EXPECT_STREQ(req_.filterDll, "tplug.dll");
  ASSERT_EQ(rec_->calls, 1);
  const TPlugCall& c = rec_->last;
  EXPECT_EQ(c.entry, "_ImportData");
  EXPECT_EQ(c.host, tabrio_);
  EXPECT_EQ(c.owner, frame_);
  EXPECT_EQ(c.worksheetWindow, ws_);
  EXPECT_EQ(c.column, 0);
  EXPECT_EQ(c.row, 0);
  // The dialog hands the path back in lower case, while the profile path stays as the library
  // joined it.
  EXPECT_EQ(c.file, "c:\\data\\run1.pxw");
  EXPECT_EQ(c.profile, "C:\\PEXAL\\TESTPROF.INI");
  EXPECT_EQ(c.flags, 0u);
  EXPECT_EQ(c.helpTopic, DWORD(-2));
  // The spin control is there for the plug-in's dialog, and only then.
  EXPECT_TRUE(c.spinLoaded);
  EXPECT_TRUE(c.spinClass);
  EXPECT_EQ(GetModuleHandle("MUSCROLL"), HINSTANCE());
  // The worksheet was cleared before the plug-in ran.
  EXPECT_EQ(c.usedExtent, 0u);
}

TEST_F(TabrioTest, ANameWithoutADotGetsTheExtension) {
  ChooseFile("C:\\DATA\\RUN1.PXW", 1);
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_SUCCESS);
  // The first type's value is "tplug,*.PXW": no dot in the name, so the four characters of ".DLL"
  // are added and the request gets nine.
  EXPECT_STREQ(req_.filterDll, "tplug.DLL");
  EXPECT_EQ(rec_->calls, 1);
}

TEST_F(TabrioTest, SaveListsTheExportFiltersAndHandsTheTypeAndRange) {
  PutCell(3, 4);
  ChooseFile("C:\\DATA\\NEW.TAB", 2);
  req_.showDialog = 1;
  // The range ends exactly at the used cell 3,4, so the check against the used area leaves all
  // four numbers as they are.
  req_.firstColumn = 1;
  req_.firstRow = 2;
  req_.lastColumn = 3;
  req_.lastRow = 4;
  EXPECT_EQ(Save(), TABRIO_SUCCESS);
  EXPECT_EQ(types_, (std::vector<std::string>{"Worksheet", "Tab Text"}));
  EXPECT_STREQ(req_.filterDll, "tplug.dll");
  ASSERT_EQ(rec_->calls, 1);
  const TPlugCall& c = rec_->last;
  EXPECT_EQ(c.entry, "_ExportData");
  EXPECT_EQ(c.host, tabrio_);
  EXPECT_EQ(c.worksheet, hdw_);
  // Comes from slot 1 of the filter table; the request's own exportType is empty here and is
  // overridden by the chosen slot.
  EXPECT_EQ(c.type, "TAB");
  EXPECT_EQ(c.file, "c:\\data\\new.tab");
  EXPECT_EQ(c.profile, "C:\\PEXAL\\TESTPROF.INI");
  EXPECT_EQ((std::vector<int>{c.firstColumn, c.firstRow, c.lastColumn, c.lastRow}),
            (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c.flags, 0u);
  EXPECT_EQ(c.helpTopic, DWORD(-2));
  EXPECT_FALSE(c.spinLoaded);
  // A save leaves the worksheet as it is.
  EXPECT_EQ(Used(), MAKELONG(3, 4));
}

TEST_F(TabrioTest, APluginIsFoundByAnAbsolutePathOrBesideTheProgramButNeverInTheCurrentFolder) {
  const std::string folder = *w16::dos::FromHost(TABRIO_TEST_MODULES);
  const std::string parent = folder.substr(0, folder.rfind('\\'));
  // The last folder of the module path plus the file name, so that it resolves from the parent
  // folder and has a separator, which makes it a relative path for the library.
  const std::string relative = folder.substr(folder.rfind('\\') + 1) + "\\tplug.dll";
  // Holds a drive and a backslash, so it counts as absolute and goes to the loader as it stands.
  Direct("C:\\DATA\\RUN1.PXW", (folder + "\\tplug.dll").c_str());
  EXPECT_EQ(Open(), TABRIO_SUCCESS);
  EXPECT_EQ(rec_->calls, 1);
  // The current folder would resolve the relative name: it is not looked in.
  ASSERT_EQ(_chdrive(parent[0] - 'A' + 1), 0);
  ASSERT_EQ(_chdir(parent.c_str()), 0);
  AnswerBox();
  Direct("C:\\DATA\\RUN1.PXW", relative.c_str());
  // Both attempts find nothing: the name is not tried as it stands because it is relative, and
  // C:\PEXAL has no such folder beneath it.
  EXPECT_EQ(Open(), TABRIO_NODLL);
  EXPECT_EQ(rec_->calls, 1);
  // The start-up directory is.
  req_.startupDir = parent.c_str();
  Direct("C:\\DATA\\RUN1.PXW", relative.c_str());
  // Parent folder, backslash and relative name join to the same file the first call loaded. The
  // profile path moves along with the start-up directory, but a direct call takes its plug-in from
  // the request and not from the filter table.
  EXPECT_EQ(Open(), TABRIO_SUCCESS);
  EXPECT_EQ(rec_->calls, 2);
  // Back to drive C, as _chdrive counts A as 1.
  _chdrive(3);
}

TEST_F(TabrioTest, FilterLinesAreTakenApartOrRefused) {
  const std::string forty(40, 'D');
  struct Case {
    const char* name;
    std::vector<std::string> imports;
    std::vector<std::string> types;  // shown in the Open dialog
    std::string box;                 // empty: none
  };
  // 253 + 4 = 257 characters, while the 257 bytes of the field leave room for 256 and the
  // terminating zero. The last case drops one character: 252 + 4 = 256 just fits.
  const std::string longName(253, 'p');  // with ".DLL", one more than the request holds
  const Case cases[] = {
      {"a value without a comma is the plug-in alone", {"Bare=tplug", "Next=tplug,*.X"},
       {"Bare", "Next"}, ""},
      {"a long description is shown whole", {forty + "=tplug,*.PXW"}, {forty}, ""},
      {"an ampersand is kept", {"Data & More=tplug,*.PXW"}, {"Data & More"}, ""},
      {"an empty value ends the walk", {"First=tplug", "Empty=", "Later=tplug"}, {"First"},
       "Error|A filter description line in the .ini file, 'Empty' is invalid."},
      {"an over-long plug-in name ends the walk", {"First=tplug", "Long=" + longName + ",*.X"},
       {"First"}, "Error|A filter description line in the .ini file, 'Long' is invalid."},
      {"a name that fits with its extension is kept", {"Fits=" + longName.substr(1) + ",*.X"},
       {"Fits"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteProfile(c.imports, {});
    types_.clear();
    boxes_.clear();
    // Queued before the dialog step because the filters are listed, and a bad line reported,
    // before the dialog opens.
    if (!c.box.empty()) AnswerBox();
    CancelFileDialog();
    req_.showDialog = 1;
    // A refused line does not fail the operation: the dialog still opens over the slots listed
    // before it, and the result is that of the cancel.
    EXPECT_EQ(Open(), TABRIO_CANCELLED);
    EXPECT_EQ(types_, c.types);
    EXPECT_EQ(boxes_, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  }
}

TEST_F(TabrioTest, AnExportLineLackingACommaEndsTheWalkKeepingEarlierSlots) {
  // The second value has one comma where an export needs two, so it is refused. The third is valid
  // but not reached, since the walk stops at the first failure.
  WriteProfile({}, {"Good=tplug,KWB,*.PXW", "NoType=tplug,*.TAB", "Later=tplug,TXT,*.TXT"});
  AnswerBox();
  CancelFileDialog();
  req_.showDialog = 1;
  EXPECT_EQ(Save(), TABRIO_CANCELLED);
  EXPECT_EQ(types_, (std::vector<std::string>{"Good"}));
  EXPECT_EQ(boxes_, (std::vector<std::string>{
                        "Error|A filter description line in the .ini file, 'NoType' is invalid."}));
}

TEST_F(TabrioTest, TwentyFiltersAreListedAndAFurtherKeyEndsTheWalkQuietly) {
  std::vector<std::string> lines, expected;
  for (int i = 1; i <= 21; ++i) {
    lines.push_back("Type " + std::to_string(i) + "=tplug,*.T" + std::to_string(i));
    if (i <= 20) expected.push_back("Type " + std::to_string(i));
  }
  WriteProfile(lines, {});
  CancelFileDialog();
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_CANCELLED);
  EXPECT_EQ(types_, expected);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(TabrioTest, ACancelledDialogLeavesTheWorksheetAndLoadsNothing) {
  PutCell(3, 4);
  CancelFileDialog();
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_CANCELLED);
  EXPECT_EQ(rec_->calls, 0);
  // The cancel returns before the plug-in is loaded and before the worksheet is cleared.
  EXPECT_EQ(Used(), MAKELONG(3, 4));
}

TEST_F(TabrioTest, AMissingPluginGives24WithTheBoxOnlyWhenAsked) {
  PutCell(3, 4);
  // With 0 no box may come, so no answer is queued and the list of boxes has to stay empty.
  for (WORD report : {1, 0}) {
    SCOPED_TRACE(report);
    boxes_.clear();
    Direct("C:\\DATA\\RUN1.PXW", "nothere");
    req_.reportErrors = report;
    if (report) AnswerBox();
    EXPECT_EQ(Open(), TABRIO_NODLL);
    EXPECT_EQ(boxes_.size(), report ? 1u : 0u);
    if (report) {
      EXPECT_EQ(boxes_[0], "Error|A DLL file necessary for the loading or saving of this data "
                           "worksheet file cannot be found.");
    }
    // The load is tried before the clearing, so a missing plug-in costs the user no data.
    EXPECT_EQ(Used(), MAKELONG(3, 4));
  }
}

TEST_F(TabrioTest, AModuleWithoutTheEntryPointCannotPerformTheOperation) {
  PutCell(3, 4);
  Direct("C:\\DATA\\RUN1.PXW", "tnoentry");
  // The entry point is looked up only after the clearing; when it is absent the result stays at
  // DWF_REFUSED, which the import mapping turns into 26.
  EXPECT_EQ(Open(), TABRIO_FAILED);
  // The worksheet had been cleared for the import.
  EXPECT_EQ(Used(), 0u);
  Direct("C:\\DATA\\RUN1.PXW", "tnoentry");
  // The range is still 0,0 to 0,0, a single cell, so the emptied worksheet is not asked for its
  // extent and the call gets as far as the absent entry point. A save turns every answer but
  // DWF_OK into 3.
  EXPECT_EQ(Save(), TABRIO_CORRUPTED);
}

TEST_F(TabrioTest, ImportAnswersMapToResultIds) {
  struct Case {
    WORD answer, result;
  };
  // Pairs of plug-in answer and expected id, given as plain numbers so that a changed constant in
  // a header would fail here. Answers without a case of their own, such as 2 or 0xFFFF, come out
  // as 26.
  const Case cases[] = {{0, 0},       {1, 26},      {0x8801, 3},  {0x8802, 3},  {0x8803, 5},
                        {0x8804, 3},  {0x8805, 26}, {0x8806, 26}, {0x8807, 26}, {0x8808, 12},
                        {0x0801, 12}, {0x8809, 26}, {0xFFFF, 26}, {2, 26}};
  for (const Case& c : cases) {
    // Put back for each case, as the import before it has cleared the worksheet.
    PutCell(3, 4);
    rec_->answer = c.answer;
    Direct("C:\\DATA\\RUN1.PXW", "tplug");
    EXPECT_EQ(Open(), c.result) << std::hex << c.answer;
    // Cleared even when the plug-in fails.
    EXPECT_EQ(Used(), 0u) << std::hex << c.answer;
  }
  // A save does not tell its failures apart: 0x8808 and 0x0801, which an import reports as 12,
  // give 3 here like any other.
  for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{0x8808, 3}, Case{0x0801, 3}}) {
    rec_->answer = c.answer;
    Direct("C:\\DATA\\OUT.PXW", "tplug");
    EXPECT_EQ(Save(), c.result) << std::hex << c.answer;
  }
}

TEST_F(TabrioTest, SaveRangeIsCheckedAgainstTheUsedArea) {
  PutCell(3, 4);  // used: columns 0-3, rows 0-4
  struct Case {
    const char* name;
    WORD firstColumn, firstRow, lastColumn, lastRow;
    WORD result;
    int calls;
    std::vector<int> passed;
  };
  // The range is cut or refused by comparing with column 3 and row 4: a last cell of 9,65535
  // becomes 3,4, and a first column of 4 gives 26 without a call. First and last being the same
  // cell skips the comparison, so 9,9 goes through. Column 0x8000 is 32768 and lies beyond; read
  // as signed it would be negative and slip past.
  const Case cases[] = {
      {"inside", 0, 0, 3, 4, 0, 1, {0, 0, 3, 4}},
      {"the last cut to the used area", 1, 1, 9, 65535, 0, 1, {1, 1, 3, 4}},
      {"one cell passes unchanged", 9, 9, 9, 9, 0, 1, {9, 9, 9, 9}},
      {"first column beyond", 4, 0, 6, 4, 26, 0, {}},
      {"first row beyond", 0, 5, 3, 6, 26, 0, {}},
      {"compared unsigned", 0x8000, 0, 0x8001, 4, 26, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec_->calls = 0;
    Direct("C:\\DATA\\OUT.PXW", "tplug");
    req_.firstColumn = c.firstColumn;
    req_.firstRow = c.firstRow;
    req_.lastColumn = c.lastColumn;
    req_.lastRow = c.lastRow;
    EXPECT_EQ(Save(), c.result);
    EXPECT_EQ(rec_->calls, c.calls);
    // Without a call the record still holds the arguments of an earlier case, so they are compared
    // only when one was made.
    if (c.calls) {
      const TPlugCall& p = rec_->last;
      EXPECT_EQ((std::vector<int>{p.firstColumn, p.firstRow, p.lastColumn, p.lastRow}), c.passed);
    }
  }
}

TEST_F(TabrioTest, OnlyTheFirstDialogOfEachKindStartsInTheStartupDirectory) {
  // One step for each of the three dialogs below; each step handles a single dialog.
  CancelFileDialog();
  CancelFileDialog();
  CancelFileDialog();
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_CANCELLED);
  EXPECT_EQ(Open(), TABRIO_CANCELLED);
  EXPECT_EQ(Save(), TABRIO_CANCELLED);
  ASSERT_EQ(dirs_.size(), 3u);
  EXPECT_EQ(dirs_[0], "c:\\pexal");
  // The second Open passes no initial directory. The first Save after it does again, because each
  // kind keeps its own flag.
  EXPECT_NE(dirs_[1], "c:\\pexal");
  EXPECT_EQ(dirs_[2], "c:\\pexal");
}

TEST_F(TabrioTest, ATooLongPathFromTheDialogIsAnInternalError) {
  // 258 characters, of a file that exists.
  const std::string name = std::string(246, 'N') + ".PXW";
  // The file has to exist, or the dialog would turn the name down itself under OFN_FILEMUSTEXIST
  // and not come to the buffer error.
  w16::testing::WriteHostFile(cDrive() + "/DATA/" + name, "data");
  // 8 characters of folder and 250 of name make 258, more than the 255 that fit in the 256 bytes
  // given to the dialog with their zero.
  const std::string path = "C:\\DATA\\" + name;
  ChooseFile(path, 1);
  // Queued after the choice, as this box appears once the dialog has closed.
  AnswerBox();
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_COMMDLGERROR);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Internal Error|Common dialog extended error 3003 "
                                              "encountered"}));
  EXPECT_EQ(rec_->calls, 0);
}

TEST_F(TabrioTest, ADialogWithoutMemoryGivesOutOfMemory) {
  req_.showDialog = 1;
  w16::testing::MemoryFaults faults;
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  // Called directly and not through Open, which would run the message loop while allocations still
  // fail. No dialog step is queued, since the dialog does not come up.
  WORD r = open_(&req_);
  faults.Clear();
  EXPECT_EQ(r, TABRIO_NOMEMORY);
  EXPECT_EQ(rec_->calls, 0);
}

TEST_F(TabrioTest, ExtendedErrorsMapToResultIds) {
  struct Case {
    DWORD code;
    WORD result;
    const char* box;  // nullptr: none
  };
  // Chosen around the edges of the defined ranges: 11 and 0x100B are the last of theirs, 12 and
  // 0x100C the first past them and so "Unknown". Code 0 is a plain cancel, and the four codes that
  // give 5 show no box.
  const Case cases[] = {
      {0, 12, nullptr},
      {2, 5, nullptr},
      {9, 5, nullptr},
      {10, 5, nullptr},
      {0x3001, 5, nullptr},
      {1, 16, "Common dialog extended error 1 encountered"},
      {3, 16, "Common dialog extended error 3 encountered"},
      {11, 16, "Common dialog extended error B encountered"},
      {0x100B, 16, "Common dialog extended error 100B encountered"},
      {0x2001, 16, "Common dialog extended error 2001 encountered"},
      {0x3003, 16, "Common dialog extended error 3003 encountered"},
      {0x5000, 16, "Common dialog extended error 5000 encountered"},
      {12, 16, "Unknown common dialog extended error C encountered"},
      {0x100C, 16, "Unknown common dialog extended error 100C encountered"},
      {0xFFFF, 16, "Unknown common dialog extended error FFFF encountered"},
  };
  for (const Case& c : cases) {
    // Empties the list of recorded boxes, so that the count below covers this case alone.
    qz::testing::ResetModuleState();
    EXPECT_EQ(tabrio::CommonDialogResult(c.code, frame_), c.result) << std::hex << c.code;
    const auto& boxes = qz::testing::BoxCalls();
    if (!c.box) {
      EXPECT_TRUE(boxes.empty()) << std::hex << c.code;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << std::hex << c.code;
    EXPECT_EQ(boxes[0].caption, "Internal Error");
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].style, UINT(MB_OK | MB_ICONEXCLAMATION));
  }
}

TEST_F(TabrioTest, ErrorMessagesForEveryIdAndOutsideTheTable) {
  // Indexed by result id. Entry 15 has no text of its own and repeats that of 11. Entries 22, 23
  // and 25 keep their "%s", because this export loads the text without filling it in.
  const char* texts[] = {
      "Operation Successful",
      "Invalid data worksheet file or incorrect data worksheet file version.",
      "Disk error encountered",
      "Data worksheet File corrupted or incorrect version",
      "File not found",
      "Out of memory",
      "File not opened for reading",
      "Seek error",
      "Read error",
      "Write error",
      "Memory error",
      "Invalid error code encountered",
      "Operation Cancelled",
      "Operation Cancelled",
      "You must select a file first",
      "Invalid error code encountered",
      "Internal error (Common dialog extended error)",
      "Improper format for image file information",
      "Invalid window handle supplied in data worksheet I/O",
      "One or more images files listed as part of that data worksheet were not found, or the "
      "loading process was canceled.",
      "Internal error: Structure size mismatch indicates inconsistent program/DLL versions.",
      "[Format Error in File]",
      "Error encountered while attempting to write to the .INI file '%s'",
      "Error encountered while attempting to read from the .INI file '%s'",
      "A DLL file necessary for the loading or saving of this data worksheet file cannot be found.",
      "A filter description line in the .ini file, '%s' is invalid.",
      "The operation could not be performed.",
  };
  // The returned pointer leads to one buffer the library reuses, so each text is compared before
  // the next call overwrites it.
  for (WORD id = 0; id <= 26; ++id) EXPECT_STREQ(message_(id), texts[id]) << id;
  EXPECT_STREQ(message_(27), "Invalid error code encountered");
  EXPECT_STREQ(message_(300), "Invalid error code encountered");
  EXPECT_STREQ(message_(0xFFFF), "Invalid error code encountered");
}

TEST_F(TabrioTest, AProfilePathThatDoesNotFitIsReportedAndNothingIsTouched) {
  PutCell(3, 4);
  const std::string dir = "C:\\" + std::string(250, 'D');
  // The limit is 259 characters. The request keeps only the pointer, so the string has to live
  // until the last call of this test.
  req_.startupDir = dir.c_str();  // with "\TESTPROF.INI", 266 characters
  AnswerBox();
  Direct("C:\\DATA\\RUN1.PXW", "tplug");
  EXPECT_EQ(Open(), TABRIO_FAILED);
  ASSERT_EQ(boxes_.size(), 1u);
  // 75 characters cover the caption, the message and the first six characters of the path; the
  // rest of the long path is not compared.
  EXPECT_EQ(boxes_[0].substr(0, 75),
            "Error|Error encountered while attempting to read from the .INI file 'C:\\DDD");
  EXPECT_EQ(rec_->calls, 0);
  EXPECT_EQ(Used(), MAKELONG(3, 4));
  // The save lists its filters anew and shows a box of its own, which needs its own answer.
  AnswerBox();
  Direct("C:\\DATA\\OUT.PXW", "tplug");
  EXPECT_EQ(Save(), TABRIO_FAILED);
  EXPECT_EQ(rec_->calls, 0);
}

TEST_F(TabrioTest, OpenDialogOverThreeTypesIsSavedAsAPicture) {
  WriteProfile({"Data Worksheet (*.PXW)=tplug,*.PXW;*.KWB", "ASCII Text=tplug,*.TXT;*.CSV",
                "DIF=tplug,*.DIF"},
               {});
  OnFileDialog([this](HWND d) {
    types_ = Types(d);
    // Lets the dialog finish painting before its picture is taken.
    h.runUntilIdle();
    // Checks that the picture could be written, not what it shows.
    EXPECT_TRUE(h.savePng(h.windowImage(d), std::string(TABRIO_SCREENSHOT_DIR) +
                                                "/open_data_worksheet.png"));
    w16::testing::cancelDialog();
  });
  req_.showDialog = 1;
  EXPECT_EQ(Open(), TABRIO_CANCELLED);
  // The semicolons stay inside their patterns, so five patterns still make three types.
  EXPECT_EQ(types_.size(), 3u);
}

}  // namespace
