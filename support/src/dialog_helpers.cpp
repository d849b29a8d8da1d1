// Dialog helpers: stepping a number field, and dialogs shown cut at a
// marker control and expanded later.
#include <qz_window.h>

#include "box_seam.h"

extern "C" {

// Reads the field, steps the number, cuts it to the limits and writes it back with the text that
// followed it. The result is TRUE only when a step was cut at a limit; QZSPIN_TOP and
// QZSPIN_BOTTOM go straight to a limit and return FALSE.
BOOL QZSpinDlgItemInt(HWND hwndDlg, int idControl, int nSmall, int nLarge, int nMin, int nMax,
                      int nAction, BOOL fSigned) {
  char text[20] = "";
  GetDlgItemText(hwndDlg, idControl, text, sizeof text);

  // The number: an optional sign and digits; what follows is kept.
  LPCSTR p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  long digits = 0;
  // Only the low 16 bits are kept, so a typed 65537 counts as 1.
  for (; *p >= '0' && *p <= '9'; ++p) digits = (digits * 10 + (*p - '0')) & 0xFFFF;
  if (negative) digits = -digits;
  char suffix[20];
  lstrcpy(suffix, p);

  // Number and limits are read as the same 16-bit kind and then held as long, so a step can pass a
  // limit without wrapping. Unsigned 3 less 5 gives -2, which is below a minimum of 0 and is cut
  // to 0.
  auto widen = [fSigned](long v) -> long {
    return fSigned ? static_cast<long>(static_cast<short>(v))
                   : static_cast<long>(static_cast<WORD>(v));
  };
  long value = widen(digits);
  long low = widen(nMin);
  long high = widen(nMax);

  BOOL clamped = FALSE;
  auto step = [&](long by) {
    value += by;
    if (value > high) {
      value = high;
      clamped = TRUE;
    } else if (value < low) {
      value = low;
      clamped = TRUE;
    }
  };
  switch (nAction) {
    case QZSPIN_UP:
      step(nSmall);
      break;
    case QZSPIN_DOWN:
      step(-static_cast<long>(nSmall));
      break;
    case QZSPIN_PAGEUP:
      step(nLarge);
      break;
    case QZSPIN_PAGEDOWN:
      step(-static_cast<long>(nLarge));
      break;
    // The value stays as it was, but the field is still rewritten below, so "007 pt" becomes "7
    // pt".
    case 4:
    case 5:
      qz::Beep(0);
      break;
    case QZSPIN_TOP:
      value = high;
      break;
    case QZSPIN_BOTTOM:
      value = low;
      break;
    default:
      break;
  }

  char shown[40];
  if (fSigned)
    wsprintf(shown, "%d", static_cast<int>(static_cast<short>(value)));
  else
    wsprintf(shown, "%u", static_cast<UINT>(static_cast<WORD>(value)));
  lstrcat(shown, suffix);
  SetDlgItemText(hwndDlg, idControl, shown);
  return clamped;
}

// Sizes the dialog so that it ends at the marker: at its right or bottom edge when the flag is
// set, else at its left or top edge. With both flags FALSE the dialog is cut at the marker's upper
// left corner and the result is FALSE.
BOOL QZExpandDialog(HWND hwndDlg, int idMarker, BOOL fRight, BOOL fDown) {
  HWND marker = GetDlgItem(hwndDlg, idMarker);
  if (!IsWindow(hwndDlg) || !marker) return FALSE;
  RECT m, dlg;
  GetWindowRect(marker, &m);
  GetWindowRect(hwndDlg, &dlg);
  // The dialog's outer edge lies a frame beyond its client area.
  LONG style = static_cast<LONG>(GetWindowLong(hwndDlg, GWL_STYLE));
  int fx = 0, fy = 0;
  if (style & WS_THICKFRAME) {
    fx = GetSystemMetrics(SM_CXFRAME);
    fy = GetSystemMetrics(SM_CYFRAME);
  } else if (style & WS_DLGFRAME) {
    // WS_CAPTION contains both WS_DLGFRAME and WS_BORDER, so this test must come before the one
    // for WS_BORDER.
    fx = GetSystemMetrics(SM_CXDLGFRAME);
    fy = GetSystemMetrics(SM_CYDLGFRAME);
  } else if (style & WS_BORDER) {
    fx = GetSystemMetrics(SM_CXBORDER);
    fy = GetSystemMetrics(SM_CYBORDER);
  }
  OffsetRect(&m, fx, fy);
  int right = fRight ? m.right : m.left;
  int bottom = fDown ? m.bottom : m.top;
  // The upper left corner stays put, so the size is measured from it. With the dialog at 100, the
  // marker's left edge at 300 and a frame of 4, the width is 304 - 100 = 204.
  SetWindowPos(hwndDlg, HWND(), 0, 0, right - dlg.left, bottom - dlg.top,
               SWP_NOMOVE | SWP_NOZORDER);
  EnableWindow(marker, FALSE);
  return fRight || fDown;
}

}  // extern "C"
