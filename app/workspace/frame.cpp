// The frame window: its creation with the MDI client, the shutdown, and the
// messages outside modules send it.
#include "analysis.h"
#include "errors.h"
#include "frame.h"
#include "image_windows.h"
#include "settings.h"
#include "state.h"
#include "tools.h"
#include "worksheet_glue.h"

#include <qz_box.h>
#include <statlo.h>

extern "C" {
short StatusBarHeight;
}

namespace {

constexpr int kPopupMenus = 64;
HMENU g_popupMenuTable[kPopupMenus];
int g_charHeight, g_textIndent;
BOOL g_helpUsed;

void MeasureSystemFont(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  if (!dc) {
    SHOW_ERROR(IDS_NORESOURCES, HWND(), 0);
    PostQuitMessage(1);
    return;
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  ReleaseDC(hwnd, dc);
  g_charHeight = tm.tmHeight;
  g_textIndent = tm.tmMaxCharWidth + tm.tmExternalLeading;
  StatusBarHeight = short(2 * tm.tmHeight);
}

LRESULT OnCreate(HWND hwnd) {
  MeasureSystemFont(hwnd);
  HMENU menu = GetMenu(hwnd);
  CLIENTCREATESTRUCT ccs{};
  const int popups = menu ? GetMenuItemCount(menu) : 0;
  ccs.hWindowMenu = popups >= 2 ? GetSubMenu(menu, popups - 2) : HMENU();
  ccs.idFirstChild = MDI_FIRSTCHILD;
  RECT rc;
  GetClientRect(hwnd, &rc);
  hWndMDIClient = CreateWindow("MDICLIENT", nullptr,
                               WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                               rc.right, rc.bottom, hwnd, HMENU(WORD(IDC_MDICLIENT)), hInst, &ccs);
  if (!hWndMDIClient) {
    SHOW_ERROR(IDS_NOMEMORY, HWND(), 0);
    PostQuitMessage(1);
    return 0;
  }
  ShowWindow(hWndMDIClient, SW_SHOW);
  UpdateWindow(hWndMDIClient);
  for (int i = 0; i < kPopupMenus; ++i) {
    g_popupMenuTable[i] = menu ? GetSubMenu(menu, i) : HMENU();
    if (!g_popupMenuTable[i]) break;
  }
  QZInstallHelpHook(hInst, hwnd, 12301);
  return 0;
}

// The shutdown, in its order; a cancel or a failed save stops it.
LRESULT OnClose(HWND hwnd) {
  SaveSettings();
  if (SaveWorksheetIfChanged()) return 0;
  if (!QueryCloseAllImages()) return 0;
  ShowDataPlot(FALSE);
  CloseTransformContext();
  CloseDataWorksheetWindow();
  if (hWndStats) {
    CLOSECOLSTATWINDOW(hWndStats);
    hWndStats = HWND();
    SHUTDOWNCOLSTAT(hInst);
  }
  SetToolbarShown(FALSE);
  SetToolboxShown(FALSE);
  ShowAnnotationToolbox(FALSE);
  return DefFrameProc(hwnd, hWndMDIClient, WM_CLOSE, 0, 0);
}

}  // namespace

extern "C" void LayoutMDIClient(BOOL fToolbar, BOOL fStatusBar) {
  if (!hWndFrame || !hWndMDIClient) return;
  RECT rc;
  GetClientRect(hWndFrame, &rc);
  const int top = fToolbar ? TOOLBAR_HEIGHT : 0;
  const int bottom = rc.bottom - (fStatusBar ? StatusBarHeight : 0);
  MoveWindow(hWndMDIClient, 0, top, rc.right, bottom > top ? bottom - top : 0, TRUE);
}

extern "C" LRESULT MAINWNDPROC(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_CLOSE:
      return OnClose(hwnd);
    case WM_QUERYENDSESSION:
      if (SaveWorksheetIfChanged()) return 0;
      return QueryCloseAllImages();
    case WM_DESTROY:
      CloseAllChildWindows();
      if (g_helpUsed) {
        WinHelp(hwnd, szHelpFile, HELP_QUIT, 0);
        g_helpUsed = FALSE;
      }
      QZReleaseHelpHook();
      PostQuitMessage(0);
      return 0;
    case SESSION_GETWORD:
    case SESSION_SETWORD:
    case SESSION_GETTEXT:
    case SESSION_SETTEXT:
      return SettingsMessage(uMsg, wParam, lParam);
  }
  return DefFrameProc(hwnd, hWndMDIClient, uMsg, wParam, lParam);
}
