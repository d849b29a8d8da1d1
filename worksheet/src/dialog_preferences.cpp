// The Preferences dialog: the worksheet window's column width, decimal
// places, number style and font.
#include "dialog_block.h"

#include <qz_box.h>
#include <qz_string.h>

using namespace tabrin;

namespace {

constexpr int kWidth = 102, kPlaces = 104;
constexpr int kGeneral = 105, kFixed = 106, kExponential = 107, kBig = 108;
constexpr int kSystem = 109, kSmall = 110;
constexpr int kAbout = 111, kApplyList = 113, kApplyLabel = 114;

// Bits of the block's dialog value.
constexpr DWORD kHideApply = 0x0001, kHideAbout = 0x8000;

constexpr UINT kCaption = 336, kBadWidth = 337, kBadPlaces = 338;
constexpr DWORD kTopic = 0x0D0000CD, kAboutTopic = 0x0D0000CE;

WORD StockFont(int which) { return WORD(HFONT(GetStockObject(which))); }

// The number in an edit field read as unsigned; a text that is no number
// reads as 0, which is refused where 0 is not allowed.
UINT FieldNumber(HWND dialog, int id, bool& ok) {
  BOOL translated = FALSE;
  UINT value = GetDlgItemInt(dialog, id, &translated, FALSE);
  ok = translated != FALSE;
  return translated ? value : 0;
}

void Refuse(HWND dialog, int field, UINT style, UINT text, UINT value) {
  QZSetMessageBoxInstance(OwnInstance());
  QZMessageBox(dialog, QZ_TEXTID(kCaption), 0x00FF, style, QZ_HELP_QUERY, QZ_TEXTID(text), value);
  HWND edit = GetDlgItem(dialog, field);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
}

void Init(HWND dialog, const DWDialogParams& block) {
  HWND w = block.window;
  AddWindowCaption(dialog, w);
  SetDlgItemInt(dialog, kWidth, UINT(WORD(Command(w, DWM_GETCOLUMNWIDTH))), FALSE);
  DWORD format = static_cast<DWORD>(Command(w, DWM_GETCOLUMNFORMAT));
  SetDlgItemInt(dialog, kPlaces, LOWORD(format), FALSE);
  switch (HIWORD(format) & 0x0F) {
    case 1: CheckRadioButton(dialog, kGeneral, kBig, kGeneral); break;
    case 2: CheckRadioButton(dialog, kGeneral, kBig, kExponential); break;
    case 3: CheckRadioButton(dialog, kGeneral, kBig, kFixed); break;
    case 4: CheckRadioButton(dialog, kGeneral, kBig, kBig); break;
    default: break;
  }
  bool system = WORD(Command(w, DWM_GETFONT)) == StockFont(SYSTEM_FONT);
  CheckRadioButton(dialog, kSystem, kSmall, system ? kSystem : kSmall);
  if (block.value & kHideApply) {
    ShowWindow(GetDlgItem(dialog, kApplyList), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kApplyLabel), SW_HIDE);
  }
  if (block.value & kHideAbout) ShowWindow(GetDlgItem(dialog, kAbout), SW_HIDE);
}

void Ok(HWND dialog, const DWDialogParams& block) {
  HWND w = block.window;
  // Subscribers hear of OK even when the entries are then refused.
  NotifyOk(w, DWM_DLG_PREFERENCES);
  bool ok = false;
  UINT width = FieldNumber(dialog, kWidth, ok);
  if (!ok || width > 32) {
    Refuse(dialog, kWidth, MB_ICONINFORMATION, kBadWidth, width);
    return;
  }
  UINT places = FieldNumber(dialog, kPlaces, ok);
  // A width of 0 keeps the window's width, so any places below 20 do.
  if (!ok || places >= 20 || (width != 0 && places > width - 1)) {
    Refuse(dialog, kPlaces, MB_OK, kBadPlaces, places);
    return;
  }
  WORD style = IsDlgButtonChecked(dialog, kExponential) ? 2
               : IsDlgButtonChecked(dialog, kFixed)     ? 3
               : IsDlgButtonChecked(dialog, kBig)       ? 4
                                                        : 1;
  Command(w, DWM_SETCOLUMNWIDTH, MAKELONG(WORD(width), 0));
  Command(w, DWM_SETCOLUMNFORMAT, MAKELONG(WORD(places), style));
  Command(w, DWM_SETFONT,
          MAKELONG(StockFont(IsDlgButtonChecked(dialog, kSystem) ? SYSTEM_FONT : ANSI_VAR_FONT), 0));
  EndDialog(dialog, IDOK);
}

// About runs with this dialog's block; the default Preferences topic stands
// in for About's own while it is up.
void About(HWND dialog, DWDialogParams& block) {
  bool swapped = block.helpTopic == kTopic;
  if (swapped) block.helpTopic = kAboutTopic;
  DWABOUTDIALOG(OwnInstance(), dialog, block.window, 0, 0, &block);
  if (swapped) block.helpTopic = kTopic;
}

}  // namespace

extern "C" {

BOOL WINAPI DWPREFDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return KeptBlockDialogProc(dialog, message, wParam, lParam, {Init, Ok, kAbout, About});
}

int DWPREFERENCEDIALOG(HINSTANCE, HWND owner, HWND window, WORD, WORD, DWDialogParams FAR* block) {
  return RunKeptBlockDialog(owner, window, block, DWM_DLG_PREFERENCES, "DWPREF", DWPREFDLGPROC);
}

}  // extern "C"
