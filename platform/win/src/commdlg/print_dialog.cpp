// The Print and Print Setup dialogs: the printers WIN.INI lists, the range,
// quality and copies of the job, the orientation and paper of the printer,
// and the driver's own set-up behind "&Options...".
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>

#include "commdlg/hooked_dialog.h"
#include "commdlg/printers.h"

#include <cstring>
#include <memory>

namespace w16::commdlg {
namespace {

// The lStructSize that 16-bit callers pass; sizeof(PRINTDLG) is accepted as well.
constexpr DWORD kPrintDlgSize16 = 52;
// The DEVMODE layout version the dialog hands back.
constexpr WORD kDevModeVersion = 0x30A;
// Runs parallel to kQualityNames and to the entries of PrintForm's cmb1. Its loops and checks
// count to 3, so a new quality has to be added in all these places.
constexpr int kQualities[] = {300, 150, 75};
constexpr const char* kQualityNames[] = {"300 dpi", "150 dpi", "75 dpi"};

// What both forms edit: the printer and its settings.
struct Choice {
  Printer printer;
  // Decides the wording in PrintForm and the DN_DEFAULTPRN flag handed back to the caller.
  bool isDefault = true;
  DEVMODE devMode{};
};

// Brings a driver's DEVMODE to the form the caller receives: the printer's name, this layout's
// version and size, and the fields the dialogs edit marked as valid.
DEVMODE Normalised(DEVMODE dm, const Printer& p) {
  std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
  // Copies one byte less than the field holds; after the memset above, the last byte is always the
  // NUL, and a longer name is cut.
  std::strncpy(dm.dmDeviceName, p.device.c_str(), sizeof dm.dmDeviceName - 1);
  dm.dmSpecVersion = kDevModeVersion;
  dm.dmSize = sizeof(DEVMODE);
  // Only the public structure is passed on, so no private driver data may be announced behind it.
  dm.dmDriverExtra = 0;
  dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_COPIES;
  // Zero or negative counts become one copy.
  if (dm.dmCopies < 1) dm.dmCopies = 1;
  return dm;
}

// The driver's settings for a printer, with the caller's DEVMODE over them;
// PDERR_LOADDRVFAILURE or PDERR_GETDEVMODEFAIL when they cannot be had.
DWORD LoadSettings(const Printer& p, const DEVMODE* over, DEVMODE& out) {
  DriverModule drv(p.driver);
  if (!drv) return PDERR_LOADDRVFAILURE;
  auto dm = drv.Settings(p, over);
  if (!dm) return PDERR_GETDEVMODEFAIL;
  // The number of copies belongs to the job, so the caller's value wins over what the driver
  // returned.
  if (over) dm->dmCopies = over->dmCopies;
  out = Normalised(*dm, p);
  return 0;
}

// Edits a working copy of the choice and writes it back only on OK, so Cancel needs no undo. It is
// used on its own for PD_PRINTSETUP and from PrintForm's psh1 button, and both pass the Choice
// that the result is built from.
class SetupForm final : public HookedDialog {
 public:
  SetupForm(PRINTDLG& pd, Choice& choice, std::optional<Printer> def, std::vector<Printer> all)
      : HookedDialog((pd.Flags & PD_ENABLESETUPHOOK) ? pd.lpfnSetupHook : nullptr,
                     reinterpret_cast<LPARAM>(&pd)),
        pd_(pd),
        choice_(choice),
        work_(choice),
        default_(std::move(def)),
        all_(std::move(all)) {}

 protected:
  void Init() override {
    HWND dlg = hwnd();
    if (default_)
      SetDlgItemText(dlg, stc1, ("(" + default_->Label() + ")").c_str());
    else
      EnableWindow(GetDlgItem(dlg, rad3), FALSE);
    // Added in the order of all_, so a selection index in cmb1 is also an index into all_.
    for (const Printer& p : all_)
      SendDlgItemMessage(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.Label().c_str()));
    SelectPrinterInList(work_.printer);
    CheckRadioButton(dlg, rad3, rad4, work_.isDefault ? rad3 : rad4);
    EnableWindow(GetDlgItem(dlg, cmb3), FALSE);
    if (!(pd_.Flags & PD_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
    ShowSettings();
  }

  BOOL Command(WORD id, WORD code, HWND) override {
    HWND dlg = hwnd();
    switch (id) {
      case IDOK:
        // Clicks on orientation and paper are not tracked in work_ as they happen, so the controls
        // have to be read before the copy.
        ReadSettings();
        choice_ = work_;
        EndDialog(dlg, IDOK);
        return TRUE;
      case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      case rad1:
      case rad2:
        // Changes only the icon; ReadSettings takes the orientation from the button later.
        ShowOrientation(id == rad2);
        return TRUE;
      case rad3:
        if (default_) Switch(*default_, true);
        return TRUE;
      case rad4:
      case cmb1:
        // Both ids share this branch. The button acts on any code, while the combo box acts only
        // when its selection has changed.
        if (id == cmb1 && code != CBN_SELCHANGE) return TRUE;
        if (auto i = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
            i >= 0 && size_t(i) < all_.size()) {
          // Picking a printer from the list also moves the choice from the default to the specific
          // button.
          CheckRadioButton(dlg, rad3, rad4, rad4);
          Switch(all_[size_t(i)], false);
        }
        return TRUE;
      case psh1: {
        // Keeps the user's current orientation and paper: if the driver's settings cannot be read
        // back, ShowSettings redraws from work_.
        ReadSettings();
        DriverModule drv(work_.printer.driver);
        if (drv && drv.RunSetup(dlg, work_.printer)) {
          // The driver keeps what its dialog set: read it back.
          if (auto dm = drv.Settings(work_.printer)) {
            // The driver's settings replace the whole structure, so the copies are carried across
            // by hand.
            short copies = work_.devMode.dmCopies;
            work_.devMode = Normalised(*dm, work_.printer);
            work_.devMode.dmCopies = copies;
          }
          ShowSettings();
        }
        return TRUE;
      }
      case pshHelp:
        SendHelpToOwner(pd_.hwndOwner, dlg, &pd_);
        return TRUE;
      default:
        return FALSE;
    }
  }

 private:
  void SelectPrinterInList(const Printer& p) {
    // A printer that is not in the list leaves the combo box without a selection.
    for (size_t i = 0; i < all_.size(); ++i)
      if (all_[i] == p) SendDlgItemMessage(hwnd(), cmb1, CB_SETCURSEL, WPARAM(i), 0);
  }
  void Switch(const Printer& p, bool isDefault) {
    work_.isDefault = isDefault;
    // The same printer may be reached as the default or by the list; only the flag changes then,
    // and the settings already made are kept.
    if (p == work_.printer) return;
    DEVMODE dm{};
    if (LoadSettings(p, nullptr, dm) == 0) {
      // Fresh driver settings bring their own count; the job's copies are kept.
      dm.dmCopies = work_.devMode.dmCopies;
      work_.devMode = dm;
    }
    work_.printer = p;
    ShowSettings();
  }
  // The page beside the orientation buttons, upright or on its side. The
  // icons are the platform's shared ones: never destroyed here.
  void ShowOrientation(bool landscape) {
    HICON icon = LoadIcon(HINSTANCE(), landscape ? "CDLGLANDSCAPE" : "CDLGPORTRAIT");
    SendDlgItemMessage(hwnd(), ico1, STM_SETICON, WPARAM(WORD(icon)), 0);
  }
  // Fills the controls from work_, the reverse of ReadSettings. The paper list is rebuilt each
  // time because it depends on the printer's driver.
  void ShowSettings() {
    HWND dlg = hwnd();
    bool landscape = work_.devMode.dmOrientation == DMORIENT_LANDSCAPE;
    CheckRadioButton(dlg, rad1, rad2, landscape ? rad2 : rad1);
    ShowOrientation(landscape);
    SendDlgItemMessage(dlg, cmb2, CB_RESETCONTENT, 0, 0);
    papers_.clear();
    DriverModule drv(work_.printer.driver);
    if (drv)
      for (const PrinterPaper& paper : drv.driver()->Papers()) {
        LRESULT i =
            SendDlgItemMessage(dlg, cmb2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper.name));
        // Pushed in step with the combo box, so that ReadSettings can turn a selection index into
        // a paper code.
        papers_.push_back(paper.code);
        if (paper.code == work_.devMode.dmPaperSize)
          SendDlgItemMessage(dlg, cmb2, CB_SETCURSEL, WPARAM(i), 0);
      }
  }
  void ReadSettings() {
    HWND dlg = hwnd();
    work_.devMode.dmOrientation =
        IsDlgButtonChecked(dlg, rad2) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    LRESULT i = SendDlgItemMessage(dlg, cmb2, CB_GETCURSEL, 0, 0);
    // If the current paper is not among the driver's, nothing is selected and dmPaperSize keeps
    // its value.
    if (i >= 0 && size_t(i) < papers_.size()) work_.devMode.dmPaperSize = papers_[size_t(i)];
  }

  PRINTDLG& pd_;
  // The result shared with the caller, written only on OK.
  Choice& choice_;
  Choice work_;
  std::optional<Printer> default_;
  std::vector<Printer> all_;
  std::vector<short> papers_;
};

// Edits the job itself: range, quality and copies. OK writes these into the caller's structure and
// into the shared choice; the printer and its settings are changed only through the SetupForm it
// opens.
class PrintForm final : public HookedDialog {
 public:
  PrintForm(PRINTDLG& pd, Choice& choice, std::optional<Printer> def, std::vector<Printer> all,
            std::vector<BYTE> setupTemplate)
      : HookedDialog((pd.Flags & PD_ENABLEPRINTHOOK) ? pd.lpfnPrintHook : nullptr,
                     reinterpret_cast<LPARAM>(&pd)),
        pd_(pd),
        choice_(choice),
        default_(std::move(def)),
        all_(std::move(all)),
        setupTemplate_(std::move(setupTemplate)) {}

 protected:
  void Init() override {
    HWND dlg = hwnd();
    ShowPrinter();
    DWORD f = pd_.Flags;
    // If a caller sets both flags the page range wins; with neither, all pages are selected.
    int range = (f & PD_PAGENUMS) ? rad3 : (f & PD_SELECTION) ? rad2 : rad1;
    CheckRadioButton(dlg, rad1, rad3, range);
    if (f & PD_NOSELECTION) EnableWindow(GetDlgItem(dlg, rad2), FALSE);
    if (f & PD_NOPAGENUMS) {
      for (int id : {rad3, edt1, edt2, stc2, stc3}) EnableWindow(GetDlgItem(dlg, id), FALSE);
    } else {
      SetDlgItemInt(dlg, edt1, pd_.nFromPage, FALSE);
      SetDlgItemInt(dlg, edt2, pd_.nToPage, FALSE);
    }
    for (const char* q : kQualityNames)
      SendDlgItemMessage(dlg, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(q));
    // A quality that is not in the table shows the first entry, 300 dpi. For 150 the loop gives
    // index 1.
    int quality = 0;
    for (int i = 0; i < 3; ++i)
      if (kQualities[i] == choice_.devMode.dmPrintQuality) quality = i;
    SendDlgItemMessage(dlg, cmb1, CB_SETCURSEL, WPARAM(quality), 0);
    // PD_USEDEVMODECOPIES says which of the caller's two counts to start from. A count of 0 is
    // shown as 1.
    UINT copies = (f & PD_USEDEVMODECOPIES) ? UINT(choice_.devMode.dmCopies) : pd_.nCopies;
    SetDlgItemInt(dlg, edt3, copies ? copies : 1, FALSE);
    // Every printer writes a file already, and copies are made by the
    // program.
    EnableWindow(GetDlgItem(dlg, chx1), FALSE);
    EnableWindow(GetDlgItem(dlg, chx2), FALSE);
    if (!(f & PD_SHOWHELP)) ShowWindow(GetDlgItem(dlg, pshHelp), SW_HIDE);
  }

  BOOL Command(WORD id, WORD, HWND) override {
    HWND dlg = hwnd();
    switch (id) {
      case IDOK:
        Ok();
        return TRUE;
      case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      case psh1: {
        // Works on the same choice_, so after OK the new printer is already in place, and after
        // Cancel nothing has changed. Either way the label is simply drawn again.
        SetupForm setup(pd_, choice_, default_, all_);
        setup.Run(SetupInstance(), setupTemplate_, dlg);
        ShowPrinter();
        return TRUE;
      }
      case pshHelp:
        SendHelpToOwner(pd_.hwndOwner, dlg, &pd_);
        return TRUE;
      default:
        return FALSE;
    }
  }

 private:
  HINSTANCE SetupInstance() const {
    return (pd_.Flags & PD_ENABLESETUPTEMPLATE) ? pd_.hInstance : HINSTANCE();
  }
  void ShowPrinter() {
    std::string text = choice_.isDefault ? "Default Printer (" + choice_.printer.Label() + ")"
                                         : choice_.printer.Label();
    SetDlgItemText(hwnd(), stc1, text.c_str());
  }
  void Ok() {
    HWND dlg = hwnd();
    BOOL ok = TRUE;
    // A caller's template without the copies field prints one copy.
    UINT copies = GetDlgItem(dlg, edt3) ? GetDlgItemInt(dlg, edt3, &ok, FALSE) : 1;
    // ok is FALSE when the field holds no number, so "abc" is refused like 0 or 1000. Nothing has
    // been written to pd_ at this point.
    if (!ok || copies < 1 || copies > 999) {
      Box("The number of copies must be from 1 to 999.");
      return;
    }
    // Both range bits are cleared first, since all pages is expressed by neither being set. Other
    // flags pass through.
    DWORD f = pd_.Flags & ~DWORD(PD_SELECTION | PD_PAGENUMS);
    if (IsDlgButtonChecked(dlg, rad2)) f |= PD_SELECTION;
    if (IsDlgButtonChecked(dlg, rad3)) {
      f |= PD_PAGENUMS;
      // The caller's page numbers change only when a page range was chosen.
      pd_.nFromPage = GetDlgItemInt(dlg, edt1, nullptr, FALSE);
      pd_.nToPage = GetDlgItemInt(dlg, edt2, nullptr, FALSE);
    }
    pd_.Flags = f;
    pd_.nCopies = copies;
    // Stored in the DEVMODE as well as in nCopies, so both counts agree whichever one the caller
    // reads.
    choice_.devMode.dmCopies = short(copies);
    LRESULT q = SendDlgItemMessage(dlg, cmb1, CB_GETCURSEL, 0, 0);
    if (q >= 0 && q < 3) choice_.devMode.dmPrintQuality = short(kQualities[q]);
    EndDialog(dlg, IDOK);
  }

  PRINTDLG& pd_;
  Choice& choice_;
  std::optional<Printer> default_;
  std::vector<Printer> all_;
  // Loaded by RunPrintDlg before this form is shown, so a missing setup template is reported
  // before any window opens.
  std::vector<BYTE> setupTemplate_;
};

// The printer a passed DEVNAMES block names, when it reads well.
std::optional<Printer> FromDevNames(HGLOBAL h) {
  DWORD size = GlobalSize(h);
  if (!h || size < sizeof(DEVNAMES)) return std::nullopt;
  const auto* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return std::nullopt;
  // Offsets count from the start of the block and come from the caller. One beyond the block gives
  // nothing, and a string without a NUL ends at the block's end.
  auto at = [&](size_t off) -> std::optional<std::string> {
    if (off >= size) return std::nullopt;
    return std::string(p + off, strnlen(p + off, size - off));
  };
  // Builds the value from two bytes, low byte first: 16 and 0 give 16.
  auto word = [&](size_t off) { return WORD(BYTE(p[off]) | (BYTE(p[off + 1]) << 8)); };
  auto driver = at(word(0)), device = at(word(2)), port = at(word(4));
  // The strings have been copied by now, so the block can be unlocked before they are examined.
  GlobalUnlock(h);
  if (!driver || !device || !port) return std::nullopt;
  return Printer{*device, *driver, *port};
}

std::optional<DEVMODE> FromDevMode(HGLOBAL h) {
  // A block shorter than the structure counts as none passed, because the copy below reads a full
  // DEVMODE.
  if (!h || GlobalSize(h) < sizeof(DEVMODE)) return std::nullopt;
  const void* p = GlobalLock(h);
  if (!p) return std::nullopt;
  DEVMODE dm;
  std::memcpy(&dm, p, sizeof dm);
  GlobalUnlock(h);
  return dm;
}

// A new movable block holding bytes; 0 with the extended error set.
HGLOBAL NewBlock(const void* bytes, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size));
  if (!h) {
    SetExtendedError(CDERR_MEMALLOCFAILURE);
    return HGLOBAL();
  }
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    SetExtendedError(CDERR_MEMLOCKFAILURE);
    return HGLOBAL();
  }
  std::memcpy(p, bytes, size);
  GlobalUnlock(h);
  return h;
}

// Lays out a DEVNAMES block, the header of four words followed by the strings, for FromDevNames to
// read again on a later call. With the 8-byte header, a driver named "EPSON" is at offset 8 and,
// with its NUL, takes 6 bytes, so the device follows at 14.
std::vector<BYTE> DevNamesBytes(const Choice& c) {
  std::vector<BYTE> b(sizeof(DEVNAMES));
  auto put = [&](size_t at, WORD v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
  };
  auto add = [&](const std::string& s) {
    // Taken before the text is appended, since the old end of the block is where the string will
    // start.
    WORD off = WORD(b.size());
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return off;
  };
  put(0, add(c.printer.driver));
  put(2, add(c.printer.device));
  put(4, add(c.printer.port));
  put(6, c.isDefault ? DN_DEFAULTPRN : 0);
  return b;
}

// The caller's blocks are replaced by new ones describing the choice.
bool GiveResult(PRINTDLG& pd, const Choice& c) {
  std::vector<BYTE> names = DevNamesBytes(c);
  // Both new blocks are made before the caller's are freed. If either fails, the caller still has
  // its old handles, and NewBlock has set the extended error.
  HGLOBAL hNames = NewBlock(names.data(), names.size());
  if (!hNames) return false;
  HGLOBAL hMode = NewBlock(&c.devMode, sizeof c.devMode);
  if (!hMode) {
    GlobalFree(hNames);
    return false;
  }
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  pd.hDevNames = hNames;
  pd.hDevMode = hMode;
  return true;
}

// Validates the structure, settles the printer and its settings, shows the forms unless only
// defaults are wanted, then hands back the blocks and, on request, a device context. Errors leave
// their code in the extended error; a cancel leaves it at 0.
BOOL RunPrintDlg(PRINTDLG* pd) {
  SetExtendedError(0);
  if (!pd) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (!StructSizeOk(pd->lStructSize, kPrintDlgSize16, sizeof(PRINTDLG))) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (((pd->Flags & PD_ENABLEPRINTHOOK) && !pd->lpfnPrintHook) ||
      ((pd->Flags & PD_ENABLESETUPHOOK) && !pd->lpfnSetupHook)) {
    SetExtendedError(CDERR_NOHOOK);
    return FALSE;
  }
  // A request for the defaults must come with both handles empty.
  if ((pd->Flags & PD_RETURNDEFAULT) && (pd->hDevMode || pd->hDevNames)) {
    SetExtendedError(PDERR_RETDEFFAILURE);
    return FALSE;
  }
  std::optional<Printer> def = DefaultPrinter();
  std::vector<Printer> all = AllPrinters();
  if (!def && all.empty()) {
    SetExtendedError(PDERR_NODEVICES);
    return FALSE;
  }
  Choice choice;
  std::optional<Printer> given = FromDevNames(pd->hDevNames);
  // A passed printer that equals the default is treated as the default, which leaves isDefault
  // true.
  if (given && !(def && *given == *def)) {
    choice.printer = *given;
    choice.isDefault = false;
  } else if (def) {
    choice.printer = *def;
  } else {
    // Reached when WIN.INI lists printers but names no default and the caller passed none that
    // could be read.
    if (!(pd->Flags & PD_NOWARNING))
      MessageBox(pd->hwndOwner,
                 "No default printer.  Use the [windows] device= entry of WIN.INI to choose one.",
                 "Print", MB_OK | MB_ICONEXCLAMATION);
    SetExtendedError(PDERR_NODEFAULTPRN);
    return FALSE;
  }
  std::optional<DEVMODE> passed = FromDevMode(pd->hDevMode);
  // A non-zero result is the error code itself. Without a usable DEVMODE from the caller, the
  // driver's own settings are taken.
  if (DWORD e = LoadSettings(choice.printer, passed ? &*passed : nullptr, choice.devMode)) {
    SetExtendedError(e);
    return FALSE;
  }

  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    bool setupOnly = (pd->Flags & PD_PRINTSETUP) != 0;
    // Needed in both cases, because the Print dialog can open the setup form from its button.
    auto setupTemplate = LoadTemplate((pd->Flags & PD_ENABLESETUPTEMPLATE) != 0, pd->hInstance,
                                      pd->lpSetupTemplateName, PRNSETUPDLGORD);
    if (!setupTemplate) return FALSE;
    int r;
    if (setupOnly) {
      SetupForm form(*pd, choice, def, all);
      HINSTANCE inst = (pd->Flags & PD_ENABLESETUPTEMPLATE) ? pd->hInstance : HINSTANCE();
      r = form.Run(inst, *setupTemplate, pd->hwndOwner);
    } else {
      bool custom = (pd->Flags & PD_ENABLEPRINTTEMPLATE) != 0;
      auto printTemplate =
          LoadTemplate(custom, pd->hInstance, pd->lpPrintTemplateName, PRINTDLGORD);
      if (!printTemplate) return FALSE;
      // Takes a copy of the template, as the form may run the setup dialog several times.
      PrintForm form(*pd, choice, def, all, *setupTemplate);
      r = form.Run(custom ? pd->hInstance : HINSTANCE(), *printTemplate, pd->hwndOwner);
    }
    if (r == -1) {
      SetExtendedError(CDERR_DIALOGFAILURE);
      return FALSE;
    }
    // A cancel leaves the caller's handles as they were.
    if (r != IDOK) return FALSE;
  }

  if (!GiveResult(*pd, choice)) return FALSE;
  // Covers the paths where PrintForm did not run and so did not set a count.
  if (!(pd->Flags & PD_USEDEVMODECOPIES) && pd->nCopies == 0) pd->nCopies = 1;
  // Cleared first, so a caller that asked for no context does not see an old value.
  pd->hDC = HDC();
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    const Printer& p = choice.printer;
    // With both flags set a full device context is made rather than an information context.
    pd->hDC = (pd->Flags & PD_RETURNDC)
                  ? CreateDC(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &choice.devMode)
                  : CreateIC(p.driver.c_str(), p.device.c_str(), p.port.c_str(), &choice.devMode);
    if (!pd->hDC) {
      SetExtendedError(PDERR_CREATEICFAILURE);
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace w16::commdlg

extern "C" BOOL PrintDlg(PRINTDLG* lppd) {
  return w16::commdlg::Guarded([&] { return w16::commdlg::RunPrintDlg(lppd); });
}
