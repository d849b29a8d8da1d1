// The Print Data Worksheet dialog: it collects the print settings into the
// block, puts the area to print into the window's points 1 and 2 and then
// hands the block to the window's print command.
#include "dialog_common.h"
#include "print_layout.h"

#include <qz_box.h>
#include <qz_window.h>

#include <cstring>

using namespace tabrin;

namespace {

// Window commands the dialog uses.
constexpr WORD kGetAnchorPoint = 17;
constexpr WORD kLoadColumnCombo = 110;
constexpr WORD kSetPoint1 = 130;
constexpr WORD kSetPoint2 = 132;
constexpr WORD kSetPoint4 = 136;
constexpr WORD kGetPoint4 = 137;

// Controls.
constexpr int kEntire = 106, kSelected = 107, kColumnRange = 108;
constexpr int kFromColumn = 114, kToColumn = 115;
constexpr int kPictures[3] = {121, 123, 125};  // beside 106, 107, 108
constexpr int kTitleCheck = 122, kTitle = 124;
constexpr int kSetup = 132;
constexpr int kTitleSize = 80;  // the block's title buffer, with its end

// The check boxes and the flag each sets.
struct Option {
  int id;
  DWORD flag;
};
constexpr Option kOptions[] = {{126, kPrintColumnTitles}, {127, kPrintColumnNumbers}, {128, kPrintRowNumbers},
                               {129, kPrintOnEachPage},  {130, kPrintGridLines},     {131, kPrintFullPrecision}};

void ShowPictures(HWND dialog) {
  for (int i = 0; i < 3; ++i)
    ShowWindow(GetDlgItem(dialog, kPictures[i]),
               IsDlgButtonChecked(dialog, kEntire + i) ? SW_SHOW : SW_HIDE);
}

void ChooseArea(HWND dialog, int id) {
  CheckRadioButton(dialog, kEntire, kColumnRange, id);
  ShowPictures(dialog);
}

BOOL PrintInit(HWND dialog) {
  DialogState& d = Dialog();
  HWND w = d.window;
  const DWORD flags = d.block.value;
  PlaceBesideWindow(dialog, w);

  CheckDlgButton(dialog, kTitleCheck, (flags & kPrintPageTitle) ? 1 : 0);
  HWND title = GetDlgItem(dialog, kTitle);
  SendMessage(title, EM_LIMITTEXT, kTitleSize - 1, 0);
  if (d.block.pageTitle) {
    char text[kTitleSize] = "";
    lstrcpyn(text, d.block.pageTitle, kTitleSize);
    SetWindowText(title, text);
  } else {
    char name[kTitleSize] = "";
    DWGETWORKSHEETNAME(static_cast<HDW>(Command(w, DWM_MATRIXHANDLE)), name, sizeof name);
    name[kTitleSize - 1] = '\0';
    SetWindowText(title, name);
    EnableWindow(title, FALSE);
  }

  Command(w, kLoadColumnCombo, MAKELONG(WORD(GetDlgItem(dialog, kFromColumn)), 0));
  Command(w, kLoadColumnCombo,
          MAKELONG(WORD(GetDlgItem(dialog, kToColumn)), LOWORD(Command(w, DWM_MAXUSEDCOLROW))));

  const bool single = Command(w, DWM_ISSINGLESELECTION) != 0;
  EnableWindow(GetDlgItem(dialog, kSelected), single ? FALSE : TRUE);
  ChooseArea(dialog, ((flags & kPrintSelection) && !single) ? kSelected
                     : (flags & kPrintColumns)              ? kColumnRange
                                                       : kEntire);

  for (const Option& o : kOptions) CheckDlgButton(dialog, o.id, (flags & o.flag) ? 1 : 0);
  if (flags & kPrintNoSetup) ShowWindow(GetDlgItem(dialog, kSetup), SW_HIDE);
  return TRUE;
}

// Puts the focus on a column field whose text names no column.
void RefuseColumn(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  SetFocus(field);
  SendMessage(field, CB_SETEDITSEL, 0, MAKELONG(0, 0x7FFF));
}

void PrintOk(HWND dialog) {
  DialogState& d = Dialog();
  HWND w = d.window;
  NotifyOk(w, d.code);

  DWORD flags = d.block.value & ~(kPrintSelection | kPrintColumns);
  if (IsDlgButtonChecked(dialog, kColumnRange)) {
    WORD from = 0, to = 0;
    if (!ColumnOfField(dialog, kFromColumn, w, from)) return RefuseColumn(dialog, kFromColumn);
    if (!ColumnOfField(dialog, kToColumn, w, to)) return RefuseColumn(dialog, kToColumn);
    Command(w, kSetPoint1, MAKELONG(from, 0));
    Command(w, kSetPoint2, MAKELONG(to, 0xFFFF));
    flags |= kPrintColumns;
  } else if (IsDlgButtonChecked(dialog, kSelected)) {
    Command(w, kSetPoint1, Command(w, kGetAnchorPoint));
    Command(w, kSetPoint2, Command(w, DWM_GETSELECTPOINT));
    flags |= kPrintSelection;
  } else {
    const DWORD used = static_cast<DWORD>(Command(w, DWM_MAXUSEDCOLROW));
    Command(w, kSetPoint1, MAKELONG(0, 0));
    Command(w, kSetPoint2, MAKELONG(LOWORD(used), WORD(HIWORD(used) + 1)));
  }

  for (const Option& o : kOptions) {
    if (IsDlgButtonChecked(dialog, o.id))
      flags |= o.flag;
    else
      flags &= ~o.flag;
  }
  if (IsDlgButtonChecked(dialog, kTitleCheck))
    flags |= kPrintPageTitle | kPrintPageNumbers;
  else
    flags &= ~(kPrintPageTitle | kPrintPageNumbers);
  d.block.value = flags;
  if (d.block.pageTitle) GetDlgItemText(dialog, kTitle, d.block.pageTitle, kTitleSize);
  EndDialog(dialog, IDOK);
}

BOOL PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return PrintInit(dialog);
    case WM_COMMAND: {
      const int id = static_cast<int>(wParam);
      const WORD note = HIWORD(lParam);
      switch (id) {
        case kEntire:
        case kSelected:
        case kColumnRange:
          if (note == BN_CLICKED) ChooseArea(dialog, id);
          return TRUE;
        case kFromColumn:
        case kToColumn:
          if (note == CBN_SELCHANGE) ChooseArea(dialog, kColumnRange);
          return TRUE;
        case kSetup:
          QZPrinterSetup(dialog);
          return TRUE;
        case IDOK:
          PrintOk(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

int PrintDataWorksheet(HWND owner, HWND window, DWDialogParams* given) {
  // A print dialog opened from another of the library's dialogs gives the
  // working values back when it ends.
  struct Keep {
    DialogState saved = Dialog();
    ~Keep() { Dialog() = saved; }
  } keep;
  DialogState& d = Dialog();
  d = DialogState{};
  const size_t copied = ReceiveBlock(given, d.block, DWM_DLG_PRINT);
  if (!given) d.block.value = static_cast<DWORD>(Command(window, kGetPoint4));
  d.block.window = window;
  d.window = window;
  d.code = DWM_DLG_PRINT;
  int result = QZDialogBox(OwnInstance(), "DWPRN", owner, PRINTDWDLGPROC,
                           reinterpret_cast<LPARAM>(&d.block), d.block.helpTopic);
  const DWDialogParams block = d.block;

  if (given) {
    // Only what came in goes back, and the caller's size stays its own: a
    // short block must neither be overrun nor be read as a longer one later.
    DWDialogParams back = block;
    back.size = given->size;
    std::memcpy(given, &back, copied);
  } else {
    Command(window, kSetPoint4, static_cast<LPARAM>(block.value));
  }
  if (result == IDOK && !(block.value & kPrintSettingsOnly)) {
    // A caller's block too short to hold the settings would print without
    // them: the print then reads the dialog's whole copy instead.
    DWDialogParams whole = block;
    whole.size = DWDIALOGPARAMS_SIZE;
    const DWDialogParams* toPrint = !given || copied >= sizeof(DWDialogParams) ? given : &whole;
    result = static_cast<int>(Command(window, DWM_PRINT, reinterpret_cast<LPARAM>(toPrint)));
  }
  return result;
}

}  // namespace

extern "C" {

BOOL WINAPI PRINTDWDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return PrintProc(dialog, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

int DWPRINTDATAWS(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  if (!window) return DWERR_BADHANDLE;
  try {
    return PrintDataWorksheet(owner, window, block);
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
