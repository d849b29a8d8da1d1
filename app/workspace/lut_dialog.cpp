// The LUT Setup dialog: predefined and worksheet look-up tables previewed
// live through the image palette, made part of the image on OK. Also the
// two dialogs that have no function yet.
#include "commands.h"
#include "copies.h"
#include "errors.h"
#include "image_record.h"
#include "luts.h"
#include "settings.h"
#include "state.h"
#include "utilities.h"
#include "worksheet_glue.h"

#include <palette.h>
#include <pixor.h>
#include <qz_box.h>
#include <qz_real.h>

#include <cmath>

namespace {

// IsUnsignedEdit takes every id from kRed up as unsigned, so a new signed field needs an id below
// 212.
const int kTurns = 151, kMonoRect = 154, kPseudoRect = 155, kMonoSaw = 156, kPseudoSaw = 157;
const int kRed = 212, kGreen = 213, kBlue = 214, kMono = 215;
// The three axis buttons are 209, 210 and 211. They must stay consecutive, because the axis is
// stored as an offset of 0 to 2 from kSpiralRed.
const int kSpiralRed = 209, kSpiralBlue = 211, kHelp = 300;

// The last accepted choice, for the next opening (not kept in sessions).
struct LutSettings {
  // The LUT_ constants are also the ids of the radio buttons, so the kind can be passed straight
  // to CheckRadioButton.
  int kind = LUT_STANDARD_MONO;
  WORD monoRectCycles = 16, monoSawCycles = 16;
  short pseudoRectColours = 16, pseudoSawColours = 16, spiralTurns = 1;
  short spiralAxis = 0;
  // Columns count from 1, as typed; CheckColumn subtracts 1 for the worksheet.
  WORD monoColumn = 1, redColumn = 1, greenColumn = 2, blueColumn = 3;
} g_settings;

// The dialog's own copy of the palette from before the preview. Cancel hands it to the image
// record and OK frees it. A handle still here at WM_DESTROY means that the preview was neither
// accepted nor undone.
HPALETTE g_saved;
// FALSE while the fields are being filled, so that their change notices do not switch the kind or
// apply a table.
BOOL g_preview;

// Lets typing in a field select the kind it belongs to. 0 means that the id is not one of the edit
// fields.
int KindOfEdit(int id) {
  switch (id) {
    case kTurns:
      return LUT_SPIRAL;
    case kMonoRect:
      return LUT_MONO_RECTANGLE;
    case kPseudoRect:
      return LUT_PSEUDO_RECTANGLE;
    case kMonoSaw:
      return LUT_MONO_SAWTOOTH;
    case kPseudoSaw:
      return LUT_PSEUDO_SAWTOOTH;
    case kRed:
    case kGreen:
    case kBlue:
      return LUT_WORKSHEET_PSEUDO;
    case kMono:
      return LUT_WORKSHEET_MONO;
  }
  return 0;
}

// Not a full inverse of KindOfEdit: 0 comes back for the standard table, which has no field, and
// for the worksheet pseudo-colour table, which has three.
int EditOfKind(int kind) {
  switch (kind) {
    case LUT_MONO_RECTANGLE:
      return kMonoRect;
    case LUT_MONO_SAWTOOTH:
      return kMonoSaw;
    case LUT_PSEUDO_RECTANGLE:
      return kPseudoRect;
    case LUT_PSEUDO_SAWTOOTH:
      return kPseudoSaw;
    case LUT_SPIRAL:
      return kTurns;
    case LUT_WORKSHEET_MONO:
      return kMono;
  }
  return 0;
}

// Matches the types in LutSettings: WORD for these fields, short for the others.
bool IsUnsignedEdit(int id) { return id == kMonoRect || id == kMonoSaw || id >= kRed; }

int ReadEdit(HWND hDlg, int id) {
  const UINT v = GetDlgItemInt(hDlg, id, nullptr, IsUnsignedEdit(id) ? FALSE : TRUE);
  // A typed -3 arrives as a large UINT; the cast to short makes it -3 again, and ApplyChoice can
  // then raise it to 1.
  return IsUnsignedEdit(id) ? int(v) : int(short(v));
}

short SpiralAxis(HWND hDlg) {
  if (IsDlgButtonChecked(hDlg, kSpiralRed)) return 0;
  if (IsDlgButtonChecked(hDlg, kSpiralRed + 1)) return 1;
  return 2;
}

// Relies on the LUT_ constants being consecutive from LUT_STANDARD_MONO to LUT_WORKSHEET_PSEUDO. 0
// means that no button is checked.
int CheckedKind(HWND hDlg) {
  for (int id = LUT_STANDARD_MONO; id <= LUT_WORKSHEET_PSEUDO; ++id)
    if (IsDlgButtonChecked(hDlg, id)) return id;
  return 0;
}

void ApplyChoice(HWND hDlg) {
  HWND hwnd = ActiveImageWindow;
  // The lock only tests that the window has a record. It is released at once, and the functions
  // below are given the window handle.
  if (!LockImageRecord(hwnd)) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKACTIVE), HWND(), 0);
    return;
  }
  UnlockImageRecord(hwnd);
  BeginWaitCursor();
  int kind = CheckedKind(hDlg);
  if (!kind) {
    SHOW_ERROR(IDS_NORADIO, HWND(), 0);
    kind = LUT_STANDARD_MONO;
  }
  int count = EditOfKind(kind) ? ReadEdit(hDlg, EditOfKind(kind)) : 1;
  // The preview follows each edit, so a field may be empty or half typed here. An empty one reads
  // as 0 and is previewed as 1.
  if (count < 1) count = 1;
  switch (kind) {
    case LUT_STANDARD_MONO:
      ApplyStandardMonoLut(hwnd);
      break;
    case LUT_MONO_RECTANGLE:
    case LUT_PSEUDO_RECTANGLE:
      ApplyRectangleLut(hwnd, WORD(count), kind == LUT_PSEUDO_RECTANGLE);
      break;
    case LUT_MONO_SAWTOOTH:
    case LUT_PSEUDO_SAWTOOTH:
      ApplySawtoothLut(hwnd, WORD(count), kind == LUT_PSEUDO_SAWTOOTH);
      break;
    case LUT_SPIRAL:
      g_settings.spiralAxis = SpiralAxis(hDlg);
      ApplySpiralLut(hwnd, WORD(count), g_settings.spiralAxis);
      break;
    case LUT_WORKSHEET_MONO:
      ApplyWorksheetLut(hwnd, WORD(count), WORD(count), WORD(count));
      break;
    case LUT_WORKSHEET_PSEUDO:
      ApplyWorksheetLut(hwnd, WORD(ReadEdit(hDlg, kRed)), WORD(ReadEdit(hDlg, kGreen)),
                        WORD(ReadEdit(hDlg, kBlue)));
      break;
    default:
      SHOW_ERROR(IDS_UNEXPECTED, HWND(), 0);
  }
  EndWaitCursor();
}

// Every one of the LUT's rows in the field's column holds a value 0..255.
bool CheckColumn(HWND hDlg, int id) {
  if (!ValidateColumnField(hDlg, id, IDS_BADLUTCOLUMN)) {
    SetFocus(GetDlgItem(hDlg, id));
    return false;
  }
  // Without a worksheet each row's read would report it.
  if (!hWndDW) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOWORKSHEET), HWND(), 0);
    SetFocus(GetDlgItem(hDlg, id));
    return false;
  }
  const WORD column = WORD(GetDlgItemInt(hDlg, id, nullptr, FALSE));
  const WORD n = LutEntryCount(ActiveImageWindow);
  // One worksheet row is needed for each palette entry. The check stops at the first bad row, so
  // the user gets one message; rows count from 0 here and from 1 in its text.
  for (WORD row = 0; row < n; ++row) {
    BOOL isNumber = FALSE;
    const long double v =
        QZRealToLongDouble(GetWorksheetNumber(row, WORD(column - 1), &isNumber));
    // The fraction is cut off before the comparison: 255.9 passes as 255 and -0.5 as 0, while 256,
    // -1, infinities and text fail.
    if (isNumber && std::isfinite(v) && std::trunc(v) >= 0 && std::trunc(v) <= 255) continue;
    char text[300];
    wsprintf(text, LoadStringRotating(IDS_BADLUTVALUE), int(row) + 1, int(column));
    MessageBox(hDlg, text, szCaption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(hDlg, id));
    return false;
  }
  return true;
}

// Checks only the fields of the chosen kind, so a bad number under another button does not block
// OK.
bool Validate(HWND hDlg) {
  const int kind = CheckedKind(hDlg);
  switch (kind) {
    case LUT_MONO_RECTANGLE:
    case LUT_MONO_SAWTOOTH:
    case LUT_PSEUDO_RECTANGLE:
    case LUT_PSEUDO_SAWTOOTH:
      return ValidateDlgIntRange(hDlg, EditOfKind(kind), 1, 999999, IDS_BADFREQUENCY);
    case LUT_SPIRAL:
      return ValidateDlgIntRange(hDlg, kTurns, 1, 999999, IDS_BADTURNS);
    case LUT_WORKSHEET_MONO:
      return CheckColumn(hDlg, kMono);
    // The first bad column ends the chain, which leaves the focus on its field.
    case LUT_WORKSHEET_PSEUDO:
      return CheckColumn(hDlg, kRed) && CheckColumn(hDlg, kGreen) && CheckColumn(hDlg, kBlue);
  }
  return true;
}

void FillDialog(HWND hDlg) {
  SetDlgItemInt(hDlg, kMonoRect, g_settings.monoRectCycles, FALSE);
  SetDlgItemInt(hDlg, kMonoSaw, g_settings.monoSawCycles, FALSE);
  SetDlgItemInt(hDlg, kPseudoRect, g_settings.pseudoRectColours, TRUE);
  SetDlgItemInt(hDlg, kPseudoSaw, g_settings.pseudoSawColours, TRUE);
  SetDlgItemInt(hDlg, kTurns, g_settings.spiralTurns, TRUE);
  SetDlgItemInt(hDlg, kMono, g_settings.monoColumn, FALSE);
  SetDlgItemInt(hDlg, kRed, g_settings.redColumn, FALSE);
  SetDlgItemInt(hDlg, kGreen, g_settings.greenColumn, FALSE);
  SetDlgItemInt(hDlg, kBlue, g_settings.blueColumn, FALSE);
  CheckRadioButton(hDlg, kSpiralRed, kSpiralBlue, kSpiralRed + g_settings.spiralAxis);
  CheckRadioButton(hDlg, LUT_STANDARD_MONO, LUT_WORKSHEET_PSEUDO, g_settings.kind);
}

// Fields of kinds that were not chosen are stored too, without having been validated; an empty one
// is kept as 0.
void StoreSettings(HWND hDlg) {
  g_settings.kind = CheckedKind(hDlg) ? CheckedKind(hDlg) : LUT_STANDARD_MONO;
  g_settings.monoRectCycles = WORD(ReadEdit(hDlg, kMonoRect));
  g_settings.monoSawCycles = WORD(ReadEdit(hDlg, kMonoSaw));
  g_settings.pseudoRectColours = short(ReadEdit(hDlg, kPseudoRect));
  g_settings.pseudoSawColours = short(ReadEdit(hDlg, kPseudoSaw));
  g_settings.spiralTurns = short(ReadEdit(hDlg, kTurns));
  g_settings.monoColumn = WORD(ReadEdit(hDlg, kMono));
  g_settings.redColumn = WORD(ReadEdit(hDlg, kRed));
  g_settings.greenColumn = WORD(ReadEdit(hDlg, kGreen));
  g_settings.blueColumn = WORD(ReadEdit(hDlg, kBlue));
  g_settings.spiralAxis = SpiralAxis(hDlg);
}

// The palette before the dialog becomes the image's again.
bool RestorePalette() {
  HWND hwnd = ActiveImageWindow;
  LPIMAGEPRIVDATA p = LockImageRecord(hwnd);
  // g_saved is kept on failure, and Cancel then leaves the dialog open.
  if (!p) {
    SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_NOLOCKIMAGE), HWND(), 0);
    return false;
  }
  // The preview palette must be freed before its handle is overwritten. The record then owns the
  // saved one, and clearing g_saved keeps it from being restored a second time.
  FREEGDIPALETTE(hwnd, &p->hpal);
  p->hpal = g_saved;
  g_saved = HPALETTE();
  UnlockImageRecord(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  return true;
}

BOOL OnInitDialog(HWND hDlg) {
  g_preview = FALSE;
  PlaceDialogBesideImage(hDlg);
  short error = 0;
  const HPALETTE hpal = HPALETTE(WORD(GetImageWindowInfo(ActiveImageWindow, IWI_HPAL)));
  // With no palette, or no copy of it, a preview could not be undone, so the dialog ends with -1
  // before any table is applied.
  g_saved = hpal ? COPYGDIPALETTE(hpal, &error) : HPALETTE();
  if (!g_saved) {
    EndDialog(hDlg, -1);
    return TRUE;
  }
  FillDialog(hDlg);
  // Notices from FillDialog were ignored, so the remembered choice has to be applied explicitly.
  ApplyChoice(hDlg);
  g_preview = TRUE;
  QZInstallHelpHook(hInst, hDlg, kHelp);
  return TRUE;
}

void OnOk(HWND hDlg) {
  if (!Validate(hDlg)) return;
  HWND hwnd = ActiveImageWindow;
  // The question comes up only for an image that is already modified, and only when the setting
  // asks for it. It must precede the freeing of g_saved: after No the dialog stays open, and
  // Cancel still needs the old palette.
  if (GetImageWindowInfo(hwnd, IWI_MODIFIED) && GetWordSetting(SettingConfirmModifications) &&
      MessageBox(hDlg, LoadStringRotating(IDS_CONFIRMLUT), szCaption,
                 MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  FREEGDIPALETTE(hwnd, &g_saved);
  StoreSettings(hDlg);
  RebuildRgbImageDib(hwnd);
  SetImageWindowInfo(hwnd, 1, IWI_MODIFIED);
  EndDialog(hDlg, 1);
}

}  // namespace

// The dialog's result is 1 after OK, 2 after Cancel and -1 when it could not start.
extern "C" BOOL SETLUTDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_INITDIALOG:
      return OnInitDialog(hDlg);
    case WM_COMMAND: {
      const int id = int(wParam);
      if (id == IDOK) {
        OnOk(hDlg);
        return TRUE;
      }
      if (id == IDCANCEL) {
        if (RestorePalette()) EndDialog(hDlg, 2);
        return TRUE;
      }
      if (id == kHelp) {
        SendMessage(hWndFrame, FRAME_HELP_MESSAGE, 0, HELP_LUTS);
        return TRUE;
      }
      // Before the preview is on, only OK, Cancel and Help are handled.
      if (!g_preview) return FALSE;
      if (KindOfEdit(id)) {
        // Other notices, such as focus changes, are taken as handled but apply nothing.
        if (HIWORD(lParam) == EN_CHANGE) {
          CheckRadioButton(hDlg, LUT_STANDARD_MONO, LUT_WORKSHEET_PSEUDO, KindOfEdit(id));
          ApplyChoice(hDlg);
        }
        return TRUE;
      }
      if (id >= LUT_STANDARD_MONO && id <= LUT_WORKSHEET_PSEUDO) {
        CheckRadioButton(hDlg, LUT_STANDARD_MONO, LUT_WORKSHEET_PSEUDO, id);
        ApplyChoice(hDlg);
        return TRUE;
      }
      if (id >= kSpiralRed && id <= kSpiralBlue) {
        CheckRadioButton(hDlg, kSpiralRed, kSpiralBlue, id);
        // Choosing an axis also selects the spiral, as typing in a field selects its kind.
        CheckRadioButton(hDlg, LUT_STANDARD_MONO, LUT_WORKSHEET_PSEUDO, LUT_SPIRAL);
        ApplyChoice(hDlg);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      QZReleaseHelpHook();
      g_preview = FALSE;
      // Ended from outside: the preview does not outlive the dialog.
      if (g_saved) RestorePalette();
      return FALSE;
  }
  return FALSE;
}

extern "C" BOOL GRAYFILTERSDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) return TRUE;
  if (uMsg == WM_COMMAND && (wParam == IDCANCEL || wParam == 415)) {
    // The result is the id of the button pressed.
    EndDialog(hDlg, int(wParam));
    return TRUE;
  }
  return FALSE;
}

extern "C" BOOL LDCALDLGPROC(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM) {
  if (uMsg == WM_INITDIALOG) return TRUE;
  if (uMsg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
    EndDialog(hDlg, wParam == IDOK ? 1 : 2);
    return TRUE;
  }
  return FALSE;
}
