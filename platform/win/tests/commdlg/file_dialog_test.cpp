// The Open and Save As dialogs, driven as a user would: listings, patterns,
// folders, drives, double clicks, the checks and their boxes, the caller's
// buffers, hooks, and the current folder afterwards.
#include "commdlg_fixture.h"

#include "probe/cdlgprobe.h"

#include <cstring>

using namespace cdlgtest;
using w16::testing::activeDialog;
using w16::testing::cancelDialog;
using w16::testing::chooseFile;

namespace {

// Runs the Open and Save As calls over the fixture's tree and checks what they list, return and
// leave behind. Steps queued with h.whenIdle run inside the modal call in the order they were
// queued, note what they see in locals captured by reference, and the checks follow once the call
// has returned. One of the steps has to end the dialog, or the call keeps waiting; a call that is
// refused at once needs no step. The hooks and the owner's window procedure take no context
// argument, so they reach their logs through globals that are set before the call.
class FileDialogTest : public CommDlgTest {};

TEST_F(FileDialogTest, OpenListsTheFolderAndGivesTheChosenFile) {
  char file[256] = "";
  char title[8] = {};
  // Hiding the read-only box is asked for here and the help button is not, which is why both are
  // expected to be invisible.
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  std::vector<std::string> files, folders, types, drives;
  std::string folderText, name, caption;
  // Both start as the opposite of what is expected, so a step that never ran fails the test.
  bool readOnlyShown = true, helpShown = true;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    caption = Caption(dlg);
    files = ListItems(dlg, lst1);
    folders = ListItems(dlg, lst2);
    types = ComboItems(dlg, cmb1);
    drives = ComboItems(dlg, cmb2);
    folderText = Text(dlg, stc1);
    name = Text(dlg, edt1);
    readOnlyShown = IsWindowVisible(GetDlgItem(dlg, chx1));
    helpShown = IsWindowVisible(GetDlgItem(dlg, pshHelp));
    chooseFile("a.bmp");
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(caption, "Open");
  // The first filter takes *.BMP and *.TIF, so c.txt is left out, and A.BMP is listed in lower
  // case.
  EXPECT_EQ(files, (std::vector<std::string>{"a.bmp", "b.tif"}));
  EXPECT_EQ(folderText, Lower(Dos()));
  // The folder list runs from the drive's root down the open path and then to the subfolders, so
  // "other" and "sub" are its last two items. The size is asserted first because the lines below
  // index from both ends.
  ASSERT_GE(folders.size(), 3u);
  EXPECT_EQ(folders.back(), "sub");
  EXPECT_EQ(folders[folders.size() - 2], "other");
  // The first three characters of the DOS path are the root, such as "c:\".
  EXPECT_EQ(folders[0], Lower(Dos().substr(0, 3)));
  EXPECT_EQ(types, (std::vector<std::string>{"Images (*.bmp;*.tif)", "Text", "All Files (*.*)"}));
  EXPECT_NE(std::find(drives.begin(), drives.end(), "c:"), drives.end());
  EXPECT_EQ(name, "*.BMP;*.TIF");
  EXPECT_FALSE(readOnlyShown);
  EXPECT_FALSE(helpShown);

  std::string want = Lower(Dos("a.bmp"));
  EXPECT_EQ(std::string(file), want);
  // Offsets count from the start of the path. In "c:\work\a.bmp", 13 characters long, the name
  // begins at 13 - 5 = 8 and the extension, after its dot, at 13 - 3 = 10.
  EXPECT_EQ(ofn.nFileOffset, want.size() - 5);
  EXPECT_EQ(ofn.nFileExtension, want.size() - 3);
  EXPECT_STREQ(title, "a.bmp");
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  // The file's folder is current now.
  EXPECT_EQ(Lower(w16::dos::CurrentDirectory().value_or("")), Lower(Dos()));
}

TEST_F(FileDialogTest, PatternsFoldersAndTypesChangeTheListing) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY);
  std::vector<std::vector<std::string>> seen;
  std::vector<std::string> folderTexts;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    // Patterns and folders leave the dialog open, so one step can go through several of them and
    // read the list after each.
    chooseFile("*.TXT");  // a pattern refilters
    seen.push_back(ListItems(dlg, lst1));
    // The typed *.TXT stays in force in the new folder: sub also holds d.bmp, yet only e.txt is
    // listed.
    chooseFile("sub");  // a folder opens
    seen.push_back(ListItems(dlg, lst1));
    folderTexts.push_back(Text(dlg, stc1));
    // Picking the third type replaces the typed pattern but not the folder, so both files of sub
    // appear.
    chooseFile("", 3);  // all files
    seen.push_back(ListItems(dlg, lst1));
    // The path is taken from the folder the dialog shows, now sub, so ".." leads back to the
    // tree's top and on into other.
    chooseFile("..\\other\\*.bmp");  // a pattern in another folder
    seen.push_back(ListItems(dlg, lst1));
    folderTexts.push_back(Text(dlg, stc1));
    chooseFile("f.bmp", 0);
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"e.txt"}));
  EXPECT_EQ(seen[2], (std::vector<std::string>{"d.bmp", "e.txt"}));
  EXPECT_EQ(seen[3], (std::vector<std::string>{"f.bmp"}));
  EXPECT_EQ(folderTexts[0], Lower(Dos("sub")));
  EXPECT_EQ(folderTexts[1], Lower(Dos("other")));
  EXPECT_EQ(std::string(file), Lower(Dos("other\\f.bmp")));
  // The type picked from the list is reported; the pattern typed after it does not change the
  // index.
  EXPECT_EQ(ofn.nFilterIndex, 3u);
}

TEST_F(FileDialogTest, DoubleClicksOpenAFolderOrChooseTheFile) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  std::string folderText;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    auto folders = ListItems(dlg, lst2);
    auto at = std::find(folders.begin(), folders.end(), "sub") - folders.begin();
    // Setting the selection by message sends no notification, so the WM_COMMAND a real click would
    // cause is sent by hand, with the control's handle in the low word and the code in the high
    // word.
    SendDlgItemMessage(dlg, lst2, LB_SETCURSEL, WPARAM(at), 0);
    // Sent rather than posted, so the dialog has opened sub before the next lines read the folder
    // text and pick from the new list.
    SendMessage(dlg, WM_COMMAND, lst2, MAKELONG(WORD(GetDlgItem(dlg, lst2)), LBN_DBLCLK));
    folderText = Text(dlg, stc1);
    // With the images filter, sub lists d.bmp alone, at index 0.
    SendDlgItemMessage(dlg, lst1, LB_SETCURSEL, 0, 0);
    // The first click of a real double click changes the selection, so that notification goes
    // first.
    SendMessage(dlg, WM_COMMAND, lst1, MAKELONG(WORD(GetDlgItem(dlg, lst1)), LBN_SELCHANGE));
    // Posted, so the dialog closes only after this step has returned.
    PostMessage(dlg, WM_COMMAND, lst1, MAKELONG(WORD(GetDlgItem(dlg, lst1)), LBN_DBLCLK));
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(folderText, Lower(Dos("sub")));
  EXPECT_EQ(std::string(file), Lower(Dos("sub\\d.bmp")));
}

// Each case drops one source of the starting folder. With both given, the directory wins over the
// file's folder; without a directory, the file's folder is used; with a bare name, the current
// folder is. The name field shows the file without its folder in all three.
TEST_F(FileDialogTest, TheInitialFolderComesFromTheGivenDirectoryThenTheFileThenTheCurrent) {
  struct Case {
    std::string initialDir, file, wantFolder, wantName;
  } cases[] = {
      {Dos("sub"), Dos("other\\f.bmp"), Dos("sub"), "f.bmp"},
      {"", Dos("other\\f.bmp"), Dos("other"), "f.bmp"},
      {"", "plain.bmp", Dos(), "plain.bmp"},
  };
  for (const Case& c : cases) {
    // The last case depends on the current folder, so every round starts from the same one.
    w16::dos::ChangeDirectory(Dos());
    char file[256] = {};
    // The buffer is both input and output: the name in it on entry is the one the dialog proposes.
    std::strcpy(file, c.file.c_str());
    OPENFILENAME ofn = Ofn(file, sizeof file, 0);
    ofn.lpstrInitialDir = c.initialDir.empty() ? nullptr : c.initialDir.c_str();
    std::string folder, name;
    h.whenIdle(nullptr, [&] {
      folder = Text(activeDialog(), stc1);
      name = Text(activeDialog(), edt1);
      cancelDialog();
    });
    EXPECT_FALSE(GetOpenFileName(&ofn));
    // FALSE with a zero code means cancelled; a failure also returns FALSE but leaves a code.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(folder, Lower(c.wantFolder)) << c.file;
    EXPECT_EQ(name, c.wantName) << c.file;
  }
}

TEST_F(FileDialogTest, CancelPutsBackTheCurrentFolderAndNoChangeDirKeepsIt) {
  // The starting folder differs from the initial directory that Ofn passes, so the checks can tell
  // "put back" from "left at the dialog's first folder".
  ASSERT_EQ(w16::dos::ChangeDirectory(Dos("other")), 0);
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0);
  h.whenIdle(nullptr, [&] {
    // Opening sub moves the dialog away first, so that cancelling has something to undo.
    chooseFile("sub");
    cancelDialog();
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(Lower(w16::dos::CurrentDirectory().value_or("")), Lower(Dos("other")));

  ofn = Ofn(file, sizeof file, OFN_NOCHANGEDIR);
  h.whenIdle(nullptr, [&] { chooseFile(Dos("sub\\d.bmp")); });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(Lower(w16::dos::CurrentDirectory().value_or("")), Lower(Dos("other")));

  // The same choice without OFN_NOCHANGEDIR does move to sub, which shows that it was the flag
  // that kept the folder above.
  ofn = Ofn(file, sizeof file, 0);
  h.whenIdle(nullptr, [&] { chooseFile(Dos("sub\\d.bmp")); });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(Lower(w16::dos::CurrentDirectory().value_or("")), Lower(Dos("sub")));
}

// The default extension is added only when the typed name has no dot, and is cut to three
// characters: "report" with "bmpx" gives report.bmp. A null default adds nothing.
TEST_F(FileDialogTest, ANameWithoutExtensionGetsTheDefaultOne) {
  struct Case {
    const char* typed;
    const char* defExt;
    std::string want;
  } cases[] = {
      {"report", "bmpx", Lower(Dos("report.bmp"))},
      {"report.", "bmp", Lower(Dos("report"))},  // a trailing dot names no extension
      {"report.txt", "bmp", Lower(Dos("report.txt"))},
      {"report", nullptr, Lower(Dos("report"))},
  };
  for (const Case& c : cases) {
    char file[256] = "";
    OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY);
    ofn.lpstrDefExt = c.defExt;
    h.whenIdle(nullptr, [&] { chooseFile(c.typed); });
    ASSERT_TRUE(GetSaveFileName(&ofn)) << c.typed;
    EXPECT_EQ(std::string(file), c.want) << c.typed;
  }
}

// Every case takes three steps: type the name, answer the box that it raises, then see that the
// file dialog is back and cancel it. The call therefore returns FALSE even where the box was only
// a warning.
TEST_F(FileDialogTest, ChecksShowTheirBoxAndKeepTheDialogOpen) {
  struct Case {
    bool save;
    DWORD flags;
    std::string typed;
    std::string box;
  } cases[] = {
      {false, OFN_FILEMUSTEXIST, "missing.bmp",
       "missing.bmp\nFile not found.\nPlease verify the correct filename was given."},
      {false, OFN_PATHMUSTEXIST, "nowhere\\x.bmp",
       "nowhere\\x.bmp\nPath does not exist.\nPlease verify the correct path was given."},
      {false, 0, "a|b.bmp", "a|b.bmp\nThis filename is not valid."},
      {false, 0, "a<b", "a<b\nThis filename is not valid."},
      {false, 0, std::string(300, 'x'), std::string(300, 'x') + "\nThis filename is not valid."},
      {false, 0, "q:\\x.bmp", "q: is not accessible."},
      {true, OFN_OVERWRITEPROMPT, "a.bmp",
       Lower(Dos("a.bmp")) + " already exists.\nDo you want to replace it?"},
  };
  // The 300-character name is longer than the 256-byte file buffer, yet the box quotes it whole;
  // with the line after it that is 328 characters, within the 600 that BoxText reads.
  for (const Case& c : cases) {
    char file[256] = "";
    OPENFILENAME ofn = Ofn(file, sizeof file, c.flags);
    ofn.lpstrTitle = "Pick One";
    std::vector<std::string> boxes;
    std::string boxCaption;
    bool stillOpen = false;
    h.whenIdle(nullptr, [&] { chooseFile(c.typed); });
    h.whenIdle(nullptr, [&] {
      boxCaption = Caption(GetActiveWindow());
      HWND box = GetActiveWindow();
      boxes.push_back(BoxText(box));
      // Only the replace question has a No button. Answering No refuses the replacement and leads
      // back to the dialog, as OK does in the other boxes.
      int answer = GetDlgItem(box, IDNO) ? IDNO : IDOK;
      PostMessage(box, WM_COMMAND, WPARAM(answer), 0);
    });
    h.whenIdle(nullptr, [&] {
      // A message box has no edt1, so finding one shows that the file dialog is the active window
      // again.
      stillOpen = GetDlgItem(activeDialog(), edt1) != HWND();
      cancelDialog();
    });
    BOOL ok = c.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    EXPECT_FALSE(ok) << c.typed;
    ASSERT_EQ(boxes.size(), 1u) << c.typed;
    EXPECT_EQ(boxes[0], c.box);
    EXPECT_EQ(boxCaption, "Pick One");
    EXPECT_TRUE(stillOpen);
  }
}

TEST_F(FileDialogTest, ReplacingAnExistingFileIsAllowedAfterYes) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
  std::vector<std::string> boxes;
  h.whenIdle(nullptr, [&] { chooseFile("b.tif"); });
  // Queued after the step that types the name, because the box exists only once that name has been
  // tried. Yes lets the call finish, so no further step is needed.
  AnswerBox(boxes, IDYES);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(std::string(file), Lower(Dos("b.tif")));
}

// When the path does not fit, the call fails and puts the needed size, closing zero included, in
// the first two bytes of the buffer.
TEST_F(FileDialogTest, ASmallBufferGivesItsNeededSize) {
  char file[8] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0);
  h.whenIdle(nullptr, [&] { chooseFile("a.bmp"); });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
  // Low byte first; the BYTE casts keep a char above 127 from being sign-extended. "c:\work\a.bmp"
  // needs 13 + 1 = 14 bytes, against the 8 given.
  WORD need = WORD(BYTE(file[0]) | (BYTE(file[1]) << 8));
  EXPECT_EQ(need, Lower(Dos("a.bmp")).size() + 1);
}

// The refused calls queue no steps, because they return before a dialog comes up. Each starts from
// a fresh Ofn or changes one field, so that a single fault decides the code.
TEST_F(FileDialogTest, BadStructuresAreRefusedWithTheirCodes) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0);
  ofn.lStructSize = 71;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));

  // The flag promises a hook, but Ofn leaves lpfnHook null.
  ofn = Ofn(file, sizeof file, OFN_ENABLEHOOK);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHOOK));

  ofn = Ofn(file, sizeof file, OFN_ENABLETEMPLATE);
  ofn.hInstance = HINSTANCE();
  ofn.lpTemplateName = "WHATEVER";
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHINSTANCE));
  // Now both the name and the instance are missing, and the code names the template: the name is
  // checked before the instance.
  ofn.lpTemplateName = nullptr;
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOTEMPLATE));

  // The 16-bit size passes.
  ofn = Ofn(file, sizeof file, 0);
  ofn.lStructSize = 72;
  // This call gets as far as a dialog, so it needs a step to end it.
  h.whenIdle(nullptr, [&] { cancelDialog(); });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogTest, AnAllocationFailureIsReported) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0);
  w16::testing::MemoryFaults faults;
  // Global allocations fail from the first one on, so the call gives up before showing a dialog
  // and no step is queued.
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_MEMALLOCFAILURE));
}

struct HookLog {
  std::vector<UINT> fileOk;
  std::vector<std::string> filesAtOk;
  std::vector<LPARAM> selChanges;
  LPARAM initParam = 0;
  // How many more times the hook says no. At 1 it refuses the first name and lets the second
  // through.
  int refusals = 1;
};
// Points at a log on the test's stack, so it is set before the call and cleared after it.
HookLog* gHook = nullptr;

// Records what the dialog tells its hook. The two notifications have no fixed numbers: registering
// the same string gives the same message number here as in the dialog, and the statics look it up
// once.
UINT RecordingHook(HWND, UINT msg, WPARAM, LPARAM lParam) {
  static UINT fileOk = RegisterWindowMessage(FILEOKSTRING);
  static UINT selChange = RegisterWindowMessage(LBSELCHSTRING);
  if (msg == WM_INITDIALOG) {
    gHook->initParam = lParam;
    return TRUE;
  }
  if (msg == fileOk) {
    auto* ofn = reinterpret_cast<OPENFILENAME*>(lParam);
    gHook->fileOk.push_back(msg);
    gHook->filesAtOk.push_back(ofn->lpstrFile);
    // A nonzero answer keeps the dialog open. The count goes from 1 to 0 on the refusal and to -1
    // on the acceptance.
    return gHook->refusals-- > 0 ? 1 : 0;
  }
  if (msg == selChange) gHook->selChanges.push_back(lParam);
  return 0;
}

TEST_F(FileDialogTest, TheHookSeesTheStructureAndCanRefuseTheName) {
  HookLog log;
  gHook = &log;
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_ENABLEHOOK | OFN_FILEMUSTEXIST);
  ofn.lpfnHook = &RecordingHook;
  bool openAfterRefusal = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    // Index 1 is b.tif, after a.bmp. Selecting by message is silent, so the notification is sent
    // on the next line.
    SendDlgItemMessage(dlg, lst1, LB_SETCURSEL, 1, 0);
    SendMessage(dlg, WM_COMMAND, lst1, MAKELONG(WORD(GetDlgItem(dlg, lst1)), LBN_SELCHANGE));
    chooseFile("a.bmp");  // refused by the hook
    // Read between the two choices, since the second one closes the dialog.
    openAfterRefusal = IsWindow(dlg);
    chooseFile("b.tif");
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  gHook = nullptr;
  // The hook is given the caller's own structure, at its own address, not a copy.
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&ofn));
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(log.filesAtOk, (std::vector<std::string>{Lower(Dos("a.bmp")), Lower(Dos("b.tif"))}));
  // chooseFile types its names, so the one selection made by hand is the only change reported:
  // item 1 in the low word, the kind of change in the high word.
  ASSERT_EQ(log.selChanges.size(), 1u);
  EXPECT_EQ(log.selChanges[0], MAKELONG(1, CD_LBSELCHANGE));
  EXPECT_EQ(std::string(file), Lower(Dos("b.tif")));
}

TEST_F(FileDialogTest, IdOkFromAnotherWindowActsAsTheOkButton) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY);
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    SetDlgItemText(dlg, edt1, "c.txt");
    // A click would carry the button's handle in lParam; zero has to work as well. c.txt is
    // outside the images filter, which limits the listing and not what may be typed.
    PostMessage(dlg, WM_COMMAND, IDOK, 0);  // no control: sent by another window
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(std::string(file), Lower(Dos("c.txt")));
}

// The flag sets the box when the dialog opens, and the box sets the flag when it closes.
// Unchecking it in between therefore has to clear the bit that was passed in.
TEST_F(FileDialogTest, ReadOnlyGoesInAndOutUnlessHidden) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_READONLY);
  bool checked = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    checked = IsDlgButtonChecked(dlg, chx1) != 0;
    CheckDlgButton(dlg, chx1, 0);
    chooseFile("a.bmp");
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_TRUE(checked);
  EXPECT_FALSE(ofn.Flags & OFN_READONLY);
}

TEST_F(FileDialogTest, SaveSaysSaveAsAndNamesItsTypeList) {
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_HIDEREADONLY | OFN_SHOWHELP);
  // Filters count from 1, so 2 is the text type, and its pattern fills the name field because no
  // file was proposed.
  ofn.nFilterIndex = 2;
  std::string caption, typeLabel, name;
  bool helpShown = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    caption = Caption(dlg);
    typeLabel = Text(dlg, stc2);
    name = Text(dlg, edt1);
    helpShown = IsWindowVisible(GetDlgItem(dlg, pshHelp));
    cancelDialog();
  });
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(caption, "Save As");
  // The text is read with its & mark, which the label shows as an underline.
  EXPECT_EQ(typeLabel, "Save File as &Type:");
  EXPECT_EQ(name, "*.txt");
  EXPECT_TRUE(helpShown);
}

// Like an image library's open hook: the copies box starts at 1 and is read
// on OK; "Info..." builds the path from the folder text and the name, and
// (as its information dialog does) sends IDOK to the file dialog.
struct InfoHookLog {
  std::string infoPath;
  std::string copiesAtOk;
};
InfoHookLog* gInfo = nullptr;

// Returning FALSE on OK lets the dialog go on to handle it; returning TRUE on the info button
// keeps that command from the dialog.
UINT InfoHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemText(dlg, IDC_COPIES, "1");
    return TRUE;
  }
  if (msg == WM_COMMAND && wParam == IDOK) {
    char copies[10] = {};
    // Read while OK is being handled, when the controls still exist.
    GetDlgItemText(dlg, IDC_COPIES, copies, sizeof copies);
    gInfo->copiesAtOk = copies;
    return FALSE;
  }
  if (msg == WM_COMMAND && wParam == IDC_INFO) {
    char folder[101] = {}, name[101] = {};
    GetDlgItemText(dlg, stc1, folder, sizeof folder);
    GetDlgItemText(dlg, edt1, name, sizeof name);
    gInfo->infoPath = std::string(folder) + "\\" + name;
    // Posted, so the OK arrives after this call has returned. It then comes back through the
    // branch above, which is how the copies are noted although no one pressed OK.
    PostMessage(dlg, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  return FALSE;
}

TEST_F(FileDialogTest, ACallersTemplateAndHookWithAnInfoButtonThatPressesOk) {
  HINSTANCE probe = LoadLibrary("cdlgprobe.drv");
  // In 16-bit Windows LoadLibrary returns an error code below 32 instead of a handle.
  ASSERT_GE(WORD(probe), 32);
  InfoHookLog log;
  gInfo = &log;
  char file[256] = "";
  char title[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0x1864);
  ofn.hInstance = probe;
  ofn.lpTemplateName = "TESTFILEOPEN";
  ofn.lpfnHook = &InfoHook;
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ofn.lpstrTitle = "Open Image File";
  ofn.lpstrDefExt = "bmp";
  std::string caption;
  bool hasDrives = true;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    caption = Caption(dlg);
    hasDrives = GetDlgItem(dlg, cmb2) != HWND();
    SetDlgItemText(dlg, IDC_COPIES, "3");
    SetDlgItemText(dlg, edt1, "b.tif");
    // Sent, so the path is built before the step ends; the OK that the hook posts then closes the
    // dialog.
    SendMessage(dlg, WM_COMMAND, IDC_INFO, MAKELONG(WORD(GetDlgItem(dlg, IDC_INFO)), BN_CLICKED));
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  gInfo = nullptr;
  EXPECT_EQ(caption, "Open Image File");
  EXPECT_FALSE(hasDrives);  // the template has none: nothing is missed
  EXPECT_EQ(log.infoPath, Lower(Dos("b.tif")));
  EXPECT_EQ(log.copiesAtOk, "3");
  EXPECT_EQ(std::string(file), Lower(Dos("b.tif")));
  EXPECT_STREQ(title, "b.tif");

  // The module is valid but has no such template, so the call fails without a dialog. The module
  // is freed only after this, as hInstance still refers to it.
  ofn.lpTemplateName = "NOSUCHTEMPLATE";
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
  FreeLibrary(probe);
}

struct HelpSeen {
  std::vector<WPARAM> from;
  std::vector<LPARAM> structures;
};
HelpSeen* gHelp = nullptr;

LRESULT HelpOwnerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  static UINT help = RegisterWindowMessage(HELPMSGSTRING);
  // Outside the dialog call gHelp is null, and the message falls through to the default handling.
  if (msg == help && gHelp) {
    gHelp->from.push_back(wParam);
    gHelp->structures.push_back(lParam);
    return 0;
  }
  return DefWindowProc(h, msg, wParam, lParam);
}

TEST_F(FileDialogTest, HelpTellsTheOwner) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &HelpOwnerProc;
  wc.lpszClassName = "HelpOwner";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND owner = CreateWindow("HelpOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
  HelpSeen seen;
  gHelp = &seen;
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, OFN_SHOWHELP);
  ofn.hwndOwner = owner;
  // Filled by the step and compared after the dialog is gone; by then only the value of the handle
  // is used.
  HWND dlg;
  h.whenIdle(nullptr, [&] {
    dlg = activeDialog();
    SendMessage(dlg, WM_COMMAND, pshHelp, MAKELONG(WORD(GetDlgItem(dlg, pshHelp)), BN_CLICKED));
    cancelDialog();
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  gHelp = nullptr;
  // The owner gets the dialog's handle in wParam and the address of the caller's structure in
  // lParam, once for the one click.
  EXPECT_EQ(seen.from, (std::vector<WPARAM>{WPARAM(WORD(dlg))}));
  EXPECT_EQ(seen.structures, (std::vector<LPARAM>{reinterpret_cast<LPARAM>(&ofn)}));
  DestroyWindow(owner);
}

TEST_F(FileDialogTest, ADriveListsItsCurrentFolderAndCancelPutsTheDriveBack) {
  int startDrive = w16::dos::CurrentDrive();
  // Drive numbers start at 1 for A, so 26 is Z. The folder is read beforehand because the dialog
  // should show whatever is current on that drive, not its root.
  std::string zFolder = w16::dos::CurrentDirectory(26).value_or("");
  ASSERT_FALSE(zFolder.empty());
  char file[256] = "";
  OPENFILENAME ofn = Ofn(file, sizeof file, 0);
  std::string folderText;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    auto drives = ComboItems(dlg, cmb2);
    // A missing drive gives a position equal to the list's size, which the assertion below
    // rejects.
    auto z = std::find(drives.begin(), drives.end(), "z:") - drives.begin();
    ASSERT_LT(size_t(z), drives.size());
    HWND combo = GetDlgItem(dlg, cmb2);
    SendMessage(combo, CB_SETCURSEL, WPARAM(z), 0);
    // CB_SETCURSEL sends no notification; this message is what makes the dialog change drives.
    SendMessage(dlg, WM_COMMAND, cmb2, MAKELONG(WORD(combo), CBN_SELCHANGE));
    folderText = Text(dlg, stc1);
    cancelDialog();
  });
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(folderText, Lower(zFolder));
  // Picking Z moved the dialog to another drive, so cancelling has to restore the drive as well as
  // the folder.
  EXPECT_EQ(w16::dos::CurrentDrive(), startDrive);
}

}  // namespace
