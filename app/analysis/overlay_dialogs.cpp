// The overlay dialogs' plane numbers and frame messages.
#include "overlay_dialogs.h"

#include <qz_box.h>

#include "errors.h"

namespace overlay {

void PaintPlaneDigits(HWND hDlg, const RECT (&patches)[4], const POINT (&at)[4]) {
  HDC hdc = GetDC(hDlg);
  if (!hdc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    return;
  }
  static const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(255, 255, 0)};
  for (int i = 0; i < 4; ++i) {
    FillRect(hdc, &patches[i], static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    SetTextColor(hdc, kColours[i]);
    // The same grey as the stock light-grey brush, so the digit's text cell does not stand out
    // from its patch.
    SetBkColor(hdc, RGB(192, 192, 192));
    const char digit[2] = {char('1' + i), 0};
    TextOut(hdc, at[i].x, at[i].y, digit, 1);
  }
  ReleaseDC(hDlg, hdc);
}

bool HandleDialogFrame(HWND hDlg, UINT uMsg, WPARAM wParam, BOOL* answer) {
  switch (uMsg) {
    case WM_CTLCOLOR:
      // Posted, not sent, so the digits are painted after this message has been answered.
      PostMessage(hDlg, WM_COMMAND, kPaintPlaneDigits, 0);
      *answer = FALSE;
      return true;
    case WM_DESTROY:
      QZReleaseHelpHook();
      *answer = FALSE;
      return true;
    case WM_CLOSE:
      EndDialog(hDlg, 2);
      *answer = TRUE;
      return true;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of wParam internally, so they are masked off: 0xF063 still
      // counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) != SC_CLOSE) return false;
      EndDialog(hDlg, 2);
      *answer = TRUE;
      return true;
    // The answer is left unset here, so the caller may read it only after a true result.
    default:
      return false;
  }
}

}  // namespace overlay
