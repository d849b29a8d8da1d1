// The Print and Print Setup dialogs over the printers WIN.INI lists: the
// forms' state from the flags, what OK hands back, callers' templates and
// hooks, the driver's set-up entry, and the errors.
#include "commdlg_fixture.h"

#include "probe/cdlgprobe.h"

#include <cstring>

using namespace cdlgtest;
using w16::testing::activeDialog;
using w16::testing::cancelDialog;
using w16::testing::PrintChoice;
using w16::testing::printDialogChoose;

namespace {

// Runs PrintDlg over printers listed in the profile and checks the forms, the blocks handed back
// and the error codes. SetUp loads the probe driver, takes from it a pointer to its record of
// calls, clears that record and then writes the printer entries, so a test starts from a known
// list and may change it before calling. Steps queued with h.whenIdle run inside the modal call.
// The mode block, the names block and the DC that come back belong to the caller, so a test that
// receives them ends with Release.
class PrintDialogTest : public CommDlgTest {
 protected:
  void SetUp() override {
    CommDlgTest::SetUp();
    probe_ = LoadLibrary("cdlgprobe.drv");
    // 16-bit LoadLibrary reports failure as a value below 32, so a check for null would miss it.
    ASSERT_GE(WORD(probe_), 32);
    auto fn = reinterpret_cast<ProbeCallsFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(probe_, "CDLGPROBECALLS")));
    ASSERT_TRUE(fn);
    calls_ = fn();
    *calls_ = ProbeCalls{};
    // The default printer is written as name, driver and port, parted by commas.
    WriteProfileString("windows", "device", "Probe Printer,CDLGPROBE,PROBE:");
    // A null key deletes the whole section, so no printer from elsewhere gets into the list.
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("devices", "Probe Printer", "CDLGPROBE,PROBE:");
    // This entry names two ports. The setup form's list shows the printer once, on PDF:, the first
    // of them.
    WriteProfileString("devices", "PDF Printer", "pdfprint,PDF:,LPT2:");
    WriteProfileString("PDF Printer,PDF:", "OutputFolder", Dos().c_str());
  }
  void TearDown() override {
    // The driver stays loaded for the whole test, because calls_ points at its record and the
    // templates are looked up through its instance.
    FreeLibrary(probe_);
    CommDlgTest::TearDown();
  }
  // PrintDlg takes 52 as the structure's size; 51 is refused in BadRequestsAreRefused.
  static PRINTDLG Pd(DWORD flags) {
    PRINTDLG pd{};
    pd.lStructSize = 52;
    pd.Flags = flags;
    return pd;
  }
  // Gives "driver|device|port". The offsets in the block count from its start, so they are added
  // to the locked pointer. The strings are copied before the unlock, after which the pointer must
  // not be used. If the block can't be locked, `flags` is left as it was.
  static std::string Names(HGLOBAL h, WORD* flags = nullptr) {
    const auto* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return "<none>";
    const auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    std::string s = std::string(p + dn->wDriverOffset) + "|" + (p + dn->wDeviceOffset) + "|" +
                    (p + dn->wOutputOffset);
    if (flags) *flags = dn->wDefault;
    GlobalUnlock(h);
    return s;
  }
  // Copies the settings out so that no lock is held while they are checked. A block that can't be
  // locked gives all zeros.
  static DEVMODE Mode(HGLOBAL h) {
    DEVMODE dm{};
    if (const void* p = GlobalLock(h)) {
      std::memcpy(&dm, p, sizeof dm);
      GlobalUnlock(h);
    }
    return dm;
  }
  // Frees what is there but does not clear the fields, so it is called once for each result.
  static void Release(PRINTDLG& pd) {
    if (pd.hDevMode) GlobalFree(pd.hDevMode);
    if (pd.hDevNames) GlobalFree(pd.hDevNames);
    if (pd.hDC) DeleteDC(pd.hDC);
  }

  HINSTANCE probe_;
  ProbeCalls* calls_ = nullptr;
};

TEST_F(PrintDialogTest, OkHandsBackTheDefaultPrinterAndTheJobsSettings) {
  PRINTDLG pd = Pd(PD_NOSELECTION);
  std::string printer, caption;
  // Each starts as the opposite of what is expected, so a step that did not run can't pass.
  bool selectionEnabled = true, pagesEnabled = false, toFileEnabled = true;
  std::vector<std::string> qualities;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    caption = Caption(dlg);
    printer = Text(dlg, stc1);
    selectionEnabled = IsWindowEnabled(GetDlgItem(dlg, rad2));
    pagesEnabled = IsWindowEnabled(GetDlgItem(dlg, rad3));
    toFileEnabled = IsWindowEnabled(GetDlgItem(dlg, chx1));
    qualities = ComboItems(dlg, cmb1);
    // Quality index 2 is the third entry, "75 dpi", which comes back as dmPrintQuality 75. The
    // copies come back twice, in nCopies and in the mode block.
    printDialogChoose(
        {.range = PrintChoice::Range::Pages, .from = 2, .to = 5, .copies = 3, .qualityIndex = 2});
  });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(caption, "Print");
  EXPECT_EQ(printer, "Default Printer (Probe Printer on PROBE:)");
  EXPECT_FALSE(selectionEnabled);
  EXPECT_TRUE(pagesEnabled);
  EXPECT_FALSE(toFileEnabled);
  EXPECT_EQ(qualities, (std::vector<std::string>{"300 dpi", "150 dpi", "75 dpi"}));
  EXPECT_EQ(pd.nCopies, 3u);
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2u);
  EXPECT_EQ(pd.nToPage, 5u);
  WORD def = 0;
  EXPECT_EQ(Names(pd.hDevNames, &def), "CDLGPROBE|Probe Printer|PROBE:");
  EXPECT_EQ(def, DN_DEFAULTPRN);
  DEVMODE dm = Mode(pd.hDevMode);
  EXPECT_EQ(dm.dmSpecVersion, 0x30A);
  EXPECT_EQ(dm.dmSize, sizeof(DEVMODE));
  EXPECT_STREQ(dm.dmDeviceName, "Probe Printer");
  EXPECT_EQ(dm.dmCopies, 3);
  EXPECT_EQ(dm.dmPrintQuality, 75);
  // No PD_RETURNDC was passed, so no DC is made.
  EXPECT_FALSE(pd.hDC);
  Release(pd);
}

TEST_F(PrintDialogTest, RangeFlagsSetTheRadioButtons) {
  struct Case {
    DWORD flags;
    int checked;
    bool selection, pages;
  } cases[] = {
      {0, rad1, true, true},
      {PD_SELECTION, rad2, true, true},
      {PD_PAGENUMS, rad3, true, true},
      {PD_NOSELECTION, rad1, false, true},
      {PD_SELECTION | PD_NOPAGENUMS, rad2, true, false},
  };
  // The flags do two separate things: PD_SELECTION and PD_PAGENUMS choose the checked button,
  // while the two "no" flags disable a choice. With PD_SELECTION | PD_NOPAGENUMS, rad2 is checked
  // and the page choice is greyed.
  for (const Case& c : cases) {
    PRINTDLG pd = Pd(c.flags);
    // Zero matches none of the three ids, so a form with no button checked fails.
    int checked = 0;
    bool selection = false, pages = false, from = false;
    h.whenIdle(nullptr, [&] {
      HWND dlg = activeDialog();
      for (int id : {rad1, rad2, rad3})
        if (IsDlgButtonChecked(dlg, id)) checked = id;
      selection = IsWindowEnabled(GetDlgItem(dlg, rad2));
      pages = IsWindowEnabled(GetDlgItem(dlg, rad3));
      from = IsWindowEnabled(GetDlgItem(dlg, edt1));
      printDialogChoose();
    });
    ASSERT_TRUE(PrintDlg(&pd)) << c.flags;
    EXPECT_EQ(checked, c.checked) << c.flags;
    EXPECT_EQ(selection, c.selection) << c.flags;
    EXPECT_EQ(pages, c.pages) << c.flags;
    // The page field follows whether pages are allowed, not whether their button is checked.
    EXPECT_EQ(from, c.pages) << c.flags;
    // What was checked comes back.
    EXPECT_EQ((pd.Flags & PD_SELECTION) != 0, c.checked == rad2) << c.flags;
    // Tested in both directions: the flag must be set when its button was checked and clear when
    // it was not.
    EXPECT_EQ((pd.Flags & PD_PAGENUMS) != 0, c.checked == rad3) << c.flags;
    Release(pd);
  }
}

struct PrintHookLog {
  LPARAM initParam = 0;
  int oks = 0;
};
PrintHookLog* gPrintHook = nullptr;

// Like a caller that lists its windows at start and refuses OK until one
// is picked.
UINT ListingHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    gPrintHook->initParam = lParam;
    // Added in reverse order: the test finds them as First, Second, since the list sorts its
    // items.
    for (const char* t : {"Second", "First"})
      SendDlgItemMessage(dlg, IDC_WINDOWS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    return TRUE;
  }
  if (msg == WM_COMMAND && wParam == IDOK) {
    ++gPrintHook->oks;
    // TRUE tells the dialog that the command is dealt with, so it stays open. LB_GETSELCOUNT gives
    // a count only for a list that allows several selections; for any other it returns an error,
    // not zero.
    if (SendDlgItemMessage(dlg, IDC_WINDOWS, LB_GETSELCOUNT, 0, 0) == 0) return TRUE;
  }
  return FALSE;
}

TEST_F(PrintDialogTest, ACallersTemplateAndHookGiveAPrinterDc) {
  // Replaces the default printer from SetUp, so the DC and the names that come back are those of
  // the PDF printer.
  WriteProfileString("windows", "device", "PDF Printer,pdfprint,PDF:");
  PrintHookLog log;
  gPrintHook = &log;
  PRINTDLG pd =
      Pd(PD_SELECTION | PD_NOPAGENUMS | PD_RETURNDC | PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE);
  // The flags add up as 0x1 + 0x8 + 0x100 + 0x1000 + 0x4000 = 0x5109, which pins the constants
  // themselves.
  ASSERT_EQ(pd.Flags, 0x5109u);
  pd.hInstance = probe_;
  pd.lpPrintTemplateName = "TESTPRINT";
  pd.lpfnPrintHook = &ListingHook;
  std::vector<std::string> listed;
  bool stayed = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    listed = ListItems(dlg, IDC_WINDOWS);
    printDialogChoose();  // nothing picked: the hook keeps the dialog
    // Read before the second OK, which closes the dialog. The hook counts both presses, hence the
    // two OKs below.
    stayed = IsWindow(dlg) && GetDlgItem(dlg, IDC_WINDOWS);
    SendDlgItemMessage(dlg, IDC_WINDOWS, LB_SETSEL, TRUE, 0);
    printDialogChoose();
  });
  ASSERT_TRUE(PrintDlg(&pd));
  gPrintHook = nullptr;
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&pd));
  EXPECT_EQ(listed, (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(log.oks, 2);
  ASSERT_TRUE(pd.hDC);
  EXPECT_GT(GetDeviceCaps(pd.hDC, HORZRES), 0);
  EXPECT_EQ(Names(pd.hDevNames), "pdfprint|PDF Printer|PDF:");
  Release(pd);
}

TEST_F(PrintDialogTest, ATemplateWithoutCopiesPrintsOneCopyAtTheChosenQuality) {
  WriteProfileString("windows", "device", "PDF Printer,pdfprint,PDF:");
  PRINTDLG pd = Pd(PD_RETURNDC | PD_ENABLEPRINTTEMPLATE);
  pd.hInstance = probe_;
  pd.lpPrintTemplateName = "TESTPRINTNOCOPIES";
  // The form has no copies field and the structure came in with zero copies; the result has to be
  // 1. Quality index 2 is 75 dpi, and the DC has to use it too.
  h.whenIdle(nullptr, [&] { printDialogChoose({.qualityIndex = 2}); });
  ASSERT_TRUE(PrintDlg(&pd)) << "OK is not refused for a field the form does not have";
  EXPECT_EQ(pd.nCopies, 1u);
  DEVMODE dm = Mode(pd.hDevMode);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_EQ(dm.dmPrintQuality, 75);
  ASSERT_TRUE(pd.hDC);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 75) << "the DC is made with the chosen quality";
  Release(pd);
}

TEST_F(PrintDialogTest, SetupChoosesAPrinterItsPaperAndOrientationAndCallsTheDriver) {
  // A second printer on the same driver, told apart by name and port alone, so the record shows
  // which of them the driver was asked about.
  WriteProfileString("devices", "Other Probe", "CDLGPROBE,PROBE2:");
  PRINTDLG pd = Pd(0);
  HWND owner = CreateWindow("STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
  pd.hwndOwner = owner;
  std::string printerAfter, defaultText;
  std::vector<std::string> printers, papers;
  HWND setupDlg;
  bool sourceEnabled = true, landscapeAfterOptions = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    // The setup form is modal within this message: the call returns only when that form closes.
    // The second step runs meanwhile, and the next line then reads the printer it chose.
    SendMessage(dlg, WM_COMMAND, psh1, MAKELONG(WORD(GetDlgItem(dlg, psh1)), BN_CLICKED));
    printerAfter = Text(dlg, stc1);
    printDialogChoose();
  });
  h.whenIdle(nullptr, [&] {
    HWND setup = activeDialog();
    setupDlg = setup;
    defaultText = Text(setup, stc1);
    printers = ComboItems(setup, cmb1);
    papers = ComboItems(setup, cmb2);
    sourceEnabled = IsWindowEnabled(GetDlgItem(setup, cmb3));
    // A specific printer, then its driver's own set-up.
    HWND list = GetDlgItem(setup, cmb1);
    // Index 2 is "Other Probe on PROBE2:". The change is silent, so the notification below makes
    // the form take it up before the driver is called.
    SendMessage(list, CB_SETCURSEL, 2, 0);
    SendMessage(setup, WM_COMMAND, cmb1, MAKELONG(WORD(list), CBN_SELCHANGE));
    // In this form psh1 calls the driver's own set-up. The driver turns the page to landscape, and
    // the form's buttons must show that when the call comes back.
    SendMessage(setup, WM_COMMAND, psh1, MAKELONG(WORD(GetDlgItem(setup, psh1)), BN_CLICKED));
    landscapeAfterOptions = IsDlgButtonChecked(setup, rad2) != 0;
    HWND paper = GetDlgItem(setup, cmb2);
    // Index 1 is A4. The paper is picked after the driver's set-up, so the result has to join the
    // driver's landscape with the form's paper.
    SendMessage(paper, CB_SETCURSEL, 1, 0);
    SendMessage(setup, WM_COMMAND, IDOK, MAKELONG(WORD(GetDlgItem(setup, IDOK)), BN_CLICKED));
    // OK was sent, not posted, so the queue may be empty; this message gives the modal loop one
    // more turn, in which it can see that the form has ended.
    PostMessage(setup, WM_NULL, 0, 0);
  });
  ASSERT_TRUE(PrintDlg(&pd));
  DestroyWindow(owner);
  EXPECT_EQ(defaultText, "(Probe Printer on PROBE:)");
  EXPECT_EQ(printers, (std::vector<std::string>{"Probe Printer on PROBE:", "PDF Printer on PDF:",
                                                "Other Probe on PROBE2:"}));
  EXPECT_EQ(papers, (std::vector<std::string>{"Letter 8 1/2 x 11 in", "A4 210 x 297 mm"}));
  EXPECT_FALSE(sourceEnabled);
  EXPECT_EQ(calls_->deviceMode, 1);
  // The driver's owner is the setup form, not the Print dialog or the caller's window.
  EXPECT_EQ(calls_->owner, setupDlg);
  EXPECT_EQ(calls_->module, probe_);
  EXPECT_STREQ(calls_->device, "Other Probe");
  EXPECT_STREQ(calls_->port, "PROBE2:");
  EXPECT_TRUE(landscapeAfterOptions);
  // A printer chosen by name is shown without the "Default Printer" wording.
  EXPECT_EQ(printerAfter, "Other Probe on PROBE2:");
  // Starts at 1, so the zero checked below must have come from the block: this printer is not the
  // default.
  WORD def = 1;
  EXPECT_EQ(Names(pd.hDevNames, &def), "CDLGPROBE|Other Probe|PROBE2:");
  EXPECT_EQ(def, 0);
  DEVMODE dm = Mode(pd.hDevMode);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  Release(pd);
}

TEST_F(PrintDialogTest, PrintSetupOpensTheSetupFormAndPassedBlocksAreReplaced) {
  PRINTDLG pd = Pd(PD_PRINTSETUP);
  // The block is handed over to PrintDlg. On OK it is freed and another takes its place, so the
  // test must not free it.
  HGLOBAL oldMode = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODE));
  DEVMODE in{};
  in.dmSize = sizeof in;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  in.dmPaperSize = DMPAPER_A4;
  in.dmCopies = 2;
  std::memcpy(GlobalLock(oldMode), &in, sizeof in);
  GlobalUnlock(oldMode);
  pd.hDevMode = oldMode;
  std::string caption;
  bool landscape = false;
  h.whenIdle(nullptr, [&] {
    HWND dlg = activeDialog();
    caption = Caption(dlg);
    landscape = IsDlgButtonChecked(dlg, rad2) != 0;
    // Only the orientation is changed by hand; A4 and the two copies have to pass from the old
    // block to the new one.
    CheckRadioButton(dlg, rad1, rad2, rad1);
    SendMessage(dlg, WM_COMMAND, IDOK, 0);
    // Wakes the modal loop after an OK that was sent and not posted.
    PostMessage(dlg, WM_NULL, 0, 0);
  });
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(caption, "Print Setup");
  EXPECT_TRUE(landscape);
  EXPECT_NE(pd.hDevMode, oldMode);
  // GlobalFlags answers this for a handle that no longer names a block, which shows that the old
  // one was freed and not only replaced.
  EXPECT_TRUE(GlobalFlags(oldMode) & GMEM_INVALID_HANDLE);
  DEVMODE dm = Mode(pd.hDevMode);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmCopies, 2);
  Release(pd);
}

TEST_F(PrintDialogTest, MissingPrintersGiveTheirErrors) {
  // No default printer: the box, unless asked not to.
  WriteProfileString("windows", "device", nullptr);
  std::vector<std::string> boxes;
  std::string boxCaption;
  // The message box is modal inside PrintDlg, so it needs a step to answer it.
  h.whenIdle(nullptr, [&] {
    HWND box = GetActiveWindow();
    boxes.push_back(BoxText(box));
    boxCaption = Caption(box);
    PostMessage(box, WM_COMMAND, IDOK, 0);
  });
  PRINTDLG pd = Pd(0);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_NODEFAULTPRN));
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "No default printer.  Use the [windows] device= entry of WIN.INI to "
                       "choose one."}));
  EXPECT_EQ(boxCaption, "Print");
  // No step is queued: with PD_NOWARNING no box may come up, and one that did would hold the call.
  pd = Pd(PD_NOWARNING);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_NODEFAULTPRN));

  // Nothing usable at all; malformed entries count for nothing.
  WriteProfileString("windows", "device", "Broken");
  // "Broken" has no driver or port, "No Port" names a driver alone, and "Empty" has a comma with
  // nothing around it. None counts as a printer, so the code changes from no default to no
  // devices.
  WriteProfileString("devices", nullptr, nullptr);
  WriteProfileString("devices", "No Port", "CDLGPROBE");
  WriteProfileString("devices", "Empty", ",");
  pd = Pd(0);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_NODEVICES));
}

TEST_F(PrintDialogTest, ADriverNamedByPathIsNeverLoaded) {
  // The first three names hold a path in different forms; the last is a plain name with no driver
  // behind it. All of them must give the same code.
  for (const char* driver : {"..\\cdlgprobe", "Z:\\tmp\\cdlgprobe", "sub/cdlgprobe", "nosuchdrv"}) {
    // The devices section still lists the working probe driver, so the call has to fail on the
    // default printer and not fall back to another.
    WriteProfileString("windows", "device",
                       (std::string("Probe Printer,") + driver + ",PROBE:").c_str());
    PRINTDLG pd = Pd(0);
    EXPECT_FALSE(PrintDlg(&pd)) << driver;
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_LOADDRVFAILURE)) << driver;
  }
}

TEST_F(PrintDialogTest, BadRequestsAreRefused) {
  PRINTDLG pd = Pd(0);
  pd.lStructSize = 51;
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
  // The setup hook is missing although the Print form is the one asked for, and it is still
  // refused at the start.
  pd = Pd(PD_ENABLESETUPHOOK);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_NOHOOK));
  pd = Pd(PD_ENABLEPRINTTEMPLATE);
  pd.hInstance = probe_;
  pd.lpPrintTemplateName = "NOSUCHTEMPLATE";
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_FINDRESFAILURE));
  // Cancel is no error.
  pd = Pd(0);
  // The refusals above return before any dialog; this call opens one, so it needs a step.
  h.whenIdle(nullptr, [] { cancelDialog(); });
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Cancel hands back no blocks, so there is nothing to release.
  EXPECT_FALSE(pd.hDevMode);
}

TEST_F(PrintDialogTest, ReturnDefaultNeedsNoDialog) {
  // The blocks for the default printer are filled in directly, so no step is queued, and a dialog
  // would hold the test.
  PRINTDLG pd = Pd(PD_RETURNDEFAULT);
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(Names(pd.hDevNames), "CDLGPROBE|Probe Printer|PROBE:");
  Release(pd);
}

TEST_F(PrintDialogTest, AllocationFailuresAreReported) {
  w16::testing::MemoryFaults faults;
  // Set after SetUp, so only PrintDlg meets the failures. Returning the default shows no dialog,
  // which leaves the result blocks as the allocations under test.
  faults.FailFrom(1, w16::testing::FaultHeap::Global);
  PRINTDLG pd = Pd(PD_RETURNDEFAULT);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_MEMALLOCFAILURE));
}

}  // namespace
