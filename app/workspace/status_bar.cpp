// The status bar at the bottom of the frame: progress notes, menu help and
// the pixel information.
#include "errors.h"
#include "frame.h"
#include "state.h"
#include "status.h"
#include "utilities.h"

#include <cstdarg>

#define STATUS_FORMAT_CHARS 1024
#define STATUS_PAD_CHARS 100

extern "C" {
char szStatusText[STATUS_TEXT_CHARS + 1];
}

namespace {

const char kOneBlank[] = " ";
// What painting shows: the current text, or one blank once it was cleared.
LPCSTR g_displayed = szStatusText;

// The text's place in the bar: inside the sunken frame, after the indent.
RECT TextRect() {
  RECT rc;
  GetClientRect(hWndStatus, &rc);
  rc.left += 5 + FrameTextIndent;
  rc.right -= 6;
  rc.top += 6;
  rc.bottom -= 5;
  return rc;
}

void ReportTooLong() {
  SHOW_ERROR_TEXT(IDS_INTERNALERROR, LoadStringRotating(IDS_STATUSLINEERROR), HWND(), 0);
}

// Formats into the current text. wvsprintf writes up to 1023 characters, so
// the work buffer has room for them all before the text is cut.
void FormatCurrent(LPCSTR lpszFormat, va_list args) {
  char format[STATUS_TEXT_CHARS + 1];
  if (lstrlen(lpszFormat) > STATUS_TEXT_CHARS) {
    lstrcpyn(format, lpszFormat, STATUS_TEXT_CHARS);
    lpszFormat = format;
    ReportTooLong();
  }
  char work[STATUS_FORMAT_CHARS];
  wvsprintf(work, lpszFormat, args);
  if (lstrlen(work) > STATUS_TEXT_CHARS) {
    work[STATUS_TEXT_CHARS - 1] = '\0';
    ReportTooLong();
  }
  lstrcpy(szStatusText, work);
  g_displayed = szStatusText;
}

void DrawCurrentText(UINT uOptions, BOOL fOpaque) {
  if (!hWndStatus || !IsWindow(hWndStatus)) return;
  HDC dc = GetDC(hWndStatus);
  if (!dc) return;
  RECT rc = TextRect();
  const int oldMode = SetBkMode(dc, fOpaque ? OPAQUE : TRANSPARENT);
  const COLORREF oldBk = SetBkColor(dc, RGB(192, 192, 192));
  ExtTextOut(dc, rc.left, rc.top, uOptions, &rc, g_displayed, UINT(lstrlen(g_displayed)), nullptr);
  SetBkColor(dc, oldBk);
  SetBkMode(dc, oldMode);
  ReleaseDC(hWndStatus, dc);
}

// Blanks up to the bar's inner width, at most 100 and within the buffer. A
// text wider than the bar gets none and is cut by the clip.
void PadToBarWidth() {
  if (!hWndStatus || !IsWindow(hWndStatus)) return;
  HDC dc = GetDC(hWndStatus);
  if (!dc) return;
  const RECT rc = TextRect();
  const int used = lstrlen(szStatusText);
  const int width = LOWORD(GetTextExtent(dc, szStatusText, used));
  const int blank = LOWORD(GetTextExtent(dc, " ", 1));
  ReleaseDC(hWndStatus, dc);
  if (blank <= 0) return;
  int pad = (rc.right - rc.left - width) / blank;
  if (pad > STATUS_PAD_CHARS) pad = STATUS_PAD_CHARS;
  if (pad > STATUS_TEXT_CHARS - used) pad = STATUS_TEXT_CHARS - used;
  for (int i = 0; i < pad; ++i) szStatusText[used + i] = ' ';
  if (pad > 0) szStatusText[used + pad] = '\0';
}

}  // namespace

extern "C" void SetStatusText(LPCSTR lpszFormat, ...) {
  if (hWndStatus) Draw3DFrame(hWndStatus, 1, 0, GetSystemMetrics(SM_CXBORDER), 5, 4);
  if (!lpszFormat || !*lpszFormat) {
    szStatusText[0] = '\0';
    g_displayed = kOneBlank;
  } else if (lpszFormat != szStatusText) {
    va_list args;
    va_start(args, lpszFormat);
    FormatCurrent(lpszFormat, args);
    va_end(args);
  }
  DrawCurrentText(ETO_CLIPPED, FALSE);
}

extern "C" void SetStatusInfoText(LPCSTR lpszFormat, ...) {
  if (!lpszFormat) lpszFormat = "";
  va_list args;
  va_start(args, lpszFormat);
  FormatCurrent(lpszFormat, args);
  va_end(args);
  PadToBarWidth();
  DrawCurrentText(ETO_OPAQUE | ETO_CLIPPED, TRUE);
}

extern "C" LRESULT STATUSWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    SetStatusText(g_displayed);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, uMsg, wParam, lParam);
}

namespace {

BOOL StatusItemChecked() {
  return hMainMenu && (GetMenuState(hMainMenu, 1022, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

}  // namespace

extern "C" void ShowStatusBar(void) {
  if (StatusItemChecked() || !hWndStatus) return;
  RECT rc;
  GetClientRect(hWndFrame, &rc);
  MoveWindow(hWndStatus, 0, rc.bottom - StatusBarHeight, rc.right, StatusBarHeight, TRUE);
  ShowWindow(hWndStatus, SW_SHOW);
  CheckMenuItem(hMainMenu, 1022, MF_BYCOMMAND | MF_CHECKED);
}

extern "C" void HideStatusBar(void) {
  if (!StatusItemChecked()) return;
  if (hWndStatus) ShowWindow(hWndStatus, SW_HIDE);
  CheckMenuItem(hMainMenu, 1022, MF_BYCOMMAND | MF_UNCHECKED);
}

extern "C" void SetStatusBarShown(BOOL fShow) {
  if (fShow) ShowStatusBar();
  else HideStatusBar();
}
